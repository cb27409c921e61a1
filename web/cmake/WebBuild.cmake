# Compile and link settings of the browser build (cmake --preset web).
if(NOT DEFINED ENV{NODE_PATH})
  # Emscripten's JavaScript optimiser loads acorn; Debian keeps its node modules here.
  message(STATUS "web: NODE_PATH is not set; the build sets it for each link step")
endif()

# Coroutines are std::experimental in this libc++ (the web-compat headers bring
# them into std; clang then warns at every co_await).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/core/web-compat")

set(NW_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page and the Node build are written")

# Two programs from the same objects: <target>.js for Node (the launcher mounts
# the content folder and a data folder), and <target>-page.js for the page, with
# the content packed beside it, WebGL 2 and IndexedDB.
function(nw_web_program target)
  set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=2GB -sTOTAL_STACK=1MB
    -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=FS,callMain,ENV -sINVOKE_RUN=0 -sMODULARIZE=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${NW_WEB_OUT}")
  target_link_options(${target} PRIVATE ${common} -sENVIRONMENT=node -lnodefs.js)

  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(page ${target}-page)
  set(absolute "")
  foreach(s IN LISTS sources)
    if(IS_ABSOLUTE "${s}")
      list(APPEND absolute "${s}")
    else()
      list(APPEND absolute "${source_dir}/${s}")
    endif()
  endforeach()
  add_executable(${page} ${absolute})
  get_target_property(libraries ${target} LINK_LIBRARIES)
  target_link_libraries(${page} PRIVATE ${libraries})
  set_target_properties(${page} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${NW_WEB_OUT}")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  target_link_options(${page} PRIVATE ${common} -sENVIRONMENT=web -lidbfs.js "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  set_property(TARGET ${page} APPEND PROPERTY LINK_DEPENDS ${content_files})

  # The page's own files (web/) sit beside the build's output.
  file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*")
  add_custom_target(${target}-site ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} "${NW_WEB_OUT}"
    DEPENDS ${page_files} VERBATIM)
endfunction()
