#pragma once
// One harness for the stage scripts' timelines: load a level, let its opening
// stage run, jump to the stage under test, then step game time and check what
// holds at given seconds after the stage began.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Analytics.h"
#include "settings/Management.h"

namespace nw::test {

class StageTimelineTest : public GameFixture {
protected:
    // Where a timeline starts.
    struct StageStart {
        const char* scene;
        int stage;              // the opening stage runs by itself; a later one is set after `settle`
        double settle = 3.0;    // seconds the opening stage runs first
        bool fromMenu = false;  // started from the menu (a settings object with an ad service)
        int before = 0;         // a stage set 4 s ahead of the one under test
    };
    // What holds `at` seconds after the stage started.
    struct Step {
        double at;
        std::string what;
        std::function<bool()> holds;
    };

    // Starts the stage and gives the game time it started at; false (the test failed) when it cannot.
    [[nodiscard]] bool StartStage(const StageStart& s, double& start) {
        log.Clear();
        if (s.fromMenu) {
            StartFromMenu(s.scene);
            if (HasFatalFailure()) return false;
        } else if (const std::string err = world.LoadSceneNow(s.scene); !err.empty()) {
            ADD_FAILURE() << s.scene << " did not load: " << err;
            return false;
        }
        Frames(1);  // the opening stage's first steps run as the scene starts
        Management* manager = Manager();
        if (!manager) return false;
        if (manager->Stage != s.stage) {
            Seconds(s.settle);
            log.Clear();
            if (s.before > 0) {
                manager->GoToStage(s.before);
                Seconds(4);
            }
            manager->GoToStage(s.stage);
        }
        start = world.GetTime().time;
        return true;
    }
    // Steps game time to `at` seconds after `start` (never back).
    void AdvanceTo(double start, double at) { Seconds(start + at - world.GetTime().time); }
    // Checks each step at its time, in order.
    void ExpectSteps(double start, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            AdvanceTo(start, step.at);
            EXPECT_TRUE(step.holds()) << "at " << step.at << " s: " << step.what;
        }
    }
    void Run(const StageStart& s, const std::vector<Step>& steps) {
        SCOPED_TRACE(std::string(s.scene) + " stage " + std::to_string(s.stage) + (s.fromMenu ? " (from the menu)" : ""));
        double start = 0;
        if (StartStage(s, start)) ExpectSteps(start, steps);
    }

    Management* Manager() {
        Management* m = world.FindWithTag<Management>("Management");
        if (!m) ADD_FAILURE() << "no game manager (tag Management) in " << world.ActiveSceneName();
        return m;
    }
    // Whether the emitter at `path` (or else the first object of that name) plays; a missing one fails the test.
    bool Playing(const std::string& path) {
        SceneObject* o = world.Find(path);
        for (SceneObject* root : world.Roots())
            if (!o) o = Named(root, path);
        AudioSource* a = o ? o->GetComponent<AudioSource>() : nullptr;
        if (!a) ADD_FAILURE() << "no sound emitter \"" << path << "\" in " << world.ActiveSceneName();
        return a && a->IsPlaying();
    }
    // The analytics log as written so far.
    std::string AnalyticsText() {
        Analytics::Close();
        std::ifstream in(Analytics::LogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static SceneObject* Named(SceneObject* o, const std::string& name) {
        if (o->Name() == name) return o;
        for (SceneObject* c : o->Children())
            if (SceneObject* f = Named(c, name)) return f;
        return nullptr;
    }
};

}  // namespace nw::test
