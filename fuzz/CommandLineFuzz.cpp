// The command line: the input is the arguments, separated by NUL bytes, given
// to the game's own option parser and checks (src/app/main.cpp, built to stop
// once the options are checked). Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

int NightwardMain(int argc, char** argv);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> args{"nightward"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    NightwardMain(static_cast<int>(args.size()), argv.data());
    return 0;
}
