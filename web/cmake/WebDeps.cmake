# The browser build's libraries: Bullet, Recast/Detour and libsodium compiled
# to WebAssembly from Debian's source packages of the same versions as the
# desktop build (scripts/setup.sh --web unpacks them under build/web-deps/src),
# and the header-only libraries taken from the host's /usr/include one folder
# at a time, so no host libc header ever reaches em++.
set(NW_WEB_DEPS_SRC "${CMAKE_SOURCE_DIR}/build/web-deps/src" CACHE PATH "Unpacked Debian source packages for the web build")

function(nw_web_source_dir out pattern)
  file(GLOB found LIST_DIRECTORIES true "${NW_WEB_DEPS_SRC}/${pattern}")
  list(FILTER found EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
  if(NOT found)
    message(FATAL_ERROR "No ${pattern} under ${NW_WEB_DEPS_SRC}: run scripts/setup.sh --web first")
  endif()
  list(GET found 0 dir)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

enable_language(C)
# Third-party code: optimised in every web build and free of our warning set.
set(nw_web_dep_options -O2 -w)

# Header-only libraries: a private include folder with links to just them.
set(nw_web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${nw_web_include}")
foreach(entry nlohmann CLI glm stb)
  if(NOT EXISTS "${nw_web_include}/${entry}")
    file(CREATE_LINK "/usr/include/${entry}" "${nw_web_include}/${entry}" SYMBOLIC)
  endif()
endforeach()
add_library(nw_web_headers INTERFACE)
target_include_directories(nw_web_headers SYSTEM INTERFACE "${nw_web_include}" "${nw_web_include}/stb")
# Debian builds stb's implementations into its own library; here they are one file.
set(nw_web_stb "${CMAKE_BINARY_DIR}/web-include/stb_implementations.c")
file(WRITE "${nw_web_stb}.new" "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#define STB_RECT_PACK_IMPLEMENTATION\n"
  "#include <stb_image.h>\n#include <stb_image_write.h>\n#include <stb_rect_pack.h>\n#include <stb_truetype.h>\n")
file(COPY_FILE "${nw_web_stb}.new" "${nw_web_stb}" ONLY_IF_DIFFERENT)
add_library(nw_web_stb STATIC "${nw_web_stb}")
target_include_directories(nw_web_stb SYSTEM PRIVATE "${nw_web_include}/stb")
target_compile_options(nw_web_stb PRIVATE ${nw_web_dep_options})
target_link_libraries(nw_web_headers INTERFACE nw_web_stb)
add_library(nlohmann_json::nlohmann_json ALIAS nw_web_headers)
add_library(CLI11::CLI11 ALIAS nw_web_headers)

# Bullet: the three libraries the game links (LinearMath, collision, dynamics).
nw_web_source_dir(bullet_dir "bullet-*")
file(GLOB_RECURSE bullet_sources
  "${bullet_dir}/src/LinearMath/*.cpp" "${bullet_dir}/src/BulletCollision/*.cpp" "${bullet_dir}/src/BulletDynamics/*.cpp")
list(FILTER bullet_sources EXCLUDE REGEX "/TaskScheduler/")
add_library(nw_web_bullet STATIC ${bullet_sources})
target_include_directories(nw_web_bullet SYSTEM PUBLIC "${bullet_dir}/src")
target_compile_options(nw_web_bullet PRIVATE ${nw_web_dep_options})
set(BULLET_INCLUDE_DIRS "${bullet_dir}/src" CACHE INTERNAL "")
set(BULLET_LIBRARIES nw_web_bullet CACHE INTERNAL "")

# Recast and Detour.
nw_web_source_dir(recast_dir "recastnavigation-*")
file(GLOB recast_sources "${recast_dir}/Recast/Source/*.cpp" "${recast_dir}/Detour/Source/*.cpp")
add_library(nw_web_recast STATIC ${recast_sources})
target_include_directories(nw_web_recast SYSTEM PUBLIC "${recast_dir}/Recast/Include" "${recast_dir}/Detour/Include")
target_compile_options(nw_web_recast PRIVATE ${nw_web_dep_options})
set(nw_web_recast_include "${CMAKE_BINARY_DIR}/web-include/recastnavigation")
file(MAKE_DIRECTORY "${nw_web_recast_include}")
file(GLOB recast_headers "${recast_dir}/Recast/Include/*.h" "${recast_dir}/Detour/Include/*.h")
file(COPY ${recast_headers} DESTINATION "${nw_web_recast_include}")
set(RECAST_INCLUDE_DIR "${nw_web_recast_include}" CACHE INTERNAL "")
set(RECAST_LIBRARY nw_web_recast CACHE INTERNAL "")
set(DETOUR_LIBRARY nw_web_recast CACHE INTERNAL "")

# libsodium, its portable C code only (no x86 assembly or intrinsics), with the
# version header its configure script would write.
nw_web_source_dir(sodium_dir "libsodium-*")
set(sodium_src "${sodium_dir}/src/libsodium")
file(GLOB_RECURSE sodium_sources "${sodium_src}/*.c")
list(FILTER sodium_sources EXCLUDE REGEX "randombytes_sysrandom|randombytes_internal_random")
set(VERSION "1.0.18")
set(SODIUM_LIBRARY_VERSION_MAJOR 10)
set(SODIUM_LIBRARY_VERSION_MINOR 3)
set(SODIUM_LIBRARY_MINIMAL_DEF "")
# Written into the unpacked source, beside the headers it includes, as its configure script does.
configure_file("${sodium_src}/include/sodium/version.h.in" "${sodium_src}/include/sodium/version.h" @ONLY)
add_library(nw_web_sodium STATIC ${sodium_sources})
target_include_directories(nw_web_sodium SYSTEM PUBLIC "${sodium_src}/include")
target_include_directories(nw_web_sodium PRIVATE "${sodium_src}/include/sodium")
target_compile_definitions(nw_web_sodium PUBLIC SODIUM_STATIC=1 PRIVATE CONFIGURED=1 NATIVE_LITTLE_ENDIAN=1 _GNU_SOURCE=1)
target_compile_options(nw_web_sodium PRIVATE ${nw_web_dep_options})
add_library(PkgConfig::SODIUM ALIAS nw_web_sodium)
