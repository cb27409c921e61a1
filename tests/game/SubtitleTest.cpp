// Subtitles: a line's fade in, hold and fade out, a new line cutting the old
// one off, and fades that follow the game's time scale.
#include <gtest/gtest.h>

#include "equipment/Gun.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCollect.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "story/Subtitle.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class SubtitleTest : public WorldFixture {
protected:
    void SetUp() override {
        Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Line", "components": [{"type": "UiText"}, {"type": "Subtitle"}]}]}]})");
        // One frame lets the components start, so that the tests find the line already hidden.
        Frames(1);
    }
    Subtitle* Sub() { return Obj("Canvas/Line")->GetComponent<Subtitle>(); }
    UiText* Text() { return Obj("Canvas/Line")->GetComponent<UiText>(); }
    float Alpha() { return Text()->color.a; }
};

TEST_F(SubtitleTest, ALineFadesInHoldsAndFadesOutInAboutFourSeconds) {
    EXPECT_EQ(Alpha(), 0) << "hidden at the start";
    Sub()->NewSubtitle("Who's there?");
    EXPECT_EQ(Text()->text, "Who's there?");
    struct Probe {
        double at;  // seconds since the call
        float low, high;
    };
    // The two fades mirror each other: 0.3 s after the start and 0.3 s before the end at about 4.2
    // s the alpha lies in the same band, near half of the held value. The probes at 0.65 s and
    // 3.55 s mark the two ends of the hold.
    const Probe probes[] = {{0.3, 0.35f, 0.5f}, {0.65, 0.8f, 0.85f}, {2.0, 0.8f, 0.85f}, {3.55, 0.8f, 0.85f},
                            {3.9, 0.35f, 0.5f}, {4.25, 0.0f, 0.0f}};
    double now = 0;
    for (const Probe& p : probes) {
        Seconds(p.at - now);
        now = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_GE(Alpha(), p.low);
        EXPECT_LE(Alpha(), p.high);
        // The fade may touch the alpha only, so the red stays at full.
        EXPECT_EQ(Text()->color.r, 1);
    }
}

TEST_F(SubtitleTest, ANewLineCutsTheOldOneOffAndPlaysInFull) {
    Sub()->NewSubtitle("First");
    Seconds(1.0);
    Sub()->NewSubtitle("Second");
    EXPECT_EQ(Text()->text, "Second");
    EXPECT_EQ(Alpha(), 0) << "the new line starts from nothing";
    // The first line is now 5 s old and its own fade would have ended long ago, while the second
    // is still in its fade out, which is over by 4.3 s.
    Seconds(4.0);
    EXPECT_GT(Alpha(), 0.1f) << "the first line's fade out does not cut the second short";
    Seconds(0.3);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(SubtitleTest, NewWordsDuringTheHoldKeepTheLightAndShowHideFade) {
    Sub()->NewSubtitle("Old words");
    Seconds(1.5);
    const float held = Alpha();
    Sub()->UpdateText("New words");
    Frames(1);
    EXPECT_EQ(Text()->text, "New words");
    EXPECT_FLOAT_EQ(Alpha(), held);
    // Five seconds after the call the line has gone, so new words do not start the hold again. The
    // checks below need this hidden start.
    Seconds(3.5);
    ASSERT_EQ(Alpha(), 0);
    Sub()->ShowText();
    Seconds(0.7);
    EXPECT_NEAR(Alpha(), Subtitle::kShown, 0.03f);
    Sub()->HideText();
    Seconds(0.7);
    EXPECT_LT(Alpha(), 0.03f);
    Sub()->SetAlpha(0.5f);
    EXPECT_EQ(Alpha(), 0.5f);
}

TEST_F(SubtitleTest, AFadeHardlyMovesWhileTheGameIsPaused) {
    world.GetTime().timeScale = 0.001f;
    Sub()->NewSubtitle("Paused");
    // At 60 frames a second this is 2 s of real time but only 0.002 s of game time.
    Frames(120);
    EXPECT_LT(Alpha(), 0.01f);
    world.GetTime().timeScale = 1;
    Seconds(0.7);
    EXPECT_NEAR(Alpha(), Subtitle::kShown, 0.03f);
}

// The player's line sits inside the view in a desktop window and in one eye of a viewer (a
// 640 x 720 half of the window): a plate as wide as the desktop one ran off both sides there.
class SubtitleLayoutTest : public WorldFixture {};

TEST_F(SubtitleLayoutTest, ThePlayersLineFitsAWindowAndOneEyeOfAViewer) {
    Load(R"({"objects": [{"prefab": "PlayerRig", "position": [0, 0.9, 0]}]})");
    Frames(2);
    const auto lines = world.FindObjectsOfType<Subtitle>();
    ASSERT_EQ(lines.size(), 1u);
    lines[0]->NewSubtitle("The last train... I have to get onto the platform.");
    Seconds(1.0);
    for (const Vec2 view : {Vec2{1280, 720}, Vec2{640, 720}, Vec2{960, 1080}}) {
        SCOPED_TRACE(view.x);
        std::vector<UiElement> out;
        CollectUi(world, out, view);
        int found = 0;
        for (const UiElement& e : out) {
            if (e.kind != UiElement::Kind::Text || e.text.find("last train") == std::string::npos) continue;
            ++found;
            EXPECT_GE(e.rect.x, 0.0f);
            EXPECT_LE(e.rect.x + e.rect.width, view.x);
            EXPECT_GT(e.rect.width, view.x * 0.6f) << "still the width of a line";
            EXPECT_TRUE(e.wrap) << "a long line breaks within the rect";
        }
        EXPECT_EQ(found, 1);
    }
}

// The gun's count ("8/8") is drawn in the scene on the board at the gun, low in the view, where the line's band
// sits: in a window, one eye of a viewer and a phone held upright the band rises clear of it while the gun is
// out, and goes back down when it is put away.
TEST_F(SubtitleLayoutTest, TheLineKeepsClearOfTheGunsCountInEveryView) {
    Load(R"({"objects": [{"prefab": "PlayerRig", "position": [0, 0.9, 0]}]})");
    Frames(2);
    Subtitle* line = world.FindObjectsOfType<Subtitle>().at(0);
    Gun* gun = world.FindObjectOfType<Gun>(true);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(line->keepClearOf.Get(), nullptr);
    RectTransform* band = line->plate.Get()->Object()->GetComponent<RectTransform>();
    const float resting = band->position.y;
    line->NewSubtitle("The gate slammed down behind me. The lift is dead.");
    for (const Vec2 view : {Vec2{1280, 720}, Vec2{640, 720}, Vec2{720, 1280}}) {
        SCOPED_TRACE(view.x);
        world.GetInput().SetScreenSize(static_cast<int>(view.x), static_cast<int>(view.y));
        gun->Activate();
        Frames(2);
        const Camera* camera = Camera::Main(world);
        const SceneObject* board = line->keepClearOf.Get();
        const float height = line->Object()->GetComponentInParent<Canvas>()->SizeFor(view).y;
        const Vec3 up = board->transform.Up() * line->keepClearHeight;
        const float top = std::max(camera->WorldToViewportPoint(board->transform.Position() + up).y,
                                   camera->WorldToViewportPoint(board->transform.Position() - up).y) * height;
        const float bottom = std::min(camera->WorldToViewportPoint(board->transform.Position() + up).y,
                                      camera->WorldToViewportPoint(board->transform.Position() - up).y) * height;
        const bool apart = band->position.y >= top || band->position.y + band->size.y <= bottom;
        EXPECT_TRUE(apart) << "band " << band->position.y << ".." << band->position.y + band->size.y << ", count "
                           << bottom << ".." << top;
        gun->Deactivate();
        Frames(1);
        EXPECT_FLOAT_EQ(band->position.y, resting) << "the gun put away: the band is back at the bottom";
    }
}

}  // namespace
}  // namespace nw::test
