// The web build's libc has no process spawning. The one program the platform
// layer starts is the system's URL opener; on a page that is a new tab.
#include <emscripten/emscripten.h>

#include <spawn.h>

#include <cerrno>
#include <cstring>

namespace {
EM_JS(int, nw_open_tab, (const char* url), {
    if (typeof window === "undefined") return 0;
    window.open(UTF8ToString(url), "_blank", "noopener");  // a blocked pop-up is the browser's call
    return 1;
});
}  // namespace

extern "C" int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const argv[], char* const[]) {
    if (std::strcmp(file, "xdg-open") != 0 || argv == nullptr || argv[0] == nullptr || argv[1] == nullptr) return ENOSYS;
    if (nw_open_tab(argv[1]) == 0) return ENOSYS;  // Node: no browser to open it in
    if (pid != nullptr) *pid = -1;  // no child to reap
    return 0;
}
