#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

// Layer numbers 0..31 and their names, from content/layers.json. "Default" (0),
// "Ignore Raycast" (2) and "UI" (5) are built in.
class LayerTable {
public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;

    LayerTable();
    // Reads {"layers": {"Enemies": 12, ...}}; returns "" or an error.
    std::string LoadFile(const std::string& path);

    std::optional<int> NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // A mask with the bit of every named layer set; unknown names are skipped with a log line.
    std::uint32_t GetMask(const std::vector<std::string>& names) const;

private:
    std::array<std::string, kCount> names_;
};

// Every layer but "Ignore Raycast": what a ray hits unless told otherwise.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << LayerTable::kIgnoreRaycast);

}  // namespace nw
