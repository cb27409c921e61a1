#pragma once
// Runs the real nightward executable of this build; returns its exit code and
// fills out with everything it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace nw::test {

// A shell command line; its exit code, and everything it printed in out.
inline int RunCommand(const std::string& commandLine, std::string& out) {
    const std::string command = commandLine + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 512> buffer{};
    out.clear();
    while (fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    const int status = pclose(pipe.release());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string GamePath() { return std::string(NW_BINARY_DIR) + "/src/app/nightward"; }

// environment: variable assignments put before the command, e.g. "SDL_VIDEODRIVER=offscreen".
// The bot's walk meshes are baked once for the whole suite, not once per run.
inline int RunGame(const std::string& args, std::string& out, const std::string& environment = "") {
    const std::string walkMeshes = "NW_WALKMESH_CACHE=" + std::string(NW_TEST_TMPDIR) + "/walkmesh-cache";
    // A test never starts a browser: the game only logs what it would open.
    return RunCommand("NW_NO_BROWSER=1 " + walkMeshes + " " + environment + " " + GamePath() + " " + args, out);
}

}  // namespace nw::test
