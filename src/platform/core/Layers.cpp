/*
 * Keeps the two-way mapping between layer numbers and names, and builds bit masks from names. The
 * constructor sets the built-in names first, and LoadFile then writes over single slots, so layers
 * the file leaves out keep their names.
 */
#include "platform/core/Layers.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace nw {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    names_[5] = "UI";
}

std::string LayerTable::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot open the layer table";
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // With exceptions turned off in the parse call, malformed JSON arrives here as a discarded
    // value.
    if (j.is_discarded() || !j.is_object() || !j.contains("layers") || !j["layers"].is_object())
        return path + ": expected {\"layers\": {\"Name\": number, ...}}";
    for (auto& [name, number] : j["layers"].items()) {
        // Negative and fractional numbers fail the unsigned test, and 32 fails the range test.
        // Entries accepted before a bad one stay applied.
        if (!number.is_number_unsigned() || number.get<std::uint64_t>() >= kCount)
            return path + ": /layers/" + name + ": expected a layer number from 0 to 31";
        names_[static_cast<std::size_t>(number.get<int>())] = name;
    }
    return "";
}

std::optional<int> LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed slots are skipped, so an empty name finds nothing; for duplicate names the lowest
    // number wins.
    for (int i = 0; i < kCount; ++i)
        if (!names_[static_cast<std::size_t>(i)].empty() && names_[static_cast<std::size_t>(i)] == name) return i;
    return std::nullopt;
}

const std::string& LayerTable::LayerToName(int layer) const {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return names_[static_cast<std::size_t>(layer)];
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t LayerTable::GetMask(const std::vector<std::string>& names) const {
    std::uint32_t mask = 0;
    for (const std::string& n : names) {
        // "Default" and "UI" give 1 | 32 = 33.
        if (auto layer = NameToLayer(n)) mask |= 1u << *layer;
        else Log("Unknown layer name: " + n);
    }
    return mask;
}

}  // namespace nw
