// The input-script parser: any text gives events or an error naming a line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nw::InputScript script;
    const std::string error = script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!error.empty() && error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // every error names the line
    nw::Input input;
    for (double t = 0; !script.Finished() && t < 1e8; t = t * 2 + 1) script.Feed(t, input);
    return 0;
}
