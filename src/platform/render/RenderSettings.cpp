/*
 * Fills a SceneRenderSettings from JSON by starting at the defaults and overwriting one field for
 * each key whose value passes its check. The two helpers write to the field only on success, which
 * is how a refused value leaves the default standing. CheckSky feeds the sky section alone through
 * Read and rebuilds the first warning into a refusal message, so it depends on how Read words its
 * warnings. The constant at the end hands CheckSky over as a settings check during static
 * initialisation.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/SceneLoader.h"

namespace nw {

namespace {

// Both ends of the range are allowed, and out is written only after every test has passed. Callers
// can therefore pass the very field that holds the default.
bool ReadNumber(const nlohmann::json& j, float& out, float lo, float hi) {
    if (!j.is_number()) return false;
    const float v = j.get<float>();
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Decodes into a local first, so whatever the codec leaves behind in a failed read stays out of
// the setting. The codec's own error text is dropped; callers report the key instead.
bool ReadColour(const nlohmann::json& j, Color& out) {
    LoadContext ctx;
    std::string err;
    Color c;
    if (!FieldCodec<Color>::Read(j, c, ctx, err)) return false;
    out = c;
    return true;
}

}  // namespace

SceneRenderSettings SceneRenderSettings::Read(const nlohmann::json& render, std::vector<std::string>& warnings) {
    SceneRenderSettings s;
    if (render.is_null()) return s;
    if (!render.is_object()) {
        warnings.push_back("settings.render: expected an object");
        return s;
    }
    // CheckSky cuts this text at its first colon and before ", default kept", so a change of
    // wording here has to be matched there.
    auto bad = [&](const std::string& key) { warnings.push_back("settings.render." + key + ": bad value, default kept"); };
    for (const auto& [key, value] : render.items()) {
        if (key == "ambient") {
            if (!ReadColour(value, s.ambient)) bad(key);
        } else if (key == "ambientIntensity") {
            if (!ReadNumber(value, s.ambientIntensity, 0.0f, 100.0f)) bad(key);
        } else if (key == "grain") {
            if (!ReadNumber(value, s.grain, 0.0f, 1.0f)) bad(key);
        } else if (key == "bloom") {
            if (!ReadNumber(value, s.bloom, 0.0f, 1.0f)) bad(key);
        } else if (key == "exposure") {
            if (!ReadNumber(value, s.exposure, 0.01f, 100.0f)) bad(key);
        } else if (key == "sky") {
            if (!value.is_object()) {
                bad(key);
                continue;
            }
            // An empty sky object is enough to switch the sky on. This runs before the keys are
            // walked, so "enabled": false still wins wherever it stands in the section.
            s.sky.enabled = true;
            for (const auto& [sk, sv] : value.items()) {
                const std::string name = "sky." + sk;
                if (sk == "enabled") {
                    if (sv.is_boolean()) s.sky.enabled = sv.get<bool>(); else bad(name);
                } else if (sk == "horizon") {
                    if (!ReadColour(sv, s.sky.horizon)) bad(name);
                } else if (sk == "zenith") {
                    if (!ReadColour(sv, s.sky.zenith)) bad(name);
                } else if (sk == "moon") {
                    if (!ReadColour(sv, s.sky.moon)) bad(name);
                } else if (sk == "moonDirection") {
                    // Gathered in a temporary, because the third number may fail after two good
                    // ones and must not leave a mixed direction. The squared length has to exceed
                    // 1e-6, so a vector shorter than about 0.001 counts as zero; the length itself
                    // is kept as given.
                    Vec3 d;
                    if (sv.is_array() && sv.size() == 3 && ReadNumber(sv[0], d.x, -1e3f, 1e3f) &&
                        ReadNumber(sv[1], d.y, -1e3f, 1e3f) && ReadNumber(sv[2], d.z, -1e3f, 1e3f) && d.SqrMagnitude() > 1e-6f)
                        s.sky.moonDirection = d;
                    else
                        bad(name);
                } else if (sk == "stars") {
                    if (!ReadNumber(sv, s.sky.stars, 0.0f, 1.0f)) bad(name);
                } else if (sk == "clouds") {
                    if (!ReadNumber(sv, s.sky.clouds, 0.0f, 1.0f)) bad(name);
                } else if (sk == "treeLine") {
                    if (!ReadNumber(sv, s.sky.treeLine, 0.0f, 0.5f)) bad(name);
                } else {
                    warnings.push_back("settings.render.sky: unknown key '" + sk + "'");
                }
            }
        } else if (key == "fog") {
            if (!value.is_object()) {
                bad(key);
                continue;
            }
            for (const auto& [fk, fv] : value.items()) {
                const std::string name = "fog." + fk;
                if (fk == "mode") {
                    // The position in this list is cast straight to Fog::Mode, so the names must
                    // stay in the enum's order. A value that is not a string equals none of them
                    // and ends in the warning.
                    static const char* const modes[] = {"Off", "Linear", "Exponential", "ExponentialSquared"};
                    bool found = false;
                    for (int i = 0; i < 4; ++i)
                        if (fv == modes[i]) {
                            s.fog.mode = static_cast<Fog::Mode>(i);
                            found = true;
                        }
                    if (!found) warnings.push_back("settings.render.fog.mode: expected Off, Linear, Exponential or ExponentialSquared");
                } else if (fk == "color") {
                    if (!ReadColour(fv, s.fog.color)) bad(name);
                } else if (fk == "start") {
                    if (!ReadNumber(fv, s.fog.start, 0.0f, 1e5f)) bad(name);
                } else if (fk == "end") {
                    if (!ReadNumber(fv, s.fog.end, 0.0f, 1e5f)) bad(name);
                } else if (fk == "density") {
                    if (!ReadNumber(fv, s.fog.density, 0.0f, 10.0f)) bad(name);
                } else {
                    warnings.push_back("settings.render.fog: unknown key '" + fk + "'");
                }
            }
            // Tested after the loop because mode, start and end can come in any order and each may
            // be left at its default. With start 20 and end 10 both go back to the defaults, and
            // equal values are refused too.
            if (s.fog.mode == Fog::Mode::Linear && !(s.fog.end > s.fog.start)) {
                warnings.push_back("settings.render.fog: end must lie beyond start; default range kept");
                s.fog.start = Fog{}.start;
                s.fog.end = Fog{}.end;
            }
        } else {
            warnings.push_back("settings.render: unknown key '" + key + "'");
        }
    }
    return s;
}

std::string SceneRenderSettings::CheckSky(const nlohmann::json& settings) {
    // The tests run from the outside in, so each lookup is made on a value already known to be an
    // object that holds the key.
    if (!settings.is_object() || !settings.contains("render") || !settings["render"].is_object() ||
        !settings["render"].contains("sky"))
        return "";
    const nlohmann::json& sky = settings["render"]["sky"];
    std::vector<std::string> warnings;
    (void)Read(nlohmann::json{{"sky", sky}}, warnings);
    if (warnings.empty()) return "";
    // Read names the key; here the scene is refused, with what was expected and what it had.
    static const std::pair<const char*, const char*> kExpected[] = {
        {"enabled", "true or false"},       {"horizon", "a colour"},
        {"zenith", "a colour"},             {"moon", "a colour"},
        {"moonDirection", "a direction [x, y, z], not zero"},
        {"stars", "a number from 0 to 1"},  {"clouds", "a number from 0 to 1"},
        {"treeLine", "a number of radians from 0 to 0.5"}};
    // Only the first problem is reported. From "settings.render.sky.stars: bad value, default
    // kept" the part before the colon gives the key that is looked up in the table.
    const std::string& w = warnings.front();
    const std::string key = w.substr(0, w.find(':'));
    if (!sky.is_object()) return key + ": expected an object";
    // Indexing the const sky needs the key to exist, which holds because Read has just complained
    // about it. The offending value is cut to 40 characters to keep the message short.
    for (const auto& [name, expected] : kExpected)
        if (key == std::string("settings.render.sky.") + name)
            return key + ": expected " + expected + ", got " + sky[name].dump().substr(0, 40);
    // Reached for an unknown key, whose warning has no ", default kept"; find then returns npos
    // and the whole text is kept.
    return w.substr(0, w.find(", default kept"));
}

namespace {
// The comma expression turns the call into an initialiser, so registering needs no explicit call
// from elsewhere.
const bool kSkyChecked = (AddSettingsCheck(&SceneRenderSettings::CheckSky), true);
}  // namespace

}  // namespace nw
