#pragma once
// Scene-wide look: fog, ambient light, film grain and exposure, from the scene
// file's "settings": {"render": {...}} section:
//
//   "render": {
//     "ambient": [0.03, 0.03, 0.04], "ambientIntensity": 1,
//     "fog": { "mode": "Exponential", "color": "#050507", "density": 0.09 },
//     "grain": 0.025, "exposure": 1
//   }
//
// fog.mode is "Off", "Linear" (start, end in metres), "Exponential" or
// "ExponentialSquared" (density per metre). A scene without the section gets
// the defaults. A bad key or value is logged and that one setting keeps its
// default; the scene still loads.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace nw {

struct SceneRenderSettings {
    Fog fog;
    Color ambient = Lights{}.ambient;
    float ambientIntensity = 1.0f;
    float grain = PostEffect{}.grain;
    float exposure = 1.0f;

    // Reads the "render" section (null or absent: the defaults); problems are
    // appended to warnings, one line each.
    static SceneRenderSettings Read(const nlohmann::json& render, std::vector<std::string>& warnings);
};

}  // namespace nw
