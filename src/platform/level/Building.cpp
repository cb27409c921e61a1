/*
 * Turns a building description in JSON (rooms, walls, doors, windows, blocks, ramps, stairs) into
 * a JSON array of scene objects made mostly of scaled boxes with colliders. ExpandBuilding makes a
 * fresh Builder, which reads materials, then defaults, then rooms, each step relying on the one
 * before. A room yields its floor, ceiling and pieces straight away, but its walls are only
 * collected as runs with openings. Once the last room is read, EmitWalls joins the runs that rooms
 * share and cuts them around the openings. Bad input throws a BuildError with the path of the
 * offending piece, and ExpandBuilding turns that into an error text and a null result.
 */
#include "platform/level/Building.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"

namespace nw::level {

namespace {

using json = nlohmann::json;

// Tolerance for comparing lengths and positions: sizes at or below it count as empty, and wall
// lines this close count as the same line.
constexpr double kEps = 1e-4;

// Thrown by Fail and caught in ExpandBuilding. The path in where is slash-separated, such as
// "rooms/Hall/doors/0", and is empty for the building itself.
struct BuildError {
    std::string where;
    std::string what;
};

// Being noreturn lets functions with a result, such as ReadSide, NameOf and Material, end in a
// call to Fail without a return after it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw BuildError{where, what};
}

// Rounds to three decimals for messages, so a computed 2.99996 reads as "3".
std::string Num(double v) {
    std::ostringstream out;
    out << std::round(v * 1000.0) / 1000.0;
    return out.str();
}

// An empty parent adds no slash: a block of the building itself is "blocks/Crate", one in a room
// "rooms/Hall/blocks/Crate".
std::string Join(const std::string& where, const std::string& child) {
    return where.empty() ? child : where + "/" + child;
}

// Refuses unknown keys, so a misspelt optional key is reported instead of silently leaving its
// default in force. It also proves that o is an object, which the key lookups after it need.
void CheckKeys(const json& o, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!o.is_object()) Fail(where, "expected an object");
    for (const auto& item : o.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            Fail(where, "unknown key '" + key + "'");
    }
}

// The fallback stands in only for an absent key; a key that is present with null, a string or a
// non-finite number fails.
double Number(const json& o, const char* key, const std::string& where, double fallback) {
    if (!o.contains(key)) return fallback;
    const json& v = o[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(where, std::string(key) + ": expected a number");
    return v.get<double>();
}

// The fallback goes through the same check as a written value, so the result is above 0 either
// way.
double Positive(const json& o, const char* key, const std::string& where, double fallback) {
    const double v = Number(o, key, where, fallback);
    if (v <= 0) Fail(where, std::string(key) + ": must be more than 0, got " + Num(v));
    return v;
}

struct Range {
    double lo = 0, hi = 0;
    double Size() const { return hi - lo; }
    double Mid() const { return (lo + hi) / 2; }
};

// The order matters: [3, 1] fails and is not swapped. Callers can therefore count on Size() being
// more than kEps, which box scales and the slope and step divisions rely on.
Range ReadRange(const json& o, const char* key, const std::string& where) {
    if (!o.contains(key)) Fail(where, std::string(key) + ": missing (write [from, to])");
    const json& v = o[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(where, std::string(key) + ": expected [from, to]");
    Range r{v[0].get<double>(), v[1].get<double>()};
    if (!std::isfinite(r.lo) || !std::isfinite(r.hi)) Fail(where, std::string(key) + ": expected [from, to]");
    if (r.hi - r.lo <= kEps)
        Fail(where, std::string(key) + ": [" + Num(r.lo) + ", " + Num(r.hi) + "] is a negative or empty size");
    return r;
}

// Returns a reference into o, so o must outlive the result. The empty list is static so that the
// reference stays valid when the key is absent.
const json& List(const json& o, const char* key, const std::string& where) {
    static const json kEmpty = json::array();
    if (!o.contains(key)) return kEmpty;
    if (!o[key].is_array()) Fail(where, std::string(key) + ": expected a list");
    return o[key];
}

// The values index the four-element arrays open and runOf in Room, so they must stay 0 to 3.
enum class Side { North, South, East, West };

// A value that is not a string ends in the same error as an unknown word.
Side ReadSide(const json& v, const std::string& where, const char* key) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "north") return Side::North;
        if (s == "south") return Side::South;
        if (s == "east") return Side::East;
        if (s == "west") return Side::West;
    }
    Fail(where, std::string(key) + ": expected \"north\" (+z), \"south\", \"east\" (+x) or \"west\"");
}

const char* SideName(Side s) {
    switch (s) {
        case Side::North: return "North";
        case Side::South: return "South";
        case Side::East: return "East";
        case Side::West: return "West";
    }
    return "";
}

// Runs before CheckKeys, so it must cope with an entry that is not an object. Errors here use the
// position in the list, as there is no name to show yet.
std::string NameOf(const json& o, const std::string& listWhere, std::size_t index) {
    if (o.is_object() && o.contains("name")) {
        if (!o["name"].is_string() || o["name"].get<std::string>().empty())
            Fail(Join(listWhere, std::to_string(index)), "name: expected a name");
        return o["name"].get<std::string>();
    }
    Fail(Join(listWhere, std::to_string(index)), "every piece needs a \"name\"");
}

json Vec(double x, double y, double z) {
    return json::array({x, y, z});
}

// One wall line of a room, before walls shared by two rooms are merged.
struct Opening {
    // Building coordinates (x or z), not distances from the start of the wall; this lets openings
    // from two rooms be compared once their walls are joined.
    double u0, u1;  // along the wall
    // Absolute heights: a sill of 0.9 in a room at level 3 is stored as 3.9.
    double y0, y1;  // bottom and top
    // Path of the door or window, kept so that an overlap found later in EmitWalls can name both
    // openings.
    std::string where;
};

// One straight wall of one room, not yet cut. EmitWalls may join several into one before making
// boxes.
struct Run {
    bool alongX;  // north and south walls run along x; east and west along z
    double line;  // z of a wall along x, x of a wall along z
    double a, b;  // span along the wall
    double bottom, top, thickness;
    json material;
    std::string name;  // "WallNorth" from the first room that has it
    // Index in rooms_ of the room whose children will hold the wall's boxes.
    std::size_t owner;
    std::vector<Opening> openings;
};

// Values for keys a room or piece leaves out; the building's "defaults" section replaces them one
// by one.
struct Defaults {
    double height = 3.0;
    double wall = 0.2;
    double slab = 0.2;
    double doorWidth = 1.0;
    double doorHeight = kDoorHeight;
    double windowWidth = 1.2;
    double windowSill = 0.9;
    double windowTop = 2.0;
    // These three hold a material as written, either a name looked up in materials_ or the
    // renderer fields themselves.
    json floor = "floor";
    json walls = "walls";
    json ceiling = "ceiling";
};

// Good for one building: runs_ and rooms_ grow during Expand and are not cleared, so a second call
// would still hold the first building's rooms.
class Builder {
public:
    json Expand(const json& b) {
        CheckKeys(b, "", {"materials", "defaults", "rooms", "blocks", "ramps", "stairs", "objects"});
        // Built-in materials, present before the building's own are read so that the default names
        // resolve even without a "materials" section.
        materials_ = {
            {"floor", {{"color", "#7a5a40"}, {"texture", "planks"}, {"textureScale", 0.35}}},
            {"walls", {{"color", "#8c8270"}, {"texture", "wallpaper"}, {"textureScale", 0.5}}},
            {"ceiling", {{"color", "#8a8a86"}, {"texture", "concrete"}, {"textureScale", 0.25}}},
        };
        if (b.contains("materials")) {
            if (!b["materials"].is_object()) Fail("materials", "expected an object of named materials");
            for (auto& [name, m] : b["materials"].items()) {
                if (!m.is_object()) Fail("materials/" + name, "expected the fields of a MeshRenderer");
                if (m.contains("mesh")) Fail("materials/" + name, "a material has no mesh: level pieces are boxes");
                // Replaces the whole entry and merges nothing: writing "walls" with just a color
                // drops the built-in texture and its scale.
                materials_[name] = m;
            }
        }
        // Has to follow the materials, because ReadDefaults looks up the names it is given.
        if (b.contains("defaults")) ReadDefaults(b["defaults"]);

        const json& rooms = List(b, "rooms", "");
        for (std::size_t i = 0; i < rooms.size(); ++i) Room(rooms[i], i);
        // Needs the complete set of rooms, since a later room may share a wall with an earlier
        // one.
        EmitWalls();

        json out = json::array();
        for (Part& p : rooms_) {
            json room = {{"name", p.name}, {"children", json::array()}};
            // The "components" list comes into being with the first push, so a room with neither
            // zone nor cell has no such key.
            for (json* c : {&p.zone, &p.cell})
                if (!c->is_null()) room["components"].push_back(std::move(*c));
            for (json& c : p.head) room["children"].push_back(std::move(c));
            for (json& c : p.walls) room["children"].push_back(std::move(c));
            for (json& c : p.rest) room["children"].push_back(std::move(c));
            out.push_back(std::move(room));
        }
        // Pieces outside a room stand at level 0 and become top-level objects after the rooms.
        Pieces(b, "", 0, out);
        return out;
    }

private:
    struct Part {
        std::string name;
        // Kept apart because the walls arrive last, from EmitWalls, yet are placed between floor
        // and ceiling (head) and the doorway objects and pieces (rest).
        std::vector<json> head, walls, rest;
        json zone;  // the room as the sound hears it, where the program has sound
        json cell;  // the room as the renderer's culling sees it, where the program draws
        json openings = json::array();  // of the cell: doorways, windows, open sides
    };

    // An opening of the room for the culling: a flat box and the way out.
    static void AddOpening(Part& part, double cx, double cy, double cz, double sx, double sy, double sz, Side out,
                           bool door) {
        // Unit vector pointing out of the room through that side; north is +z and east +x.
        const json outward = out == Side::North   ? Vec(0, 0, 1)
                             : out == Side::South ? Vec(0, 0, -1)
                             : out == Side::East  ? Vec(1, 0, 0)
                                                  : Vec(-1, 0, 0);
        json o = {{"center", Vec(cx, cy, cz)}, {"size", Vec(sx, sy, sz)}, {"out", outward}};
        if (door) o["door"] = true;
        part.openings.push_back(std::move(o));
    }

    // The material's name and texture, for the sound's idea of a surface.
    static std::string SurfaceName(const json& written, const std::optional<json>& m) {
        // The default walls give "walls wallpaper". Material fields written in place have no name,
        // so they give the texture alone, and a surface switched off gives an empty string.
        std::string name = written.is_string() ? written.get<std::string>() : "";
        if (m && m->is_object() && m->contains("texture") && (*m)["texture"].is_string())
            name += (name.empty() ? "" : " ") + (*m)["texture"].get<std::string>();
        return name;
    }

    // Each current value is passed as its own fallback, so a key left out keeps the built-in
    // default.
    void ReadDefaults(const json& d) {
        const std::string w = "defaults";
        CheckKeys(d, w, {"height", "wall", "slab", "doorWidth", "doorHeight", "windowWidth", "windowSill", "windowTop",
                         "floor", "walls", "ceiling"});
        d_.height = Positive(d, "height", w, d_.height);
        d_.wall = Positive(d, "wall", w, d_.wall);
        d_.slab = Positive(d, "slab", w, d_.slab);
        d_.doorWidth = Positive(d, "doorWidth", w, d_.doorWidth);
        d_.doorHeight = Positive(d, "doorHeight", w, d_.doorHeight);
        d_.windowWidth = Positive(d, "windowWidth", w, d_.windowWidth);
        // Number rather than Positive, since a sill of 0 is a window down to the floor. CutOpening
        // refuses a negative sill when a window uses it.
        d_.windowSill = Number(d, "windowSill", w, d_.windowSill);
        d_.windowTop = Positive(d, "windowTop", w, d_.windowTop);
        // Material is called here just for its checks, so a bad name is reported under "defaults"
        // even if no room uses it. What is stored is the value as written, because SurfaceName
        // needs the name.
        for (const char* k : {"floor", "walls", "ceiling"}) {
            if (!d.contains(k)) continue;
            (void)Material(d[k], Join(w, k));
            (k == std::string("floor") ? d_.floor : k == std::string("walls") ? d_.walls : d_.ceiling) = d[k];
        }
    }

    // A material name or the MeshRenderer fields themselves.
    json Material(const json& m, const std::string& where) const {
        // The contains check must come first: on a const json object, operator[] with a missing
        // key is undefined behaviour.
        if (m.is_string()) {
            const std::string name = m.get<std::string>();
            if (!materials_.contains(name)) Fail(where, "no material '" + name + "' in materials");
            return materials_[name];
        }
        if (m.is_object()) return m;
        Fail(where, "expected a material name or the fields of a MeshRenderer");
    }

    static json Box(const std::string& name, double cx, double cy, double cz, double sx, double sy, double sz,
                    const json& material) {
        // The material's fields become the renderer component, and "type" is set last so that it
        // overrides one in the material. The position is the box's centre and the scale its full
        // size.
        json renderer = material;
        renderer["type"] = "MeshRenderer";
        return {{"name", name},
                {"position", Vec(cx, cy, cz)},
                {"scale", Vec(sx, sy, sz)},
                {"components", json::array({renderer, {{"type", "BoxCollider"}}})}};
    }

    // A room's wall as the openings see it: the room's outline, floor level, height and wall thickness.
    struct RoomFrame {
        // Outline of the room along x and z, measured to the middle of its walls and not to their
        // inner faces.
        Range x, z;
        double level = 0, height = 0, t = 0;
    };

    // A door or window cut into one of the room's walls (runOf: each side's wall run, -1 for none).
    void CutOpening(const RoomFrame& f, const int (&runOf)[4], const json& o, const std::string& ow, bool door, Part& part) {
        // Measures one opening, checks that it fits its wall, then records it twice: in the wall
        // run for EmitWalls to cut, and in the part for culling. It has to run after Room has made
        // the wall runs and before EmitWalls copies them.
        const Range &x = f.x, &z = f.z;
        const double level = f.level, height = f.height, t = f.t;
        CheckKeys(o, ow,
                  door ? std::initializer_list<const char*>{"wall", "at", "width", "height", "object", "hinge"}
                       : std::initializer_list<const char*>{"wall", "at", "width", "sill", "top"});
        if (!o.contains("wall")) Fail(ow, "wall: missing (north, south, east or west)");
        const Side s = ReadSide(o["wall"], ow, "wall");
        // Still -1 when the side is listed in "open" or the room has "walls": false; there is
        // nothing to cut then.
        const int run = runOf[static_cast<int>(s)];
        if (run < 0) Fail(ow, std::string("the ") + SideName(s) + " side of the room has no wall");
        const bool alongX = s == Side::North || s == Side::South;
        // The stretch between the inner faces of the two crossing walls, so an opening cannot cut
        // into a corner. A room with x [0, 4] and walls of 0.2 leaves 0.1 to 3.9, so an opening
        // may be at most 3.8 wide.
        const Range inner = alongX ? Range{x.lo + t / 2, x.hi - t / 2} : Range{z.lo + t / 2, z.hi - t / 2};
        const double width = Positive(o, "width", ow, door ? d_.doorWidth : d_.windowWidth);
        if (width > inner.Size() + kEps)
            Fail(ow, "width " + Num(width) + " is wider than its wall (" + Num(inner.Size()) + ")");
        // "at" is the middle of the opening in building coordinates, not an offset: in a room with
        // x [10, 14], 12 is the centre, which is also the default.
        const double at = Number(o, "at", ow, inner.Mid());
        if (at - width / 2 < inner.lo - kEps || at + width / 2 > inner.hi + kEps)
            Fail(ow, "at " + Num(at) + " puts the opening past the end of its wall (" + Num(inner.lo) + " to " +
                         Num(inner.hi) + ")");
        // Both are heights above the room's floor. A door keeps bottom at 0, so it gets no sill.
        double bottom = 0, top = 0;
        if (door) {
            top = Positive(o, "height", ow, d_.doorHeight);
        } else {
            bottom = Number(o, "sill", ow, d_.windowSill);
            top = Positive(o, "top", ow, d_.windowTop);
            if (bottom < 0) Fail(ow, "sill: must not be below the floor, got " + Num(bottom));
            if (top <= bottom + kEps) Fail(ow, "top " + Num(top) + " is not above the sill (" + Num(bottom) + ")");
        }
        if (top > height + kEps)
            Fail(ow, (door ? "height " : "top ") + Num(top) + " is taller than the room (" + Num(height) + ")");
        // The level is added here. At level 3, a window from 0.9 to 2 is stored as 3.9 to 5.
        runs_[static_cast<std::size_t>(run)].openings.push_back(
            {at - width / 2, at + width / 2, level + bottom, level + top, ow});
        // The wall's centre line and the opening's middle height. The culling box has no thickness
        // across the wall.
        const double line = runs_[static_cast<std::size_t>(run)].line, mid = level + (bottom + top) / 2;
        if (alongX) AddOpening(part, at, mid, line, width, top - bottom, 0, s, door);
        else AddOpening(part, line, mid, at, 0, top - bottom, width, s, door);
        if (door) DoorwayObject(o, ow, alongX, at, width, level, runs_[static_cast<std::size_t>(run)].line, part);
    }

    // What stands in a doorway, at the foot of the opening from `at - width / 2` to `at + width / 2`.
    static void DoorwayObject(const json& o, const std::string& ow, bool alongX, double at, double width, double level,
                              double line, Part& part) {
        // Where the doorway's object stands along the wall: the middle of the
        // opening (a frame), or one of its edges (a door's hinge, so a leaf as
        // wide as the opening fills it). The object's +x runs into the opening.
        double pivot = at;
        // A yaw of 90 points the object's +x toward -z, and 270 points it toward +z. With at 2 and
        // width 1, a left hinge stands at 1.5 and a right hinge at 2.5, each with +x toward the
        // other edge.
        double yaw = alongX ? 0 : 90;
        if (o.contains("hinge")) {
            const json& h = o["hinge"];
            // A hinge that is not a string becomes "", matches no side and fails below, where
            // dump() shows what was written.
            const std::string side = h.is_string() ? h.get<std::string>() : "";
            if (side == "left") {  // the lower end of the opening (-x, or -z on east/west walls)
                pivot = at - width / 2;
                yaw = alongX ? 0 : 270;
            } else if (side == "right") {  // the upper end (+x, or +z)
                pivot = at + width / 2;
                yaw = alongX ? 180 : 90;
            } else if (side != "middle") {
                Fail(Join(ow, "hinge"), "expected \"left\", \"right\" or \"middle\", got " + h.dump());
            }
        }
        if (o.contains("object")) {
            // What stands in the doorway: at its foot, turned so its x runs along
            // the wall, unless it says otherwise.
            json obj = o["object"];
            if (!obj.is_object()) Fail(Join(ow, "object"), "expected a scene object");
            // Position and rotation are decided separately: an object that sets one of them still
            // gets the other from the doorway.
            if (!obj.contains("position"))
                obj["position"] = alongX ? Vec(pivot, level, line) : Vec(line, level, pivot);
            if (!obj.contains("rotation")) obj["rotation"] = Vec(0, yaw, 0);
            // The object goes to the room that wrote the door, whichever room ends up owning the
            // joined wall.
            part.rest.push_back(std::move(obj));
        }
    }

    // Builds one Part. Walls have to become runs before doors and windows are cut, and openings
    // must be complete before the culling cell takes them.
    void Room(const json& r, std::size_t index) {
        const std::string name = NameOf(r, "rooms", index);
        const std::string w = "rooms/" + name;
        CheckKeys(r, w, {"name", "x", "z", "level", "height", "wall", "slab", "floor", "walls", "ceiling", "open",
                         "doors", "windows", "blocks", "ramps", "stairs", "objects", "sound"});
        const Range x = ReadRange(r, "x", w), z = ReadRange(r, "z", w);
        // Height of the floor's top face. It may be negative, for a cellar.
        const double level = Number(r, "level", w, 0);
        const double height = Positive(r, "height", w, d_.height);
        const double t = Positive(r, "wall", w, d_.wall);
        const double slab = Positive(r, "slab", w, d_.slab);
        // Walls stand on the room's outline, half inside; what is left is the room.
        if (x.Size() <= t + kEps || z.Size() <= t + kEps)
            Fail(w, "the room (" + Num(x.Size()) + " by " + Num(z.Size()) + ") is no wider than its walls (" + Num(t) +
                        ")");

        Part part;
        part.name = name;
        // Absent or true means the default material, false means no such surface (nullopt), and
        // anything else is read as a material.
        const auto surface = [&](const char* key, const json& fallback) -> std::optional<json> {
            if (r.contains(key) && r[key].is_boolean()) {
                if (r[key].get<bool>()) return Material(fallback, Join(w, key));
                return std::nullopt;
            }
            return Material(r.contains(key) ? r[key] : fallback, Join(w, key));
        };
        // The slab hangs below the level so that its top face is the floor: level 0 and slab 0.2
        // fill -0.2 to 0. The ceiling mirrors this, its underside at level + height.
        if (auto m = surface("floor", d_.floor))
            part.head.push_back(Box("Floor", x.Mid(), level - slab / 2, z.Mid(), x.Size(), slab, z.Size(), *m));
        if (auto m = surface("ceiling", d_.ceiling))
            part.head.push_back(
                Box("Ceiling", x.Mid(), level + height + slab / 2, z.Mid(), x.Size(), slab, z.Size(), *m));
        const std::optional<json> wallMaterial = surface("walls", d_.walls);

        bool open[4] = {false, false, false, false};
        // Naming a side twice does no harm; the flag is simply set again.
        for (const json& s : List(r, "open", w)) open[static_cast<int>(ReadSide(s, w, "open"))] = true;

        // The sound's zone: the box inside the walls. "sound" names a reverb
        // preset, checked by the zone when the scene loads.
        if (r.contains("sound") && !r["sound"].is_string()) Fail(Join(w, "sound"), "expected a reverb preset's name");
        // Written only when the component type is registered, so a program without sound gets a
        // scene with no component it does not know. The type of "sound" is checked above in either
        // case.
        if (TypeRegistry::Find("SoundZone")) {
            // Just an explicit false removes the ceiling; an absent key or a material means there
            // is one.
            const bool hasCeiling = !(r.contains("ceiling") && r["ceiling"].is_boolean() && !r["ceiling"].get<bool>());
            // Without walls, four sides are added to those listed in "open". One listed side then
            // gives 5, which is why the value is capped at 4 below.
            const int openSides = static_cast<int>(std::count(std::begin(open), std::end(open), true)) + (wallMaterial ? 0 : 4);
            part.zone = {{"type", "SoundZone"},
                         {"center", Vec(x.Mid(), level + height / 2, z.Mid())},
                         {"size", Vec(x.Size() - t, height, z.Size() - t)},
                         {"ceiling", hasCeiling},
                         {"openSides", std::min(openSides, 4)},
                         {"walls", SurfaceName(r.contains("walls") ? r["walls"] : d_.walls, wallMaterial)},
                         {"floor", SurfaceName(r.contains("floor") ? r["floor"] : d_.floor, surface("floor", d_.floor))}};
            if (r.contains("sound")) part.zone["preset"] = r["sound"];
        }

        // Indices into runs_ rather than pointers, because runs_ may move its elements as it
        // grows.
        int runOf[4] = {-1, -1, -1, -1};
        if (wallMaterial) {
            for (Side s : {Side::North, Side::South, Side::East, Side::West}) {
                if (open[static_cast<int>(s)]) continue;
                Run run;
                run.alongX = s == Side::North || s == Side::South;
                // Walls are centred on the outline, so a room ending at x 4 and its neighbour
                // starting at x 4 have the same line. EmitWalls recognises shared walls by this.
                run.line = s == Side::North ? z.hi : s == Side::South ? z.lo : s == Side::East ? x.hi : x.lo;
                // Walls along x reach over the corners; walls along z fit between them.
                run.a = run.alongX ? x.lo - t / 2 : z.lo + t / 2;
                // With x [0, 4], z [0, 3] and walls of 0.2, the north wall spans -0.1 to 4.1 and
                // the east wall 0.1 to 2.9, so corners are filled once and boxes do not overlap
                // there.
                run.b = run.alongX ? x.hi + t / 2 : z.hi - t / 2;
                run.bottom = level;
                run.top = level + height;
                run.thickness = t;
                run.material = *wallMaterial;
                run.name = std::string("Wall") + SideName(s);
                // This room is not in rooms_ yet; the current size is the index it gets from the
                // push_back at the end. Nothing may be added to rooms_ in between.
                run.owner = rooms_.size();
                // Taken before the push, when the size is still the index of the new run.
                runOf[static_cast<int>(s)] = static_cast<int>(runs_.size());
                runs_.push_back(std::move(run));
            }
        }

        const RoomFrame frame{x, z, level, height, t};
        const json& doors = List(r, "doors", w);
        for (std::size_t i = 0; i < doors.size(); ++i)
            CutOpening(frame, runOf, doors[i], Join(w, "doors/" + std::to_string(i)), true, part);
        const json& windows = List(r, "windows", w);
        for (std::size_t i = 0; i < windows.size(); ++i)
            CutOpening(frame, runOf, windows[i], Join(w, "windows/" + std::to_string(i)), false, part);

        // Sides without a wall, and a missing ceiling or floor, open the room to what is beyond.
        for (Side s : {Side::North, Side::South, Side::East, Side::West}) {
            // A side counts as open if it is listed in "open" or if the room has no walls; it then
            // gets one opening of the full width and height.
            if (!open[static_cast<int>(s)] && wallMaterial) continue;
            const double y = level + height / 2;
            if (s == Side::North || s == Side::South)
                AddOpening(part, x.Mid(), y, s == Side::North ? z.hi : z.lo, x.Size(), height, 0, s, false);
            else
                AddOpening(part, s == Side::East ? x.hi : x.lo, y, z.Mid(), 0, height, z.Size(), s, false);
        }
        if (TypeRegistry::Find("RenderRoom")) {
            json openings = std::move(part.openings);
            // A horizontal opening over the whole outline; dir is 1 for the way up through a
            // missing ceiling and -1 for the way down.
            const auto flat = [&](double y, double dir) {
                openings.push_back({{"center", Vec(x.Mid(), y, z.Mid())},
                                    {"size", Vec(x.Size(), 0, z.Size())},
                                    {"out", Vec(0, dir, 0)}});
            };
            if (!surface("ceiling", d_.ceiling)) flat(level + height, 1);
            if (!surface("floor", d_.floor)) flat(level, -1);
            // The box takes in the floor and ceiling slabs: level 0, height 3 and slab 0.2 give a
            // centre at 1.5 and a size of 3.4, from -0.2 to 3.2.
            part.cell = {{"type", "RenderRoom"},
                         {"center", Vec(x.Mid(), level + height / 2, z.Mid())},
                         {"size", Vec(x.Size(), height + 2 * slab, z.Size())},
                         {"openings", std::move(openings)}};
        }

        json inner = json::array();
        Pieces(r, w, level, inner);
        for (json& p : inner) part.rest.push_back(std::move(p));
        rooms_.push_back(std::move(part));
    }

    // Blocks, ramps, stairs and plain objects of a room (or of the whole building).
    void Pieces(const json& o, const std::string& w, double level, json& out) const {
        // Only heights are relative to level. The x and z of blocks, ramps and stairs are building
        // coordinates, inside a room too.
        const json& blocks = List(o, "blocks", w);
        for (std::size_t i = 0; i < blocks.size(); ++i) out.push_back(Block(blocks[i], Join(w, "blocks"), i, level));
        const json& ramps = List(o, "ramps", w);
        for (std::size_t i = 0; i < ramps.size(); ++i) out.push_back(Ramp(ramps[i], Join(w, "ramps"), i, level));
        const json& stairs = List(o, "stairs", w);
        for (std::size_t i = 0; i < stairs.size(); ++i) out.push_back(Stairs(stairs[i], Join(w, "stairs"), i, level));
        // Copied as written: the level is not added, so an object in an upper room gives its full
        // height itself.
        for (const json& obj : List(o, "objects", w)) out.push_back(obj);
    }

    json Block(const json& b, const std::string& list, std::size_t index, double level) const {
        const std::string name = NameOf(b, list, index);
        const std::string w = list + "/" + name;
        CheckKeys(b, w, {"name", "x", "y", "z", "material", "rigidbody", "tag", "layer"});
        const Range x = ReadRange(b, "x", w), y = ReadRange(b, "y", w), z = ReadRange(b, "z", w);
        // The y range counts from the room's floor: [0, 1] at level 3 gives a centre at 3.5.
        json box = Box(name, x.Mid(), level + y.Mid(), z.Mid(), x.Size(), y.Size(), z.Size(),
                       Material(b.contains("material") ? b["material"] : d_.floor, Join(w, "material")));
        if (b.contains("rigidbody")) {
            json body = b["rigidbody"];
            if (!body.is_object()) Fail(Join(w, "rigidbody"), "expected the fields of a Rigidbody");
            // Set after copying the fields, so it overrides a "type" written there.
            body["type"] = "Rigidbody";
            box["components"].push_back(std::move(body));
        }
        for (const char* k : {"tag", "layer"})
            if (b.contains(k)) box[k] = b[k];
        return box;
    }

    // Footprint, rise and the side it rises toward, shared by ramps and stairs.
    struct Incline {
        Range x, z;
        double rise;
        Side up;
        bool alongZ() const { return up == Side::North || up == Side::South; }
        // Ground length in the direction of the climb, not the length of the slope.
        double run() const { return alongZ() ? z.Size() : x.Size(); }
    };

    static Incline ReadIncline(const json& o, const std::string& w) {
        // Checked before Positive, whose fallback of 0 would otherwise report a missing rise as a
        // wrong value.
        if (!o.contains("rise")) Fail(w, "rise: missing (how high it climbs)");
        if (!o.contains("up")) Fail(w, "up: missing (the side it climbs toward)");
        // North is a placeholder until the next line reads the real side.
        Incline in{ReadRange(o, "x", w), ReadRange(o, "z", w), Positive(o, "rise", w, 0), Side::North};
        in.up = ReadSide(o["up"], w, "up");
        return in;
    }

    json Ramp(const json& r, const std::string& list, std::size_t index, double level) const {
        const std::string name = NameOf(r, list, index);
        const std::string w = list + "/" + name;
        CheckKeys(r, w, {"name", "x", "z", "rise", "up", "material", "slab"});
        const Incline in = ReadIncline(r, w);
        const double slab = Positive(r, "slab", w, d_.slab);
        const double run = in.run();
        // With a run of 4 and a rise of 3 the angle is about 36.87 degrees and the sloping length
        // 5, with cosine 0.8 and sine 0.6.
        const double angle = std::atan2(in.rise, run);
        const double length = std::hypot(run, in.rise);
        // The top face runs from the floor at the low edge to the rise at the
        // high edge; the slab hangs below it.
        const double c = std::cos(angle), s = std::sin(angle);
        const double deg = angle * 180.0 / 3.14159265358979323846;
        double cx = in.x.Mid(), cz = in.z.Mid();
        // The box's centre lies half a slab under the middle of the top face, measured square to
        // the slope. For run 4, rise 3 and slab 0.2 that is 0.08 down, giving level + 1.42, and
        // 0.06 toward the high side, added to cx or cz below.
        const double cy = level + in.rise / 2 - c * slab / 2;
        // Unit vector up the slope across the ground, and the box's turn.
        double ux = 0, uz = 0;
        json rotation;
        // The sign lifts the end named by "up": a negative turn about x raises +z, a positive turn
        // about z raises +x.
        switch (in.up) {
            case Side::North: uz = 1; rotation = Vec(-deg, 0, 0); break;
            case Side::South: uz = -1; rotation = Vec(deg, 0, 0); break;
            case Side::East: ux = 1; rotation = Vec(0, 0, deg); break;
            case Side::West: ux = -1; rotation = Vec(0, 0, -deg); break;
        }
        cx += ux * s * slab / 2;
        cz += uz * s * slab / 2;
        const json material = Material(r.contains("material") ? r["material"] : d_.floor, Join(w, "material"));
        // The sloping length goes on the axis of the climb, the footprint's width on the other.
        json box = in.alongZ() ? Box(name, cx, cy, cz, in.x.Size(), slab, length, material)
                               : Box(name, cx, cy, cz, length, slab, in.z.Size(), material);
        box["rotation"] = rotation;
        return box;
    }

    json Stairs(const json& st, const std::string& list, std::size_t index, double level) const {
        const std::string name = NameOf(st, list, index);
        const std::string w = list + "/" + name;
        CheckKeys(st, w, {"name", "x", "z", "rise", "up", "steps", "material"});
        const Incline in = ReadIncline(st, w);
        // As many steps as keep each at 0.18 or lower: a rise of 3 gives 17. The small subtraction
        // stops rounding from adding a step when the division should be exact, as with 1.8, which
        // gives 10.
        int steps = static_cast<int>(std::ceil(in.rise / 0.18 - 1e-6));
        if (st.contains("steps")) {
            // Whole numbers written as decimals, such as 5.0, are refused too, since the JSON
            // library stores them as floating point.
            if (!st["steps"].is_number_integer() || st["steps"].get<int>() < 1)
                Fail(w, "steps: expected a whole number of at least 1");
            steps = st["steps"].get<int>();
        }
        const json material = Material(st.contains("material") ? st["material"] : d_.floor, Join(w, "material"));
        json group = {{"name", name}, {"children", json::array()}};
        // Depth of one tread.
        const double run = in.run() / steps;
        for (int i = 0; i < steps; ++i) {
            // Solid steps: each a box from the floor to its tread.
            const double top = in.rise * (i + 1) / steps;
            // Copies, because the reference below narrows one of them to this step's tread while
            // the other keeps the full width.
            Range x = in.x, z = in.z;
            Range& along = in.alongZ() ? z : x;
            const bool rising = in.up == Side::North || in.up == Side::East;
            // Step 0 is the lowest and starts at the low edge, which is the upper end of the range
            // when climbing south or west. With x [0, 4], up west and 4 steps, step 0 covers 3 to
            // 4 and step 3 covers 0 to 1.
            const double from = rising ? along.lo + run * i : along.hi - run * (i + 1);
            along = {from, from + run};
            group["children"].push_back(Box(name + "_" + std::to_string(i + 1), x.Mid(), level + top / 2, z.Mid(),
                                            x.Size(), top, z.Size(), material));
        }
        return group;
    }

    // Joins the walls that two rooms share (one box, the openings of both) and
    // cuts each wall into pieces around its openings, with a lintel above and a
    // sill below.
    void EmitWalls() {
        std::vector<Run> runs = runs_;
        // Puts walls on the same line next to each other, ordered by where they start, so the loop
        // below need compare a wall only with the last merged one. Ties keep the order of the
        // rooms.
        std::stable_sort(runs.begin(), runs.end(), [](const Run& p, const Run& q) {
            if (p.alongX != q.alongX) return p.alongX;
            if (std::abs(p.line - q.line) > kEps) return p.line < q.line;
            return p.a < q.a;
        });
        std::vector<Run> merged;
        for (Run& r : runs) {
            if (!merged.empty()) {
                Run& m = merged.back();
                // Touching ends are enough. Rooms with x [0, 4] and [4, 8] have north walls from
                // -0.1 to 4.1 and 3.9 to 8.1, which become one from -0.1 to 8.1.
                if (m.alongX == r.alongX && std::abs(m.line - r.line) <= kEps && r.a <= m.b + kEps) {
                    // The maximum is needed because a wall that starts later may still end
                    // earlier, lying wholly within the joined one.
                    m.b = std::max(m.b, r.b);
                    m.bottom = std::min(m.bottom, r.bottom);
                    m.top = std::max(m.top, r.top);
                    m.thickness = std::max(m.thickness, r.thickness);
                    // The room written first gives the name and material and receives the boxes,
                    // whatever order the sort produced.
                    if (r.owner < m.owner) {
                        m.owner = r.owner;
                        m.name = r.name;
                        m.material = r.material;
                    }
                    m.openings.insert(m.openings.end(), r.openings.begin(), r.openings.end());
                    continue;
                }
            }
            merged.push_back(std::move(r));
        }
        for (Run& m : merged) {
            // The cutting below moves along the wall in one direction, and the overlap test looks
            // back at one opening; both need this order.
            std::sort(m.openings.begin(), m.openings.end(),
                      [](const Opening& p, const Opening& q) { return p.u0 < q.u0; });
            std::vector<Opening> kept;
            for (const Opening& o : m.openings) {
                // Comparing with the last kept opening suffices, because those before it end no
                // later than it starts, give or take kEps. Openings that merely touch are
                // accepted.
                if (!kept.empty() && o.u0 < kept.back().u1 - kEps) {
                    const Opening& k = kept.back();
                    // Looser than kEps, so two rooms may differ by up to 0.001 in how they place a
                    // shared doorway.
                    const bool same = std::abs(o.u0 - k.u0) <= 1e-3 && std::abs(o.u1 - k.u1) <= 1e-3 &&
                                      std::abs(o.y0 - k.y0) <= 1e-3 && std::abs(o.y1 - k.y1) <= 1e-3;
                    if (same) continue;  // the same doorway written in both rooms
                    Fail(o.where, "overlaps the opening at " + k.where);
                }
                kept.push_back(o);
            }
            Part& part = rooms_[m.owner];
            int pieces = 0, lintels = 0, sills = 0;
            const auto piece = [&](const std::string& name, double u0, double u1, double y0, double y1) {
                // Drops empty slivers, such as the one before a door that begins right at the end
                // of the wall.
                if (u1 - u0 <= kEps || y1 - y0 <= kEps) return;
                const double u = (u0 + u1) / 2, y = (y0 + y1) / 2;
                part.walls.push_back(m.alongX ? Box(name, u, y, m.line, u1 - u0, y1 - y0, m.thickness, m.material)
                                              : Box(name, m.line, y, u, m.thickness, y1 - y0, u1 - u0, m.material));
            };
            // The first name has no number and the next ends in "_2". The count also rises for a
            // piece that is then dropped as empty, so numbers can have gaps.
            const auto numbered = [&](const std::string& base, int& count) {
                ++count;
                return count == 1 ? base : base + "_" + std::to_string(count);
            };
            // Cuts from left to right. A wall from -0.1 to 4.1, 3 high, with a door 2 high from
            // 1.5 to 2.5 gives WallNorth (-0.1 to 1.5), WallNorth_Lintel (2 to 3 in height) and
            // WallNorth_2 (2.5 to 4.1).
            double cursor = m.a;
            for (const Opening& o : kept) {
                piece(numbered(m.name, pieces), cursor, o.u0, m.bottom, m.top);
                if (m.top - o.y1 > kEps) piece(numbered(m.name + "_Lintel", lintels), o.u0, o.u1, o.y1, m.top);
                if (o.y0 - m.bottom > kEps) piece(numbered(m.name + "_Sill", sills), o.u0, o.u1, m.bottom, o.y0);
                cursor = o.u1;
            }
            // What remains after the last opening, or the whole wall when there is none.
            piece(numbered(m.name, pieces), cursor, m.b, m.bottom, m.top);
        }
    }

    json materials_;
    Defaults d_;
    // Added to by Room and given openings by CutOpening. EmitWalls sorts a copy, so indices in
    // here stay valid.
    std::vector<Run> runs_;
    // In the order written; Run::owner is an index into it, so it must not be reordered before
    // EmitWalls is done.
    std::vector<Part> rooms_;
};

// Initialised at program start, which hands the function below to the scene loader without a call
// from elsewhere. It works only if this source file is linked into the program.
const bool kRegistered = (SetBuildingExpander(&ExpandBuilding), true);

}  // namespace

// On success error is left untouched; on failure it is set and the result is null, never a
// half-built scene. The text reads like "rooms/Hall: x: missing (write [from, to])". Exceptions
// other than the two kinds caught here pass through to the caller.
json ExpandBuilding(const json& building, std::string& error) {
    (void)kRegistered;
    try {
        Builder b;
        return b.Expand(building);
    } catch (const BuildError& e) {
        error = (e.where.empty() ? std::string() : e.where) + ": " + e.what;
        return nullptr;
    } catch (const json::exception& e) {
        // Errors from the JSON library carry no building path, so the text starts with the same ":
        // " as an error with an empty path.
        error = std::string(": ") + e.what();
        return nullptr;
    }
}

}  // namespace nw::level
