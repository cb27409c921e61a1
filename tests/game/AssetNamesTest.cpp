// A scene that names a sound, mesh, clip, animator or texture the game does not
// have is refused at load, naming the object and the field, instead of playing
// silently or drawing nothing.
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class AssetNamesTest : public WorldFixture {};

TEST_F(AssetNamesTest, AnUnknownNameOfEachKindIsRefusedNamingTheObjectAndField) {
    struct Case {
        const char* component;  // on the object "A/B"
        const char* message;    // after "Bad.json: /A/B: "
    };
    const Case cases[] = {
        {R"({"type": "AudioSource", "clip": "DoorCreek"})", "AudioSource.clip: no sound named 'DoorCreek' in audio/"},
        {R"({"type": "MeshRenderer", "mesh": "lampp"})",
         "MeshRenderer.mesh: no mesh named 'lampp' (a built-in shape or a model in meshes/)"},
        {R"({"type": "LegacyAnimation", "clips": ["LeverPull", "LeverPul"]})",
         "LegacyAnimation.clips: item 1: no animation clip named 'LeverPul' in clips/"},
        {R"({"type": "Animator", "controller": "zombi"})", "Animator.controller: no animator named 'zombi' in animators/"},
        {R"({"type": "MeshRenderer", "texture": "plank"})",
         "MeshRenderer: texture: no texture named 'plank' (one of the procedural textures)"},
        {R"({"type": "SpriteRenderer", "texture": "rign"})",
         "SpriteRenderer: texture: no texture named 'rign' (one of the procedural textures)"},
        {R"({"type": "UiImage", "sprite": "arow"})", "UiImage.sprite: no texture named 'arow' (one of the procedural textures)"},
        {R"({"type": "LegacyAnimation", "clips": ["LeverPull"], "defaultClip": "LeverPush"})",
         "LegacyAnimation: defaultClip: no animation clip named 'LeverPush' in clips/"},
        {R"({"type": "ReticleSprite", "_ActiveSprite": "circel"})",
         "ReticleSprite: _ActiveSprite: no texture named 'circel' (one of the procedural textures)"},
        // A name leading out of its folder is no name at all.
        {R"({"type": "Animator", "controller": "../scenes/Gallery"})", "Animator.controller: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string scene =
            std::string(R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [)") + c.component + "]}]}]}";
        const std::string err = LoadError(scene, "Bad");
        const std::string want = std::string("Bad.json: /A/B: ") + c.message;
        EXPECT_EQ(err.substr(0, want.size()), want) << err;
        EXPECT_EQ(world.Find("A"), nullptr) << "nothing of a refused scene stays";
    }
}

TEST_F(AssetNamesTest, NamesTheGameHasLoad) {
    Load(R"({"objects": [{"name": "A", "components": [
        {"type": "AudioSource", "clip": "DoorCreak"}, {"type": "MeshRenderer", "mesh": "table", "texture": "planks"},
        {"type": "LegacyAnimation", "clips": ["LeverPull"]}, {"type": "Animator", "controller": "zombie"}]},
        {"name": "Icon", "components": [{"type": "SpriteRenderer", "texture": "ring"}]}]})");
    EXPECT_NE(world.Find("A"), nullptr);
}

}  // namespace
}  // namespace nw::test
