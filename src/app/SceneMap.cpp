// The plan of a scene seen from above: walkable floor shaded by height, what
// blocks the way in dark, doors, triggers with their stages, items, zombies,
// landing spots and the walkthrough's route, with a legend and a scale bar.
// It casts rays straight down through the loaded scene, so it needs no GPU.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/ContentCheck.h"
#include "autoplay/Walkthrough.h"
#include "enemies/Enemy.h"
#include "world/Interactable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Font.h"
#include "platform/render/ProceduralTexture.h"
#include "settings/Tags.h"
#include "story/Eventer.h"
#include "world/Markers.h"
#include "world/objDoor.h"
#include "world/objItem.h"
#include "world/objPickup.h"
#include "world/objWeapon.h"

namespace nw::app {
namespace {

// Eight-bit colour without alpha; how strongly it covers what lies beneath is passed to
// Canvas2D::Put separately.
struct Rgb {
    std::uint8_t r, g, b;
};

constexpr float kPixel = 0.1f;    // metres a pixel at most
constexpr int kMargin = 30;       // pixels around the plan
constexpr int kLegendWidth = 260; // pixels right of the plan

// A white picture with simple drawing calls in pixel coordinates. Rows count upwards, so a larger
// y is higher in the picture, which is why world z maps to y without a sign change and the legend
// starts at a large y. Every call ends in Put, which clips, so callers may pass positions outside
// the picture.
class Canvas2D {
public:
    Canvas2D(int w, int h) {
        img.width = w;
        img.height = h;
        // Filling with 255 gives opaque white. The product stays well inside int: the widest
        // picture is 2400 + 60 + 260 = 2720 pixels and the tallest 2460, about 27 million bytes.
        img.rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
        // Text draws nothing when this pointer is null, so a plan can still be made without its
        // labels.
        font_ = Font::LoadDefault();
    }
    Image img;

    // Blends c over the pixel with opacity a, which must lie in 0..1 to keep the channels within a
    // byte. Trigger orange at 0.25 over white gives (250, 221, 191). Pixels outside the picture
    // are dropped here, and the drawing calls rely on that.
    void Put(int x, int y, Rgb c, float a = 1) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::uint8_t* p = img.Pixel(x, y);
        p[0] = static_cast<std::uint8_t>(p[0] + (c.r - p[0]) * a);
        p[1] = static_cast<std::uint8_t>(p[1] + (c.g - p[1]) * a);
        p[2] = static_cast<std::uint8_t>(p[2] + (c.b - p[2]) * a);
        p[3] = 255;
    }
    // The bounds reach one pixel further than the radius because the casts cut off fractions; the
    // distance test then decides.
    void Disc(float cx, float cy, float r, Rgb c) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Softens the rim: full colour up to half a pixel inside the radius, falling to
                // 0.5 at the radius itself.
                if (d <= r) Put(x, y, c, std::min(1.0f, r - d + 0.5f));
            }
    }
    void Line(float x0, float y0, float x1, float y1, float width, Rgb c) {
        // At least 1, so that a line whose ends coincide divides by no zero and still leaves a
        // dot.
        const float len = std::max(1.0f, std::hypot(x1 - x0, y1 - y0));
        // Stamps discs half a pixel apart, close enough to leave no gaps, with round ends that
        // stick out by half the width.
        for (float t = 0; t <= len; t += 0.5f) Disc(x0 + (x1 - x0) * t / len, y0 + (y1 - y0) * t / len, width / 2, c);
    }
    // The corners may come in any order, and both end pixels are included: -4 to +4 around a whole
    // pixel covers 9. Each pixel is blended once, so a translucent fill stays even.
    void Rect(float x0, float y0, float x1, float y1, Rgb c, float a) {
        for (int y = static_cast<int>(std::min(y0, y1)); y <= static_cast<int>(std::max(y0, y1)); ++y)
            for (int x = static_cast<int>(std::min(x0, x1)); x <= static_cast<int>(std::max(x0, x1)); ++x) Put(x, y, c, a);
    }
    void Frame(float x0, float y0, float x1, float y1, float w, Rgb c) {
        Line(x0, y0, x1, y0, w, c);
        Line(x1, y0, x1, y1, w, c);
        Line(x1, y1, x0, y1, w, c);
        Line(x0, y1, x0, y0, w, c);
    }
    // Text with its left baseline at (x, y); a light halo keeps it readable over the plan.
    void Text(float x, float y, const std::string& s, float size, Rgb c, bool halo = true) {
        if (!font_) return;
        TextBox box;
        box.rect = {x, y, 0, 0};
        box.valign = VAlign::Bottom;
        const TextLayout layout = font_->Layout(s, size, box);
        const auto& atlas = font_->AtlasPixels();
        const int aw = font_->AtlasWidth(), ah = font_->AtlasHeight();
        // The halo of the whole string goes down before its ink; drawn glyph by glyph, the halo of
        // one letter would whiten the edge of the letter before it. Without a halo the loop starts
        // at the ink pass.
        for (int pass = halo ? 0 : 1; pass < 2; ++pass)
            for (const GlyphQuad& q : layout.quads)
                for (int py = static_cast<int>(q.y0); py < static_cast<int>(std::ceil(q.y1)); ++py)
                    for (int px = static_cast<int>(q.x0); px < static_cast<int>(std::ceil(q.x1)); ++px) {
                        // Maps the pixel's centre to its place in the atlas, as a fraction across
                        // the quad. The floor of 1e-3 avoids a division by zero on a quad without
                        // width.
                        const float u = q.u0 + (q.u1 - q.u0) * (px + 0.5f - q.x0) / std::max(1e-3f, q.x1 - q.x0);
                        const float v = q.v0 + (q.v1 - q.v0) * (py + 0.5f - q.y0) / std::max(1e-3f, q.y1 - q.y0);
                        // Takes the nearest atlas texel; the clamp keeps u = 1 from reading one
                        // past the row.
                        const int ax = std::clamp(static_cast<int>(u * aw), 0, aw - 1);
                        const int ay = std::clamp(static_cast<int>(v * ah), 0, ah - 1);
                        // The atlas holds one byte of coverage per texel, turned here into an
                        // opacity.
                        const float cov = atlas[static_cast<std::size_t>(ay * aw + ax)] / 255.0f;
                        if (cov <= 0) continue;
                        if (pass == 0) {
                            // Spreads each covered pixel over its eight neighbours as well, so the
                            // white reaches one pixel beyond the letter.
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx) Put(px + dx, py + dy, {255, 255, 255}, cov * 0.8f);
                        } else {
                            Put(px, py, c, cov);
                        }
                    }
    }

private:
    std::shared_ptr<Font> font_;
};

std::string Metres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(v));
    return buf;
}

// Runs from (120, 170, 200) at 0 to (240, 220, 110) at 1. The clamp keeps the casts below within a
// byte.
Rgb HeightColour(float t) {  // 0 low .. 1 high: blue-green to sand
    t = std::clamp(t, 0.0f, 1.0f);
    return {static_cast<std::uint8_t>(120 + 120 * t), static_cast<std::uint8_t>(170 + 50 * t),
            static_cast<std::uint8_t>(200 - 90 * t)};
}

// The drawing functions and DrawLegend share these constants, so a colour changed here stays right
// in the legend.
constexpr Rgb kWall{55, 55, 60}, kOffMesh{190, 190, 190}, kDoor{150, 90, 30}, kOpen{40, 160, 60},
    kLocked{200, 30, 30}, kTrigger{235, 120, 0}, kItem{30, 90, 220}, kZombie{170, 0, 120}, kLanding{0, 150, 150},
    kRoute{220, 0, 0}, kInk{20, 20, 20};

}  // namespace

namespace {

// The plan's frame: its extent in the world and its pixels.
struct Plan {
    // The extent, with a metre added on each side in x and z but none in y. ClassifyColumn takes
    // the start and reach of its rays from the heights.
    Vec3 lo, hi;
    // planW and planH leave out the margins; height is that of the whole picture, margins
    // included.
    int planW = 0, planH = 0, height = 0;
    float px = 0, pz = 0;  // metres a pixel, after clamping
    // Heights of the walkable floor, starting inverted so that the first one found sets both.
    // DrawFloors fills them in and DrawLegend reads them, so the floors must be drawn first.
    float floorLo = 1e9f, floorHi = -1e9f;
    // World x to the right, world z up the image.
    float X(float wx) const { return kMargin + (wx - lo.x) / px; }
    float Y(float wz) const { return kMargin + (wz - lo.z) / pz; }
};

// Lists the scene depth first, each parent before its children. The pointers are borrowed from the
// world, so the list holds only as long as no object is destroyed; RunSceneMap steps the world
// before building it and not after.
std::vector<SceneObject*> AllObjects(World& world) {
    std::vector<SceneObject*> all;
    std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
        all.push_back(o);
        for (SceneObject* c : o->Children()) visit(c);
    };
    for (SceneObject* r : world.Roots()) visit(r);
    return all;
}

// The plan's extent: the level geometry, else every object.
Plan PlanFor(NavMeshSystem* navSystem, const std::vector<SceneObject*>& all) {
    Plan plan;
    // Starts inside out: while lo.x is above hi.x no point has been added, which is what the two
    // fallbacks below test.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    auto grow = [&](Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    if (navSystem)
        for (const Vec3& v : navSystem->CollectInput().vertices) grow(v);
    if (lo.x > hi.x)
        for (SceneObject* o : all) grow(o->transform.Position());
    // A scene with nothing in it still gets a plan, 2 m by 2 m around the origin and 100 pixels
    // wide, so that nothing later divides by a zero extent.
    if (lo.x > hi.x) grow({0, 0, 0});
    plan.lo = lo - Vec3{1, 0, 1};
    plan.hi = hi + Vec3{1, 0, 1};
    // About 900 pixels on the longer side, but no finer than 2 cm nor coarser than 10 cm.
    const float pixel = std::clamp(std::max(plan.hi.x - plan.lo.x, plan.hi.z - plan.lo.z) / 900.0f, 0.02f, kPixel);
    // Each side is clamped by itself, so the pixel size picked above is not always the final one.
    // A side of 45 m at 0.05 m a pixel takes about 900 pixels; one of 300 m at 0.1 would take 3000
    // and is cut to 2400.
    plan.planW = std::clamp(static_cast<int>((plan.hi.x - plan.lo.x) / pixel), 50, 2400);
    plan.planH = std::clamp(static_cast<int>((plan.hi.z - plan.lo.z) / pixel), 50, 2400);
    // Measured again from the clamped size, so the plan spans its extent exactly: 300 m on 2400
    // pixels is 0.125 m a pixel. px and pz can differ, so convert each axis with its own.
    plan.px = (plan.hi.x - plan.lo.x) / plan.planW;
    plan.pz = (plan.hi.z - plan.lo.z) / plan.planH;
    // The legend needs the 520 rows even when the plan is flat: its title starts at row 480 and
    // the scale bar's label ends up at row 136, clear of the note at the bottom.
    plan.height = std::max(plan.planH + 2 * kMargin, 520);
    return plan;
}

// A floor point counts as walk mesh when the mesh lies right under it.
bool OnWalkMesh(const NavMesh* nav, Vec3 s, float wx, float wz) {
    // The sample may snap sideways to a mesh edge, so a hit alone is not enough: a mesh point 0.3
    // m to the side is found but refused by the 0.2 m test. Without a mesh no point counts.
    const auto onMesh = nav ? nav->SamplePosition(s, 0.4f) : std::nullopt;
    return onMesh && std::hypot(onMesh->x - wx, onMesh->z - wz) < 0.2f && std::abs(onMesh->y - s.y) < 0.4f;
}

struct Column {
    int kind = 0;  // 0 nothing, 1 walk, 2 off-mesh floor, 3 blocked
    // Height of the walkable floor for kind 1, of the lowest surface for kinds 2 and 3, and NaN
    // where the rays met no surface.
    float height = NAN;
};

// What stands at one point of the plan, from the top down.
Column ClassifyColumn(World& world, const NavMesh* nav, const Plan& plan, float wx, float wz) {
    // Starts 5 m above the highest point, so the first ray begins outside the level geometry.
    const float top = plan.hi.y + 5;
    // The surfaces under this point, from the top, one cast at a time (a cast
    // that starts inside a box passes out of it).
    std::vector<Vec3> surfaces;
    Vec3 from{wx, top, wz};
    // At most 12 hits, counting undersides and walls too, which bounds the work for each pixel.
    for (int n = 0; n < 12; ++n) {
        const auto hit = Physics::Raycast(world, from, {0, -1, 0}, from.y - plan.lo.y + 5);
        if (!hit) break;
        // Keeps faces less than 60 degrees from level, since the cosine of 60 is 0.5. The list
        // runs from the top down, so back() is the lowest surface.
        if (hit->normal.y > 0.5f) surfaces.push_back(hit->point);
        // Goes on 2 cm below the hit, so that the next ray does not meet the same surface again.
        from = hit->point - Vec3{0, 0.02f, 0};
    }
    // Assumes floor off the mesh until a test below says otherwise; a column without surfaces
    // stays at 0, which also keeps the later back() calls off an empty list.
    Column col{surfaces.empty() ? 0 : 2, surfaces.empty() ? NAN : surfaces.back().y};
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {  // the lowest floor with headroom
        const Vec3& s = *it;
        // A surface with something within about 1.6 m above it is passed over for the next one up.
        if (Physics::Raycast(world, s + Vec3{0, 0.05f, 0}, {0, 1, 0}, 1.6f)) continue;
        if (OnWalkMesh(nav, s, wx, wz)) col = {1, s.y};
        // Stops at the first floor with headroom, on the mesh or not, so an upper storey is not
        // drawn over the one below.
        break;
    }
    // Stairs: the floor under a solid step is buried in it, and the step's top is the
    // floor there (not the top of a wall: that is a storey higher).
    if (col.kind != 1)
        for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
            const Vec3& s = *it;
            if (s.y - surfaces.back().y > 2.8f) break;
            // The upward ray of the first pass leaves a solid it starts in without a hit, so a
            // floor buried in a step seemed to have headroom. A small sphere just above the
            // surface does notice the solid, and the search moves up to the step's top.
            if (Physics::CheckSphere(world, s + Vec3{0, 0.1f, 0}, 0.04f, kDefaultRaycastLayers)) continue;
            if (Physics::Raycast(world, s + Vec3{0, 0.05f, 0}, {0, 1, 0}, 1.6f)) break;
            if (OnWalkMesh(nav, s, wx, wz)) col = {1, s.y};
            break;
        }
    // Not walkable: a wall or furniture when something solid stands at body height.
    if (col.kind == 2 && Physics::CheckSphere(world, surfaces.back() + Vec3{0, 1.0f, 0}, 0.04f, kDefaultRaycastLayers))
        col.kind = 3;
    // Catches what the test at 1 m misses, such as a table top 0.75 m above the floor: a surface
    // 0.3 to 2 m above the lowest one marks the column as blocked.
    if (col.kind == 2)
        for (const Vec3& s : surfaces)
            if (s.y - surfaces.back().y > 0.3f && s.y - surfaces.back().y < 2.0f) col.kind = 3;
    return col;
}

// Floors, walls and furniture, column by column, shaded by height.
void DrawFloors(World& world, const NavMesh* nav, Plan& plan, Canvas2D& c) {
    const int planW = plan.planW, planH = plan.planH;
    // The columns are classified first and coloured in a second pass, because the shade needs the
    // full height range and the step lines need the neighbours.
    std::vector<Column> cells(static_cast<std::size_t>(planW * planH));
    for (int j = 0; j < planH; ++j)
        for (int i = 0; i < planW; ++i) {
            // World position of the pixel's centre; it must remain the inverse of Plan::X and
            // Plan::Y, or the marks drawn later would slide off the floors.
            const float wx = plan.lo.x + (i + 0.5f) * plan.px, wz = plan.lo.z + (j + 0.5f) * plan.pz;
            const Column col = ClassifyColumn(world, nav, plan, wx, wz);
            cells[static_cast<std::size_t>(j * planW + i)] = col;
            if (col.kind == 1) plan.floorLo = std::min(plan.floorLo, col.height), plan.floorHi = std::max(plan.floorHi, col.height);
        }
    // At least half a metre, so that a level floor causes no division by zero and a few
    // centimetres do not run through the whole colour scale. DrawLegend repeats this formula for
    // its labels; change both together.
    const float span = std::max(0.5f, plan.floorHi - plan.floorLo);
    for (int j = 0; j < planH; ++j)
        for (int i = 0; i < planW; ++i) {
            const int k = cells[static_cast<std::size_t>(j * planW + i)].kind;
            const float h = cells[static_cast<std::size_t>(j * planW + i)].height;
            Rgb col = k == 1 ? HeightColour((h - plan.floorLo) / span) : k == 2 ? kOffMesh : k == 3 ? kWall : Rgb{250, 250, 250};
            // A step in the floor shows as a thin line.
            if (k == 1 && i > 0 && j > 0) {
                const float l = cells[static_cast<std::size_t>(j * planW + i - 1)].height;
                const float d = cells[static_cast<std::size_t>((j - 1) * planW + i)].height;
                // Compares with the left and the lower neighbour, so a step is darkened on one
                // side only. A difference above 12 cm counts; a neighbour without a surface has
                // NaN and is left out.
                if ((!std::isnan(l) && std::abs(l - h) > 0.12f) || (!std::isnan(d) && std::abs(d - h) > 0.12f))
                    col = {static_cast<std::uint8_t>(col.r * 0.7f), static_cast<std::uint8_t>(col.g * 0.7f),
                           static_cast<std::uint8_t>(col.b * 0.7f)};
            }
            c.Put(kMargin + i, kMargin + j, col);
        }
}

// The walkthrough's route from the player's start; returns the goals' marks.
std::vector<std::pair<Vec3, int>> DrawRoute(World& world, const NavMesh* nav, const std::string& scene,
                                            const SceneObject* player, const Plan& plan, Canvas2D& c) {
    std::vector<std::pair<Vec3, int>> marks;
    Walkthrough w;
    const std::filesystem::path walk = std::filesystem::path(NW_CONTENT_DIR) / "walkthroughs" / (scene + ".txt");
    // LoadFile returns the error text, empty on success. Without a player, a walkthrough file or a
    // readable one, the plan is simply drawn without a route.
    if (!player || !std::filesystem::exists(walk) || !w.LoadFile(walk.string()).empty()) return marks;
    Vec3 from = player->transform.Position();
    int n = 0;
    for (const Goal& g : w.Goals()) {
        // Counts goals that are not drawn as well, so a mark's number is the goal's place in the
        // walkthrough: if the second of three goals is of another kind, the marks read 1 and 3.
        ++n;
        if (g.kind == GoalKind::Scene) break;  // the rest is played in another scene
        if (g.kind != GoalKind::GoTo && g.kind != GoalKind::Act && g.kind != GoalKind::Look) continue;
        Vec3 to;
        // A goal's own point wins over its object's position; a goal with neither to be found gets
        // no mark.
        if (g.point) to = *g.point;
        else if (const SceneObject* o = FindAnyObject(world, g.object)) to = o->transform.Position();
        else continue;
        if (g.kind == GoalKind::GoTo) {
            // The straight line stands in when there is no mesh, an end is too far from it or no
            // path is found.
            std::vector<Vec3> corners{from, to};
            if (nav) {
                const auto a = nav->SamplePosition(from, 2.5f);
                const auto b = nav->SamplePosition(to, 3.0f);
                if (a && b) {
                    const NavPath path = nav->FindPath(*a, *b);
                    // A path that is not complete is drawn too, as far as its corners go; only an
                    // invalid one is refused.
                    if (path.status != NavPathStatus::Invalid && !path.corners.empty()) corners = path.corners;
                }
            }
            for (std::size_t k = 1; k < corners.size(); ++k)
                c.Line(plan.X(corners[k - 1].x), plan.Y(corners[k - 1].z), plan.X(corners[k].x), plan.Y(corners[k].z), 2.5f,
                       kRoute);
            // Only walking moves the start of the next leg; looks and acts are drawn as thin lines
            // from the last place walked to.
            from = to;
        } else {
            c.Line(plan.X(from.x), plan.Y(from.z), plan.X(to.x), plan.Y(to.z), 1, {220, 120, 120});  // a look or an act
        }
        marks.emplace_back(to, n);
    }
    return marks;
}

// Triggers: their volumes, and the stage they wait for.
void DrawTriggers(const std::vector<SceneObject*>& all, const Plan& plan, Canvas2D& c) {
    const float labelSize = 13;
    for (SceneObject* o : all) {
        const Eventer* e = o->GetComponent<Eventer>();
        if (!e) continue;
        const Vec3 p = o->transform.Position();
        for (const EventerCollision* v : o->GetComponentsInChildren<EventerCollision>(true))
            if (const auto* box = v->Object()->GetComponent<BoxCollider>()) {
                const Vec3 s = box->size * 0.5f;
                // Two opposite corners of the box's footprint go through the transform, so its
                // place, scale and quarter turns carry over. A turn may swap the corners, which
                // Rect and Frame accept.
                const Vec3 a = v->Object()->transform.TransformPoint(box->center - Vec3{s.x, 0, s.z});
                const Vec3 b = v->Object()->transform.TransformPoint(box->center + Vec3{s.x, 0, s.z});
                c.Rect(plan.X(a.x), plan.Y(a.z), plan.X(b.x), plan.Y(b.z), kTrigger, 0.25f);
                c.Frame(plan.X(a.x), plan.Y(a.z), plan.X(b.x), plan.Y(b.z), 2, kTrigger);
            }
        for (const EventerRaycast* g : o->GetComponentsInChildren<EventerRaycast>(true)) {
            const Vec3 q = g->Object()->transform.Position();
            c.Disc(plan.X(q.x), plan.Y(q.z), 4, kTrigger);
        }
        // A trigger for stage 3 reads T3, or T3>4 when it also moves the story on; T* marks one
        // whose stage is 0 or less.
        std::string label = e->atStage > 0 ? "T" + std::to_string(e->atStage) : "T*";
        if (e->goToNextStage && e->atStage > 0) label += ">" + std::to_string(e->atStage + 1);
        c.Disc(plan.X(p.x), plan.Y(p.z), 3, kTrigger);
        c.Text(plan.X(p.x) + 5, plan.Y(p.z) + 4, label, labelSize, kTrigger);
    }
}

// Doors (the leaf as it stands, coloured by its state), items, markers and zombies.
void DrawThings(const std::vector<SceneObject*>& all, const Plan& plan, Canvas2D& c) {
    for (SceneObject* o : all) {
        const objDoor* d = o->GetComponent<objDoor>();
        if (!d) continue;
        const Interactable* lock = o->GetComponent<Interactable>();
        // Counts as locked when the flag is set, when an item is needed or when a stage above 0 is
        // set, even if the door's own status says otherwise.
        const bool locked = lock && (lock->locked || !lock->itemName.empty() || lock->stageNumber > 0);
        const Vec3 hinge = o->transform.Position();
        // The door's origin is drawn as its hinge and the leaf as 0.9 m along its local x, so an
        // opened leaf shows at its real angle.
        const Vec3 tip = o->transform.TransformPoint({0.9f, 0, 0});
        // Locked wins over open, so the state of a door with a lock shows only in the angle of its
        // leaf.
        const Rgb col = locked ? kLocked : d->doorStatus != 0 ? kOpen : kDoor;
        c.Line(plan.X(hinge.x), plan.Y(hinge.z), plan.X(tip.x), plan.Y(tip.z), 5, col);
        c.Disc(plan.X(hinge.x), plan.Y(hinge.z), 4, kInk);
        if (lock && !lock->itemName.empty())
            c.Text(plan.X(tip.x) + 4, plan.Y(tip.z) + 4, "key: " + lock->itemName, 11, kLocked);
    }
    // Items and the gun, ammunition, stage markers.
    for (SceneObject* o : all) {
        const bool item = o->GetComponent<objItem>() || o->GetComponent<objWeapon>() || o->GetComponent<objAmmo>();
        const bool marker = o->GetComponent<objStage>() != nullptr;
        if (!item && !marker) continue;
        const Vec3 p = o->transform.Position();
        c.Rect(plan.X(p.x) - 4, plan.Y(p.z) - 4, plan.X(p.x) + 4, plan.Y(p.z) + 4, marker ? kTrigger : kItem, 1);
        c.Text(plan.X(p.x) + 6, plan.Y(p.z) - 10, o->Name(), 11, marker ? kTrigger : kItem);
    }
    auto isZombie = [](const SceneObject* o) { return o->CompareTag(tags::Enemy) || o->GetComponent<Enemy>(); };
    for (SceneObject* o : all) {
        // An object whose direct parent already counts as a zombie is skipped, so a tagged body
        // part does not add a second Z.
        if (!isZombie(o) || (o->Parent() && isZombie(o->Parent()))) continue;
        const Vec3 p = o->transform.Position();
        c.Disc(plan.X(p.x), plan.Y(p.z), 6, kZombie);
        c.Text(plan.X(p.x) + 7, plan.Y(p.z) + 6, "Z", 13, kZombie);
    }
}

// Landing spots of the stage scripts (those the content contract fixes), the goals and the start.
void DrawMarks(const std::string& scene, const std::vector<std::pair<Vec3, int>>& marks, const SceneObject* player,
               const Plan& plan, Canvas2D& c) {
    struct Spot {
        const char* scene;
        Vec3 at;
        const char* label;
    };
    // Fixed world positions, not read from the scene, so they must follow the stage scripts by
    // hand. Only x and z are used for drawing.
    const Spot spots[] = {{"Level_1", {-16.16f, -10.344f, -66.2f}, "stage 2 landing"},
                          {"Level_1", {-16.1f, -24.76f, -107.3f}, "stage 3 landing"}};
    for (const Spot& s : spots) {
        if (s.scene != scene) continue;
        c.Disc(plan.X(s.at.x), plan.Y(s.at.z), 7, kLanding);
        c.Disc(plan.X(s.at.x), plan.Y(s.at.z), 3, {255, 255, 255});
        c.Text(plan.X(s.at.x) + 9, plan.Y(s.at.z) - 4, s.label, 12, kLanding);
    }
    for (const auto& [p, number] : marks) {
        c.Disc(plan.X(p.x), plan.Y(p.z), 8, kRoute);
        // Shifts the number left to centre it on its disc, further for two digits. The red disc is
        // background enough, so there is no halo.
        c.Text(plan.X(p.x) - (number >= 10 ? 7 : 4), plan.Y(p.z) - 4, std::to_string(number), 11, {255, 255, 255}, false);
    }
    // Comes after the goals, so the start stays visible when a goal lies on the same spot.
    if (player) {
        const Vec3 p = player->transform.Position();
        c.Disc(plan.X(p.x), plan.Y(p.z), 7, kInk);
        c.Text(plan.X(p.x) + 9, plan.Y(p.z) - 4, "start", 12, kInk);
    }
}

// Legend and scale.
void DrawLegend(const std::string& scene, const Plan& plan, Canvas2D& c) {
    const float span = std::max(0.5f, plan.floorHi - plan.floorLo);
    const float lx = static_cast<float>(plan.planW + 2 * kMargin);
    // Begins near the top and works down, since rows count upwards.
    float ly = static_cast<float>(plan.height - kMargin - 10);
    c.Text(lx, ly, scene, 20, kInk, false);
    ly -= 30;
    // Draws one row and moves ly down by 22 for the next. Shape 0 is a filled box, 1 a thick line
    // and 2 a disc, like the marks on the plan.
    auto entry = [&](Rgb col, const std::string& text, int shape) {
        if (shape == 0) c.Rect(lx, ly - 2, lx + 18, ly + 12, col, 1);
        if (shape == 1) c.Line(lx, ly + 5, lx + 18, ly + 5, 5, col);
        if (shape == 2) c.Disc(lx + 9, ly + 5, 6, col);
        c.Text(lx + 26, ly, text, 13, kInk, false);
        ly -= 22;
    };
    entry(HeightColour(0), "walk mesh, low (" + Metres(plan.floorLo) + ")", 0);
    entry(HeightColour(1), "walk mesh, high (" + Metres(plan.floorLo + span) + ")", 0);
    entry(kOffMesh, "floor off the walk mesh", 0);
    entry(kWall, "wall, furniture", 0);
    entry(kDoor, "door, closed", 1);
    entry(kOpen, "door, open", 1);
    entry(kLocked, "door, locked", 1);
    entry(kTrigger, "trigger T<stage>[>next]", 0);
    entry(kItem, "item, gun, ammunition", 0);
    entry(kZombie, "zombie", 2);
    entry(kLanding, "landing spot", 2);
    entry(kRoute, "walkthrough goal N", 2);
    entry(kInk, "player start", 2);
    ly -= 10;
    // The bar lies along x, so it is measured with px and not pz.
    const float tenMetres = 10 / plan.px;
    // Ten metres are used when they take less than 220 pixels: at 0.05 m a pixel they take 200. At
    // 0.02 they would take 500, so the bar stands for 5 m and takes 250, still inside the legend.
    const float bar = tenMetres < kLegendWidth - 40 ? tenMetres : 5 / plan.px;
    c.Rect(lx, ly, lx + bar, ly + 6, kInk, 1);
    c.Text(lx, ly - 18, tenMetres < kLegendWidth - 40 ? "10 m" : "5 m", 13, kInk, false);
    c.Text(lx, static_cast<float>(kMargin) - 20, "north (+z) is up", 11, kInk, false);
}

}  // namespace

// Loads the scene without a window and writes its plan as a PNG. Returns 0 on success, 1 when the
// scene does not load and 2 when the picture cannot be written; the reason goes to err.
int RunSceneMap(const std::string& scene, const std::string& outFile, std::ostream& out, std::ostream& err,
                const std::string& contentDir) {
    // Swallows log lines while this object lives, so that the caller gets just the messages
    // written to out and err.
    ScopedLogSink quiet([](std::string_view) {});
    World world({.contentDir = contentDir, .headless = true});
    if (std::string e = world.LoadSceneNow(scene); !e.empty()) {
        err << e << "\n";
        return 1;
    }
    // One frame runs before anything is read, so the plan shows the scene as it stands after that
    // frame.
    world.Step(1.0f / 60.0f);
    NavMeshSystem* navSystem = world.GetSystem<NavMeshSystem>();
    const NavMesh* nav = navSystem ? navSystem->Mesh() : nullptr;
    const std::vector<SceneObject*> all = AllObjects(world);
    Plan plan = PlanFor(navSystem, all);
    Canvas2D c(plan.planW + 2 * kMargin + kLegendWidth, plan.height);

    // The floors go first, as they paint every plan pixel opaquely and would cover any mark, and
    // as they set the height range for the legend. The route precedes DrawMarks, which puts its
    // numbers on top.
    DrawFloors(world, nav, plan, c);
    const SceneObject* player = world.FindWithTag(tags::Playr);
    const auto marks = DrawRoute(world, nav, scene, player, plan, c);
    DrawTriggers(all, plan, c);
    DrawThings(all, plan, c);
    DrawMarks(scene, marks, player, plan, c);
    DrawLegend(scene, plan, c);

    if (std::string why; !WritePng(outFile, c.img, &why)) {
        err << "map: cannot write " << outFile << ": " << why << "\n";
        return 2;
    }
    out << scene << ": plan written to " << outFile << " (" << c.img.width << "x" << c.img.height << ")\n";
    return 0;
}

}  // namespace nw::app
