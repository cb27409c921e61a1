// Renders a sample room (planks, concrete, a flickering lamp, a flashlight in
// fog, a sprite, 3D text, a button) and writes the last frame as PNG.
//   render_demo --out room.png [--frames 30] [--stereo] [--offscreen]
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace {

using namespace nw;

// Sets the fields every box in the room shares and returns the item by value, so a caller can
// still adjust it before pushing it; the door gets its rotation that way. The scale is the full
// edge length in metres: a floor 0.1 thick centred at y -0.05 has its top at y 0.
DrawItem Box(const Renderer& r, Vec3 pos, Vec3 scale, Color c, const char* texture, float tiles = 1.0f) {
    DrawItem d;
    d.mesh = r.Builtin(BuiltinMesh::Box);
    d.position = pos;
    d.scale = scale;
    d.material.color = c;
    d.material.texture = texture;
    d.material.textureScale = tiles;
    return d;
}

// The defaults put the eye 1.6 m above the floor and inside the room, whose floor runs from z -6
// to z 10. main replaces the position or the angles only when the matching option is given.
struct Viewpoint {
    Vec3 position{0.0f, 1.6f, -4.5f};
    float pitch = 8.0f, yaw = 12.0f;  // degrees; positive pitch looks down
};

// Builds the whole scene afresh for each call. Apart from the renderer's mesh handles, everything
// comes from the arguments: t drives the flicker and the ring's pulse and nothing else moves, so
// equal arguments describe an equal frame.
RenderFrame BuildRoom(const Renderer& r, float t, bool stereo, const Viewpoint& eye) {
    RenderFrame f;
    f.time = t;
    f.camera.position = eye.position;
    f.camera.rotation = Quat::Euler(eye.pitch, eye.yaw, 0.0f);
    f.camera.fieldOfView = 60.0f;
    f.stereo.enabled = stereo;

    const Color wall(0.55f, 0.52f, 0.47f), floorWood(0.5f, 0.36f, 0.24f), grey(0.6f, 0.6f, 0.6f);
    // A long room: 6 m wide, 3 m high, 16 m deep.
    f.items.push_back(Box(r, {0, -0.05f, 2}, {6, 0.1f, 16}, floorWood, "planks", 0.35f));
    // The 0.05 offsets push half of each slab's thickness outwards, leaving the inner faces on
    // round numbers: ceiling at y 3, side walls at x -3 and 3, end wall at z 10.
    f.items.push_back(Box(r, {0, 3.05f, 2}, {6, 0.1f, 16}, grey, "concrete", 0.25f));
    f.items.push_back(Box(r, {-3.05f, 1.5f, 2}, {0.1f, 3, 16}, wall, "wallpaper", 0.5f));
    f.items.push_back(Box(r, {3.05f, 1.5f, 2}, {0.1f, 3, 16}, wall, "wallpaper", 0.5f));
    f.items.push_back(Box(r, {0, 1.5f, 10.05f}, {6, 3, 0.1f}, grey, "concrete", 0.25f));
    // A doorway in a cross wall halfway down.
    f.items.push_back(Box(r, {-2.0f, 1.5f, 4}, {2, 3, 0.2f}, grey, "concrete", 0.25f));
    f.items.push_back(Box(r, {2.0f, 1.5f, 4}, {2, 3, 0.2f}, grey, "concrete", 0.25f));
    // The lintel spans y 2.2 to 3.0. With side pieces that end at x -1 and 1, it leaves an opening
    // 2 m wide and 2.2 m high, the height of the door below.
    f.items.push_back(Box(r, {0, 2.6f, 4}, {2, 0.8f, 0.2f}, grey, "concrete", 0.25f));
    // A door standing ajar.
    DrawItem door = Box(r, {0.55f, 1.1f, 4.45f}, {1.0f, 2.2f, 0.06f}, Color(0.35f, 0.24f, 0.16f), "planks", 1.0f);
    door.rotation = Quat::Euler(0, -70, 0);
    f.items.push_back(door);
    // Furniture.
    f.items.push_back(Box(r, {-1.8f, 0.4f, 0.5f}, {1.4f, 0.8f, 0.7f}, Color(0.4f, 0.3f, 0.22f), "planks", 1.0f));
    f.items.push_back(Box(r, {2.2f, 0.6f, 1.8f}, {0.8f, 1.2f, 0.8f}, Color(0.5f, 0.55f, 0.6f), "metal", 1.0f));
    DrawItem barrel;
    barrel.mesh = r.Builtin(BuiltinMesh::Cylinder);
    barrel.position = {1.9f, 0.45f, -0.8f};
    barrel.scale = {0.6f, 0.45f, 0.6f};
    barrel.material.color = Color(0.35f, 0.4f, 0.3f);
    barrel.material.texture = "metal";
    f.items.push_back(barrel);
    // Centred at 0.81 and 0.02 thick, this slab rests exactly on the table top at y 0.8. Moving
    // the table means moving the slab, the ball and the ring too.
    DrawItem tiles = Box(r, {-1.8f, 0.81f, 0.5f}, {0.5f, 0.02f, 0.5f}, Color(0.8f, 0.8f, 0.75f), "tiles", 2.0f);
    f.items.push_back(tiles);
    DrawItem ball;
    ball.mesh = r.Builtin(BuiltinMesh::Sphere);
    ball.position = {-1.6f, 0.95f, 0.4f};
    ball.scale = {0.25f, 0.25f, 0.25f};
    ball.material.color = Color(0.7f, 0.1f, 0.1f);
    ball.material.specular = 0.8f;
    f.items.push_back(ball);
    // A figure waiting beyond the door, in the fog.
    DrawItem figure;
    figure.mesh = r.Builtin(BuiltinMesh::Capsule);
    figure.position = {-0.4f, 0.9f, 7.5f};
    figure.scale = {0.55f, 0.9f, 0.4f};
    figure.material.color = Color(0.3f, 0.32f, 0.28f);
    f.items.push_back(figure);
    // A half-faded box (a pickup fading out).
    DrawItem ghost = Box(r, {-0.9f, 0.15f, -1.0f}, {0.3f, 0.3f, 0.3f}, Color(0.9f, 0.8f, 0.3f, 0.45f), "checker", 4.0f);
    f.items.push_back(ghost);

    // A bare bulb that flickers.
    const float flicker = 0.75f + 0.25f * std::sin(t * 37.0f) * std::sin(t * 11.0f);
    // The product of the two sines stays within -1 and 1, so flicker runs from 0.5 to 1.0 and the
    // intensity from 1.1 to 2.2. At t = 0 it is 0.75, giving 1.65.
    PointLight lamp;
    lamp.position = {-1.2f, 2.6f, 1.2f};
    lamp.color = Color(1.0f, 0.78f, 0.5f);
    lamp.range = 7.0f;
    lamp.intensity = 2.2f * flicker;
    lamp.halo = 0.35f;
    f.lights.points.push_back(lamp);
    DrawItem bulb;
    bulb.mesh = r.Builtin(BuiltinMesh::Sphere);
    bulb.position = lamp.position;
    bulb.scale = {0.08f, 0.08f, 0.08f};
    bulb.material.color = Color(1, 0.9f, 0.7f);
    // Uses the lamp's own flicker factor, so the visible bulb and the light it casts brighten and
    // dim together.
    bulb.material.emission = Color(1.0f, 0.85f, 0.6f) * flicker;
    f.items.push_back(bulb);
    // Stands past the cross wall near the figure, with a steady intensity, so the space beyond the
    // doorway does not flicker with the lamp.
    PointLight far;
    far.position = {0.5f, 2.5f, 8.0f};
    far.color = Color(0.55f, 0.65f, 1.0f);
    far.range = 6.0f;
    far.intensity = 0.9f;
    f.lights.points.push_back(far);

    // The flashlight, held low and to the right of the eyes.
    const Mat4 rot = Mat4::Rotation(f.camera.rotation);
    SpotLight torch;
    torch.position = f.camera.position + rot.TransformVector({0.25f, -0.3f, 0.1f});
    // The beam is turned 4 degrees left and 2 degrees up to make up for the torch's offset.
    // Starting 0.25 m to the right, it crosses the line of sight sideways after about 0.25 /
    // tan(4°) = 3.6 m. The same rot turns offset and direction, so the torch follows the view.
    torch.direction = rot.TransformVector(Quat::Euler(-2.0f, -4.0f, 0) * Vec3::Forward());
    torch.color = Color(1.0f, 0.96f, 0.88f);
    torch.angle = 38.0f;
    torch.range = 16.0f;
    torch.intensity = 3.0f;
    torch.haze = 0.4f;
    f.lights.spots.push_back(torch);

    f.fog.mode = Fog::Mode::Exponential;
    f.fog.density = 0.09f;

    // A pulsing hint ring over the table, an ammunition counter on the metal cabinet.
    Sprite ring;
    ring.position = {-1.6f, 1.35f, 0.4f};
    // The side swings between 0.27 and 0.33 m, about once a second.
    ring.size = Vec2(0.3f, 0.3f) * (1.0f + 0.1f * std::sin(t * 6.0f));
    ring.texture = "ring";
    ring.color = Color(0.9f, 0.9f, 0.6f, 0.8f);
    ring.blend = BlendMode::Additive;
    f.sprites.push_back(ring);
    WorldText ammo;
    ammo.text = "12 / 36";
    // The cabinet's front face is at z 1.8 - 0.4 = 1.4; the text sits 1 cm in front so the face
    // does not cover it.
    ammo.position = {2.2f, 0.9f, 1.39f};
    ammo.size = 0.18f;
    ammo.color = Color(0.9f, 0.25f, 0.2f);
    f.texts.push_back(ammo);
    WorldText sign;
    sign.text = "KEEP OUT";
    // Same 1 cm gap: the lintel's near face is at z 3.9.
    sign.position = {0, 2.6f, 3.89f};
    sign.size = 0.25f;
    sign.color = Color(0.85f, 0.85f, 0.8f);
    f.texts.push_back(sign);
    ParticleBurst sparks;
    sparks.origin = {0.9f, 1.2f, 0.2f};
    sparks.direction = {0.2f, 0.3f, 1.0f};
    // A fixed age, not one derived from t, shows the burst at the same moment in every frame.
    sparks.age = 0.04f;
    sparks.count = 16;
    f.bursts.push_back(sparks);

    // Screen space: a reticle, a subtitle and a button.
    f.canvasSize = {1280, 720};
    // Positions here are in the 1280 by 720 canvas, whatever the window size. Half the reticle's
    // 12 units taken from the centre (640, 360) gives 634 and 354.
    f.ui.push_back(UiElement::MakeImage({634, 354, 12, 12}, "reticle", Color(1, 1, 1, 0.7f)));
    f.ui.push_back(UiElement::MakeText({140, 40, 1000, 40}, "Something is moving behind the door...", 26,
                                       Color(0.9f, 0.9f, 0.85f, 0.9f)));
    AppendButton(f.ui, {1060, 640, 180, 48}, "Pause", 24);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a sample room and writes a PNG of it"};
    std::string out = "render_demo.png";
    int frames = 1, width = 1280, height = 720;
    bool stereo = false, offscreen = false;
    std::vector<float> position, look;
    app.add_option("--out", out, "PNG file to write");
    app.add_option("--frames", frames, "frames to render before the screenshot")->check(CLI::Range(1, 100000));
    app.add_option("--width", width, "window width in pixels")->check(CLI::Range(64, 8192));
    app.add_option("--height", height, "window height in pixels")->check(CLI::Range(64, 8192));
    app.add_flag("--stereo", stereo, "side-by-side eye views");
    app.add_flag("--offscreen", offscreen, "render without a visible window");
    app.add_option("--position", position, "eye position x y z in metres")->expected(3);
    app.add_option("--look", look, "pitch and yaw in degrees")->expected(2);
    // Returns from main on a parse error or --help, before any window is opened.
    CLI11_PARSE(app, argc, argv);
    Viewpoint eye;
    // An option left out leaves its vector empty, and the viewpoint keeps its defaults.
    if (position.size() == 3) eye.position = {position[0], position[1], position[2]};
    if (look.size() == 2) {
        eye.pitch = look[0];
        eye.yaw = look[1];
    }

    WindowConfig wc;
    wc.title = "Nightward render demo";
    wc.width = width;
    wc.height = height;
    wc.resizable = false;
    wc.offscreen = offscreen;
    wc.vsync = false;
    auto window = Window::Create(wc);
    if (!window) return 1;
    // Declared after window, so it is destroyed first, while the window it was initialised with
    // still exists.
    Renderer renderer;
    if (!renderer.Init(*window)) return 1;
    Log("render_demo: " + window->VideoDriver() + " video, " + renderer.DeviceName());
    std::vector<WindowEvent> events;
    for (int i = 0; i < frames; ++i) {
        events.clear();
        window->PollEvents(events);
        // Time comes from the frame number, not a clock, so the last picture does not depend on
        // how fast the machine draws. With --frames 30 the last t is 29 / 60, about 0.48 s; the
        // default single frame has t = 0.
        renderer.Render(BuildRoom(renderer, static_cast<float>(i) / 60.0f, stereo, eye));
        window->SwapBuffers();
    }
    const RenderStats& s = renderer.Stats();
    std::printf("draw calls %d, triangles %d, lights %d point %d spot\n", s.drawCalls, s.triangles, s.pointLights,
                s.spotLights);
    // The exit code tells a calling script whether the PNG was written; the statistics are printed
    // either way.
    return renderer.Screenshot(out) ? 0 : 1;
}
