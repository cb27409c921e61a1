// The canonical form of scene and prefab files (docs/scene-format.md, "Canonical
// form"): keys in a fixed order, numbers rounded, a value on one line when it
// fits, defaults left out only where leaving them out cannot change what loads.
// A file is formatted only when it loads, and the formatted text must load too.
#include "app/ContentFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace nw::app {
namespace fs = std::filesystem;
using nlohmann::json;
using ordered = nlohmann::ordered_json;

namespace {

constexpr std::size_t kWidth = 120;  // a value goes on one line when the line stays this short

// Where a JSON object stands decides the order of its keys.
enum class Place { File, Object, Component, Call, Building, Room, Opening, Piece, Other };

const std::vector<std::string> kFileKeys = {"scene", "name", "settings", "objects"};
const std::vector<std::string> kObjectKeys = {"name", "prefab", "tag", "role", "layer", "active", "persistent", "position",
                                              "rotation", "scale", "building", "components", "overrides", "children"};
const std::vector<std::string> kCallKeys = {"target", "component", "op", "arg"};
const std::vector<std::string> kBuildingKeys = {"materials", "defaults", "rooms", "blocks", "ramps", "stairs", "objects"};
const std::vector<std::string> kRoomKeys = {"name", "x", "z", "level", "height", "wall", "slab", "floor", "walls",
                                            "ceiling", "open", "doors", "windows", "blocks", "ramps", "stairs", "objects"};
const std::vector<std::string> kOpeningKeys = {"wall", "at", "width", "height", "sill", "top", "hinge", "object"};
const std::vector<std::string> kPieceKeys = {"name", "x", "y", "z", "rise", "up", "steps", "slab", "material",
                                             "rigidbody", "tag", "layer"};

// Known keys in their order, then the rest by name.
std::vector<std::string> Order(const json& o, const std::vector<std::string>& known) {
    std::vector<std::string> keys;
    for (const std::string& k : known)
        if (o.contains(k)) keys.push_back(k);
    for (auto it = o.begin(); it != o.end(); ++it)  // json keeps its keys sorted
        if (std::find(known.begin(), known.end(), it.key()) == known.end()) keys.push_back(it.key());
    return keys;
}

// A component's keys: its type and enabled flag, then its fields as the class declares them.
std::vector<std::string> ComponentKeys(const json& c) {
    std::vector<std::string> known = {"type", "enabled"};
    if (c.contains("type") && c["type"].is_string())
        if (const TypeInfo* t = TypeRegistry::Find(c["type"].get<std::string>())) {
            for (const FieldInfo* f : t->AllFields()) known.push_back(f->name);
            for (const TypeInfo* b = t; b; b = b->Base())
                for (const PropertyInfo& p : b->properties) known.push_back(p.name);
        }
    return Order(c, known);
}

bool IsCall(const json& o) { return o.contains("op") && o.contains("target"); }

bool IsVector(const json& v, std::initializer_list<double> values) {
    if (!v.is_array() || v.size() != values.size()) return false;
    std::size_t i = 0;
    for (double d : values)
        if (!v[i].is_number() || v[i++].get<double>() != d) return false;
    return true;
}

// A plain object (no prefab under it, not a patch onto one) reads the same without its defaults.
bool IsDefault(const std::string& key, const json& v) {
    if (key == "tag") return v == "Untagged";
    if (key == "layer") return v == "Default" || (v.is_number_unsigned() && v.get<std::uint64_t>() == 0);
    if (key == "active") return v == true;
    if (key == "persistent") return v == false;
    if (key == "position" || key == "rotation") return IsVector(v, {0, 0, 0});
    if (key == "scale") return IsVector(v, {1, 1, 1});
    if (key == "components" || key == "children") return v.is_array() && v.empty();
    return false;
}

ordered Normal(const json& v, Place place, bool plain = false);

ordered NormalList(const json& v, Place place, bool plain) {
    if (!v.is_array()) return Normal(v, Place::Other);
    ordered out = ordered::array();
    for (const json& e : v) out.push_back(Normal(e, place, plain));
    return out;
}

ordered NormalObject(const json& o, bool plain) {
    if (o.contains("prefab")) plain = false;
    ordered out = ordered::object();
    for (const std::string& k : Order(o, kObjectKeys)) {
        const json& v = o[k];
        if (plain && IsDefault(k, v)) continue;
        if (k == "components") out[k] = NormalList(v, Place::Component, plain);
        else if (k == "children") out[k] = NormalList(v, Place::Object, true);
        else if (k == "building") out[k] = Normal(v, Place::Building);
        else if (k == "overrides" && v.is_object()) {
            ordered patches = ordered::object();
            for (auto it = v.begin(); it != v.end(); ++it) patches[it.key()] = Normal(it.value(), Place::Object, false);
            out[k] = patches;
        } else out[k] = Normal(v, Place::Other);
    }
    return out;
}

ordered Normal(const json& v, Place place, bool plain) {
    if (v.is_array()) return NormalList(v, Place::Other, false);
    if (!v.is_object()) return v;
    if (place == Place::Other && IsCall(v)) place = Place::Call;
    switch (place) {
        case Place::Object: return NormalObject(v, plain);
        case Place::File: {
            ordered out = ordered::object();
            if (!v.contains("objects")) return NormalObject(v, true);  // a prefab: one object
            for (const std::string& k : Order(v, kFileKeys))
                out[k] = k == "objects" ? NormalList(v[k], Place::Object, true) : Normal(v[k], Place::Other);
            return out;
        }
        default: break;
    }
    std::vector<std::string> keys;
    switch (place) {
        case Place::Component: keys = ComponentKeys(v); break;
        case Place::Call: keys = Order(v, kCallKeys); break;
        case Place::Building: keys = Order(v, kBuildingKeys); break;
        case Place::Room: keys = Order(v, kRoomKeys); break;
        case Place::Opening: keys = Order(v, kOpeningKeys); break;
        case Place::Piece: keys = Order(v, kPieceKeys); break;
        default: keys = Order(v, {}); break;
    }
    const bool building = place == Place::Building || place == Place::Room;
    ordered out = ordered::object();
    for (const std::string& k : keys) {
        const json& e = v[k];
        if (place == Place::Component && plain && k == "enabled" && e == true) continue;
        if (building && k == "rooms") out[k] = NormalList(e, Place::Room, false);
        else if (building && (k == "doors" || k == "windows")) out[k] = NormalList(e, Place::Opening, false);
        else if (building && (k == "blocks" || k == "ramps" || k == "stairs")) out[k] = NormalList(e, Place::Piece, false);
        // Objects in the building keep every key: the expansion places them and may read what they give.
        else if (building && k == "objects") out[k] = NormalList(e, Place::Object, false);
        else if (place == Place::Opening && k == "object") out[k] = Normal(e, Place::Object, false);
        else out[k] = Normal(e, Place::Other);
    }
    return out;
}

// At most four decimals; under 0.01 three significant digits, so a small scale keeps its value.
std::string Number(const ordered& v) {
    if (!v.is_number_float()) return v.dump();
    const double d = v.get<double>();
    if (d == 0) return "0";
    char buf[64];
    if (std::abs(d) < 0.01) {
        std::snprintf(buf, sizeof buf, "%.3g", d);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.4f", std::round(d * 1e4) / 1e4);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string Inline(const ordered& v) {
    if (v.is_number()) return Number(v);
    if (v.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Inline(v[i]);
        return s + "]";
    }
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            s += (first ? "" : ", ") + json(it.key()).dump() + ": " + Inline(it.value());
            first = false;
        }
        return s + "}";
    }
    return v.dump();
}

// used: what the line already holds before the value; tail: what follows it on the line (a comma).
void Write(const ordered& v, std::size_t indent, std::size_t used, std::size_t tail, std::string& out) {
    const std::string line = Inline(v);
    const bool container = v.is_array() || v.is_object();
    if (!container || v.empty() || used + line.size() + tail <= kWidth) {
        out += line;
        return;
    }
    const std::string pad(indent + 2, ' ');
    out += v.is_array() ? "[\n" : "{\n";
    std::size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        const std::size_t comma = i + 1 < v.size() ? 1 : 0;
        out += pad;
        std::size_t at = pad.size();
        if (v.is_object()) {
            const std::string key = json(it.key()).dump() + ": ";
            out += key;
            at += key.size();
        }
        Write(it.value(), indent + 2, at, comma, out);
        out += comma ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}

// Loads the file's content as the game would; "" when it loads.
std::string LoadError(const json& j, const std::string& label, const std::string& contentDir) {
    ScopedLogSink quiet([](std::string_view) {});
    World world({.contentDir = contentDir, .headless = true});
    if (j.contains("objects")) return world.LoadSceneJson(j, fs::path(label).stem().string());
    // A prefab loads as an instance of itself, from the content folder it sits in.
    if (contentDir.empty()) return "a prefab is formatted in a prefabs/ folder, where its instances load it from";
    const std::string name = fs::path(label).stem().string();
    if (!SceneLoader::IsContentName(name)) return "not a prefab name";
    return world.LoadSceneJson(json{{"objects", json::array({json{{"prefab", name}}})}}, label);
}

std::string Read(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The content folder a file's prefabs come from: the folder above scenes/ or prefabs/.
std::string ContentDirOf(const fs::path& file) {
    const fs::path dir = file.parent_path();
    const std::string folder = dir.filename().string();
    if (folder == "scenes" || folder == "prefabs") return dir.parent_path().string();
    return "";
}

void AddJsonFiles(const fs::path& dir, std::vector<fs::path>& files) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
}

}  // namespace

Formatted FormatContent(const std::string& text, const std::string& label, const std::string& contentDir) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        return {"", "not valid JSON: " + std::string(e.what())};
    }
    if (!j.is_object()) return {"", "not a scene or a prefab: expected an object"};
    if (std::string e = LoadError(j, label, contentDir); !e.empty()) return {"", e};
    std::string out;
    Write(Normal(j, Place::File), 0, 0, 0, out);
    out += "\n";
    if (j.contains("objects"))
        if (std::string e = LoadError(json::parse(out), label, contentDir); !e.empty())
            return {"", "the formatted text would not load: " + e};
    return {out, ""};
}

int RunContentFormat(bool check, const std::vector<std::string>& names, std::ostream& out, std::ostream& err) {
    std::vector<fs::path> files;
    const fs::path content = World({.contentDir = "", .headless = true}).ContentDir();
    if (names.empty()) {
        AddJsonFiles(content / "scenes", files);
        AddJsonFiles(content / "prefabs", files);
    }
    for (const std::string& n : names) {
        const fs::path p = fs::path(n).lexically_normal();
        if (fs::is_directory(p)) {
            const std::string folder = (p.filename().empty() ? p.parent_path() : p).filename().string();
            if (folder == "scenes" || folder == "prefabs") AddJsonFiles(p, files);
            AddJsonFiles(p / "scenes", files);
            AddJsonFiles(p / "prefabs", files);
        } else files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (files.empty()) {
        err << "content format: no scene or prefab files\n";
        return 1;
    }
    int bad = 0, changed = 0;
    for (const fs::path& file : files) {
        bool ok = false;
        const std::string text = Read(file, ok);
        if (!ok) {
            err << file.string() << ": cannot read the file\n";
            ++bad;
            continue;
        }
        // Prefabs load from the content folder; a file outside one is loaded against the built-in content.
        const std::string dir = ContentDirOf(file);
        const Formatted f = FormatContent(text, file.filename().string(), dir);
        if (!f.error.empty()) {
            err << file.string() << ": " << f.error << "\n";
            ++bad;
            continue;
        }
        if (f.text == text) continue;
        ++changed;
        if (check) {
            out << file.string() << ": not in canonical form (nightward content format " << file.string() << ")\n";
            continue;
        }
        const fs::path temp = file.string() + ".format";
        {
            std::ofstream o(temp, std::ios::binary | std::ios::trunc);
            o << f.text;
            if (!o.flush()) {
                err << file.string() << ": cannot write " << temp.string() << "\n";
                ++bad;
                continue;
            }
        }
        std::error_code ec;
        fs::rename(temp, file, ec);
        if (ec) {
            fs::remove(temp, ec);
            err << file.string() << ": cannot replace the file: " << ec.message() << "\n";
            ++bad;
            continue;
        }
        out << "formatted " << file.string() << "\n";
    }
    out << "content format: " << files.size() << " files, " << changed << (check ? " not in form" : " rewritten")
        << (bad ? ", " + std::to_string(bad) + " bad" : "") << "\n";
    return bad || (check && changed) ? 1 : 0;
}

}  // namespace nw::app
