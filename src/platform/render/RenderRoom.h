#pragma once
// A room as the renderer's culling sees it (Visibility.h). Every room of a
// "building" section gets one: its box, and its openings (doorways, windows,
// sides left open, a missing ceiling or floor), each with the way out of the
// room. The render system joins the openings to the rooms beyond them every
// frame, and a doorway counts as shut while a closed door fills it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderHooks.h"

namespace nw {

struct RoomOpening {
    Vec3 center;  // in the room object's owner's space
    Vec3 size;    // a flat box: zero across the wall (or across a floor or ceiling)
    Vec3 out;     // unit axis from the room through the opening
    bool door = false;  // a doorway a door may shut
    bool operator==(const RoomOpening&) const = default;
};

template <>
struct FieldCodec<RoomOpening> {
    static std::string_view TypeName() { return "room opening"; }
    static bool Read(const nlohmann::json& j, RoomOpening& out, LoadContext& ctx, std::string& err) {
        if (!j.is_object()) return err = "expected {\"center\", \"size\", \"out\", \"door\"}", false;
        for (const char* key : {"center", "size", "out"}) {
            if (!j.contains(key)) return err = std::string(key) + ": missing", false;
            Vec3& v = key[0] == 'c' ? out.center : key[0] == 's' ? out.size : out.out;
            if (!FieldCodec<Vec3>::Read(j[key], v, ctx, err)) return err = std::string(key) + ": " + err, false;
        }
        out.door = j.contains("door") && j["door"].is_boolean() && j["door"].get<bool>();
        return true;
    }
    static std::string Text(const RoomOpening& o) {
        return "{" + ToString(o.center) + " " + ToString(o.size) + (o.door ? " door}" : "}");
    }
};

class RenderRoom : public Component {
public:
    Vec3 center;  // of the box from below the floor to above the ceiling, in the owner's space
    Vec3 size;
    std::vector<RoomOpening> openings;
};

// The scene's rooms and openings in world space. An opening leads to the
// smallest room just beyond it (or outside); a doorway is shut when the shut
// leaves lie in its plane and cover it but for a hand's breadth.
Cells GatherCells(World& world, const std::vector<DoorLeaf>& doors);

}  // namespace nw
