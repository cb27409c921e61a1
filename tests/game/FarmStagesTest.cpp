// The stages of "Level_3" (the farmyard) and "Level_4" (the farmhouse): what each
// script has done at given times after it starts, in the shipped scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StageTimeline.h"
#include "equipment/RightHand.h"
#include "settings/Management.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

// Checks scripted stages of two scenes against a table of timed steps. Each row pairs a StageStart
// with steps made of a time in seconds, a description and a condition, and Run, inherited from
// StageTimelineTest, takes the rows one by one. The conditions look at results from outside:
// sounds playing, the active scene, the log, the analytics text, the hand or the Manager's stage.
// Most moments are pinned by two steps close around them, one before the change and one after it,
// so steps stay in rising time.
class FarmStagesTest : public StageTimelineTest {
protected:
    // A missing hand counts as not armed, so the false answer at 0.25 s in stage 14 proves
    // something only together with the true one at 0.35 s.
    bool Armed() {
        SceneObject* hand = Obj("Player/Body/UpperBody/RightArm/RightHand");
        return hand && hand->GetComponent<RightHand>()->armed;
    }
    // Matches part of a line, for messages whose full wording the table does not fix.
    bool Mentions(const std::string& part) const {
        for (const std::string& line : log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(FarmStagesTest, EachStageDoesItsStepsAtItsTimes) {
    struct Case {
        StageStart start;  // a later stage is set 5 s in
        std::vector<Step> steps;
    };
    // The inner lambda copies the pointer e because it runs after the outer call has returned; the
    // string literal it points to lives as long as the program.
    const auto playing = [&](const char* e) { return [&, e] { return Playing(e); }; };
    const auto silent = [&](const char* e) { return [&, e] { return !Playing(e); }; };
    const auto scene = [&](const char* s) { return [&, s] { return world.ActiveSceneName() == s; }; };
    // Later times add up from earlier ones. In stage 12 the door at 1.2 s plus the 1 s fade gives
    // 2.2 s, hence the checks at 2.15 and 2.3; in stage 14 a 2 s fade begun at 0.3 s ends at 2.3
    // s, between 2.25 and 2.4.
    const Case cases[] = {
        {{"Level_3", 11, 5.0, false},
         {{0.0, "no advert without an ad service: the yard's sound at once", playing("Outside")},
          {0.0, "no car yet", silent("Car")},
          {0.95, "the car 1 s in, not before", silent("Car")},
          {1.05, "the car", playing("Car")},
          {4.1, "the script is over; the stage stays", [&] { return Manager()->Stage == 11; }}}},
        {{"Level_3", 11, 5.0, true},
         {{0.0, "saved", [&] { return log.Contains("Saved!"); }},
          {0.0, "the advert asked for", [&] { return Mentions("Interstitial") || Mentions("No Ads possible") || log.Contains("AllowAds"); }},
          {0.45, "the yard waits for the advert's half second", silent("Outside")},
          {0.55, "then fades in", playing("Outside")},
          {1.45, "no car yet", silent("Car")},
          {1.55, "the car, 1 s after the yard", playing("Car")},
          {1.6, "the analytics event", [&] { return AnalyticsText().find("\"Level_3\"") != std::string::npos; }}}},
        {{"Level_3", 12, 5.0, false},
         {{1.15, "the door waits 1.2 s", silent("OpenDoor")},
          {1.25, "the door opens", playing("OpenDoor")},
          {2.15, "the eyes close and the sound fades for 1 s", scene("Level_3")},
          {2.3, "then the farmhouse", scene("Level_4")}}},
        {{"Level_4", 13, 5.0, true},
         {{0.0, "saved", [&] { return log.Contains("Saved!"); }},
          {0.0, "the music", playing("Music1")},
          {0.95, "the door shuts 1 s in", silent("CloseDoor")},
          {1.05, "the door shuts", playing("CloseDoor")},
          {1.1, "the analytics event", [&] { return AnalyticsText().find("\"Level_4\"") != std::string::npos; }}}},
        {{"Level_4", 14, 5.0, false},
         {{0.25, "the hand is not armed before 0.3 s", [&] { return !Armed(); }},
          {0.25, "the second music has not started", silent("Music2")},
          {0.35, "armed", [&] { return Armed(); }},
          {0.35, "the hunt music fades in", playing("Music2")},
          {2.25, "the first music still fading", playing("Music1")},
          {2.4, "and stopped 2 s after it was asked to", silent("Music1")}}},
        {{"Level_4", 15, 5.0, false}, {{0.1, "a gate: the stage stays", [&] { return Manager()->Stage == 15; }}}},
        {{"Level_4", 16, 5.0, false}, {{0.1, "a gate: the stage stays", [&] { return Manager()->Stage == 16; }}}},
        {{"Level_4", 17, 5.0, false},
         {{6.95, "seven seconds' pause", scene("Level_4")},
          {6.95, "no level change yet", [&] { return !Mentions("Level_5"); }},
          {8.1, "then the next level is loaded", [&] { return world.ActiveSceneName() == "Level_5" || Mentions("Level_5"); }}}},
    };
    for (const Case& c : cases) Run(c.start, c.steps);
}

}  // namespace
}  // namespace nw::test
