#pragma once
// The frame description the renderer draws: everything one frame shows, as
// plain values. The scene layer fills one of these per frame; the renderer keeps
// no per-object state besides meshes and textures.
//
// Units: metres and degrees in the world; canvas pixels (origin bottom-left,
// y up, like the mouse position of the input facade) for screen-space UI.
// Colours are given as they look on screen (sRGB); lighting happens in linear space.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

// A mesh owned by the renderer, a handle into its slot table. The generation
// makes a handle to a destroyed mesh detectably stale instead of silently
// drawing whatever reused its slot.
struct MeshId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no mesh
    bool Valid() const { return generation != 0; }
    constexpr bool operator==(const MeshId&) const = default;
};

struct CameraView {
    Vec3 position;
    Quat rotation;              // the camera looks along its +z
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.05f;     // metres
    float farClip = 100.0f;     // metres
    Color background{0.005f, 0.005f, 0.007f, 1.0f};
};

enum class BlendMode {
    Opaque,    // an Opaque item whose colour alpha is below 1 is drawn blended (fades)
    Alpha,
    Additive,  // glows, beams, muzzle flashes
};

struct Material {
    Color color = Color::White();  // alpha below 1 fades the object out
    // A procedural texture ("noise", "checker", "planks", "tiles", "concrete", ...)
    // or one registered with Renderer::CreateTexture; empty draws plain colour.
    std::string texture;
    // Box-projected textures (the default) repeat this often per metre of the
    // scaled object, so a long wall does not stretch its planks; with meshUV the
    // mesh's own coordinates are multiplied by it instead.
    float textureScale = 1.0f;
    bool meshUV = false;
    Color emission = Color::Black();  // added after lighting; a lamp bulb glows in the dark
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;     // colour × texture lit evenly from the eye (look-at mode)
    float specular = 0.15f; // 0 matte to 1 glossy
    // How polished the surface is (0 mirror-like .. 1 matte: a wider, dimmer
    // highlight); below 0, the texture's own roughness map, or the old fixed
    // highlight of `specular` where it has none.
    float roughness = -1.0f;
    float relief = 1.0f;    // depth of the texture's normal map, 0 flat
    bool doubleSided = false;
};

struct SkinnedMeshData;

struct DrawItem {
    MeshId mesh;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    Material material;
    // Opaque items throw shadows from shadowed lights; the player's hands and gun
    // (or anything that would darken the view from inside the flashlight) do not.
    bool castShadows = true;
    // A skinned body (SkinnedMesh.h) instead of `mesh`: its level of detail and
    // its joints' matrices in RenderFrame::jointMatrices.
    const SkinnedMeshData* skin = nullptr;
    int skinLod = 0;
    int firstJoint = 0;
    int jointCount = 0;
};

struct PointLight {
    Vec3 position;
    Color color = Color::White();
    float range = 8.0f;      // metres; nothing is lit beyond it
    float intensity = 1.0f;  // a flickering lamp changes this every frame
    float halo = 0.2f;       // glow of the lamp in the foggy air, 0 for none
};

struct SpotLight {
    Vec3 position;
    Vec3 direction = Vec3::Forward();
    Color color = Color::White();
    float angle = 40.0f;     // full cone angle, degrees
    float range = 18.0f;     // metres
    float intensity = 3.0f;
    // How strongly the beam shows in the air (0 none, 1 a thick, dusty beam).
    float haze = 0.35f;
};

struct Lights {
    Color ambient{0.045f, 0.045f, 0.055f, 1.0f};
    float ambientIntensity = 1.0f;
    std::vector<PointLight> points;  // the nearest 16 to the camera are used
    std::vector<SpotLight> spots;    // the first 4 are used
};

struct Fog {
    enum class Mode { Off, Linear, Exponential, ExponentialSquared };
    Mode mode = Mode::Linear;
    Color color{0.01f, 0.01f, 0.012f, 1.0f};
    float start = 2.0f;      // metres (linear)
    float end = 22.0f;       // metres (linear)
    float density = 0.08f;   // per metre (exponential modes)
};

// A textured quad in the world: the reticle, hint icons, pulsing rings.
struct Sprite {
    Vec3 position;
    Quat rotation;        // used when not a billboard: the quad faces along -z of this rotation
    Vec2 size{0.5f, 0.5f};  // metres
    Color color = Color::White();
    std::string texture = "circle";
    bool billboard = true;  // always faces the camera
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = true;  // false draws over the world (a reticle never hides in a wall)
    bool fog = true;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Text standing in the world: ammunition counter, world-space menu labels.
struct WorldText {
    std::string text;  // UTF-8; '\n' breaks lines
    Vec3 position;     // the anchor the alignment refers to
    Quat rotation;     // reading direction is +x, up is +y; seen from -z like a quad
    float size = 0.1f; // metres per em
    Color color = Color::White();
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool billboard = false;
    bool depthTest = true;
    bool fog = true;
};

// A burst of sparks computed from its age alone, so a frame description can
// carry it without the renderer keeping particle state (muzzle flash, hit puffs).
struct ParticleBurst {
    Vec3 origin;
    Vec3 direction = Vec3::Forward();
    float spread = 25.0f;     // half-angle of the cone the sparks fly in, degrees
    float speed = 4.0f;       // metres per second at launch
    float age = 0.0f;         // seconds since the burst
    float lifetime = 0.12f;   // seconds; nothing is drawn after it
    int count = 12;
    float size = 0.06f;       // metres
    Color color{1.0f, 0.75f, 0.35f, 1.0f};
    std::uint32_t seed = 1;
    float flash = 0.25f;      // size of the central flash in metres, 0 for none
};

// The sparks of a burst at its age, as additive billboards (empty once it has
// burnt out); the same burst always gives the same sparks.
void ExpandParticleBurst(const ParticleBurst& burst, std::vector<Sprite>& out);

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // canvas pixels, (x, y) the bottom-left corner
    constexpr bool operator==(const UiRect&) const = default;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// A screen-space element; drawn in list order, later ones on top.
struct UiElement {
    enum class Kind { Rect, Image, Text };
    Kind kind = Kind::Rect;
    UiRect rect;
    Color color = Color::White();
    std::string texture;  // Image: texture name ("circle", "ring", a registered image, ...)
    std::string text;     // Text
    float fontSize = 24;  // canvas pixels per em
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;    // break lines at the rect's width

    static UiElement MakeRect(UiRect r, Color c);
    static UiElement MakeImage(UiRect r, std::string textureName, Color c = Color::White());
    static UiElement MakeText(UiRect r, std::string s, float size, Color c, HAlign h = HAlign::Center,
                              VAlign v = VAlign::Middle);
};

// A button as the player sees it: a filled panel, a thin lighter frame and its label.
void AppendButton(std::vector<UiElement>& out, UiRect rect, const std::string& label, float fontSize,
                  Color fill = Color(0.08f, 0.08f, 0.09f, 0.85f), Color textColor = Color(0.85f, 0.85f, 0.8f, 1.0f));

// The screen post-processing effect: a vignette and a little film grain.
// Distances are from the screen centre, measured in half screen heights (the
// middle of the top edge is at 1, a 16:9 corner at about 2.04). Nothing is darkened
// inside the inner radius; the darkening is full at inner + expansion.
struct PostEffect {
    bool enabled = true;
    float vignetteInnerRadius = 0.75f;
    float vignetteExpansionRadius = 1.6f;
    float vignetteStrength = 0.85f;  // 0 to 1: how dark the full vignette is
    float grain = 0.025f;            // amplitude of the film grain, 0 for none
    float exposure = 1.0f;
    float bloom = 0.0f;              // 0 to 1: glow round what is lit brighter than white (bulbs, the flash)
};

// Side-by-side stereo: the left half shows the left eye, the right half the right eye.
struct Stereo {
    bool enabled = false;
    float eyeSeparation = 0.064f;  // metres between the eyes
};

// The sky drawn behind the scene where nothing else is; off shows the camera's background.
struct Sky {
    bool enabled = false;
    Color horizon{0.05f, 0.06f, 0.1f, 1.0f};
    Color zenith{0.005f, 0.007f, 0.015f, 1.0f};
    Vec3 moonDirection{0.3f, 0.45f, 0.85f};  // towards the moon
    Color moon{0.75f, 0.8f, 0.95f, 1.0f};
    float stars = 0.6f;     // 0 none .. 1
    float clouds = 0.5f;    // 0 none .. 1
    float treeLine = 0.06f; // radians above the horizon, 0 for none
};

// A room as culling sees it (Visibility.h): a world box from below its floor to above its ceiling.
struct CellRoom {
    Vec3 lo, hi;
};

// An opening between two rooms (or a room and the outside, -1): a rectangle by its corners.
struct CellPortal {
    int a = -1, b = -1;
    std::array<Vec3, 4> corners{};
    bool open = true;  // false: a shut door fills it
};

// The rooms and openings of the scene's buildings; empty culls nothing by rooms.
struct Cells {
    std::vector<CellRoom> rooms;
    std::vector<CellPortal> portals;
};

struct RenderFrame {
    CameraView camera;
    std::vector<DrawItem> items;
    // Skinning matrices of the skinned items, 16 floats (column-major) a joint:
    // mesh frame in the bind pose to mesh frame now.
    std::vector<float> jointMatrices;
    Lights lights;
    Fog fog;
    Sky sky;
    Cells cells;
    std::vector<Sprite> sprites;
    std::vector<WorldText> texts;
    std::vector<ParticleBurst> bursts;
    std::vector<UiElement> ui;
    Vec2 canvasSize;  // the UI's reference size in pixels; zero: the window's size
    PostEffect post;
    Stereo stereo;
    bool shadows = true;      // off: every light unshadowed (the low quality level)
    bool lampShadows = true;  // point lamps too, not only spot lights
    float time = 0.0f;  // seconds; animates the grain
};

}  // namespace nw
