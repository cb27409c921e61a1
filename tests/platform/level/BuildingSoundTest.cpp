// What a building's rooms tell the sound: a zone per room with its inner box,
// ceiling and surfaces, and the preset a room may name.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/RoomSound.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// Loads one building of three rooms and reads back the SoundZone on each room's object, then steps
// a frame and asks the AudioSystem which zone holds the listener. The Cellar has stone walls and a
// ceiling, the Crypt borrows a preset by name, and the Yard has no ceiling and one open side. A
// second scene names a preset that does not exist and must be refused.
class BuildingSoundTest : public WorldFixture {};

TEST_F(BuildingSoundTest, EveryRoomIsASoundZoneAndARoomMayNameItsPreset) {
    Load(R"({"objects": [{"name": "Level", "building": {
        "materials": {"stone": {"color": "#555555", "texture": "concrete"}},
        "rooms": [
          {"name": "Cellar", "x": [3, 12], "z": [11, 19], "height": 2.6, "walls": "stone", "floor": "stone"},
          {"name": "Crypt", "x": [12, 16], "z": [11, 19], "sound": "cellar", "doors": [{"wall": "west"}]},
          {"name": "Yard", "x": [-10, 3], "z": [0, 18], "ceiling": false, "open": ["west"]}]}},
        {"name": "Ear", "tag": "MainCamera", "position": [14, 1.6, 15]}]})");
    const SoundZone* cellar = Obj("Level/Cellar")->GetComponent<SoundZone>();
    ASSERT_NE(cellar, nullptr);
    // The room is 9 wide (x 3 to 12) and the wall on either side takes 0.1 of it, which leaves
    // 8.8.
    EXPECT_NEAR(cellar->size.x, 8.8f, 1e-4);  // inside the walls
    EXPECT_NEAR(cellar->size.y, 2.6f, 1e-4);
    EXPECT_NEAR(cellar->center.z, 15.0f, 1e-4);
    // The surface text joins the material's key and its texture.
    EXPECT_EQ(cellar->walls, "stone concrete");
    EXPECT_TRUE(cellar->ceiling);
    EXPECT_GT(cellar->Reverb().decayTime, 1.5f);
    EXPECT_EQ(Obj("Level/Crypt")->GetComponent<SoundZone>()->preset.name, "cellar");
    const SoundZone* yard = Obj("Level/Yard")->GetComponent<SoundZone>();
    EXPECT_FALSE(yard->ceiling);
    EXPECT_EQ(yard->openSides, 1);
    EXPECT_LE(yard->Reverb().decayTime, 0.6f);
    // The listener's zone is read after a frame has run. Ear stands at x 14, z 15, inside the
    // Crypt's 12 to 16 and 11 to 19.
    Frames(1);
    ASSERT_NE(world.GetSystem<AudioSystem>()->ListenerZone(), nullptr);
    EXPECT_EQ(world.GetSystem<AudioSystem>()->ListenerZone()->Object()->Name(), "Crypt");

    const std::string error = LoadError(R"({"objects": [{"name": "Level", "building": {
        "rooms": [{"name": "Vault", "x": [0, 4], "z": [0, 4], "sound": "crypt"}]}}]})", "Level_9.json");
    EXPECT_NE(error.find("/Level/Vault: SoundZone.preset: no reverb preset 'crypt'"), std::string::npos) << error;
}

}  // namespace
}  // namespace nw::test
