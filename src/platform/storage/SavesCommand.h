#pragma once
// `nightward saves list|show ID|check`: looks into the save folder for players
// and support. list names every record with its type, show decodes one record
// as "name = value" lines, check verifies every file and exits 1 when one is
// damaged (0 when all are sound, 2 on a usage error).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace nw {

// dataDir is the persistent data folder; the records live in its "saves" folder.
int RunSavesCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir, std::ostream& out,
                    std::ostream& err);

}  // namespace nw
