#pragma once
// Scene-wide look: fog, ambient light, film grain and exposure, from the scene
// file's "settings": {"render": {...}} section:
//
//   "render": {
//     "ambient": [0.03, 0.03, 0.04], "ambientIntensity": 1,
//     "fog": { "mode": "Exponential", "color": "#050507", "density": 0.09 },
//     "grain": 0.025, "exposure": 1, "bloom": 0.25 (default 0, off),
//     "sky": { "horizon": "#10141f", "zenith": "#020306", "moonDirection": [0.3, 0.45, 0.85],
//              "moon": "#c0c8e0", "stars": 0.6, "clouds": 0.5, "treeLine": 0.06 }
//   }
//
// A "sky" section turns the night sky on (for outdoor levels).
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
    float bloom = 0.0f;  // off by default: the blurred levels cost the software renderer dearly
    Sky sky;

    // Reads the "render" section (null or absent: the defaults); problems are
    // appended to warnings, one line each.
    static SceneRenderSettings Read(const nlohmann::json& render, std::vector<std::string>& warnings);
    // The scene's sky refused: "" when its "settings.render.sky" is fine (or absent), else
    // "settings.render.sky.stars: expected a number from 0 to 1, got 3". The loader refuses such a scene.
    static std::string CheckSky(const nlohmann::json& settings);
};

}  // namespace nw
