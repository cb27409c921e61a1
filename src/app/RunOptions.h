#pragma once
// What the command line asked for (main.cpp parses it).
#include <optional>
#include <string>
#include <vector>

#include "settings/ControlScheme.h"

namespace nw::app {

struct RunOptions {
    bool headless = false;
    std::string scene = "MainMenu";  // no arguments: the main menu
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string contentDir;
    std::string inputScript;
    std::vector<std::string> prints;
    std::string screenshot;  // PNG of the last frame (windowed runs)
    std::optional<int> newGameSlot;   // start a new game in this slot (1 to 3)
    std::optional<int> continueSlot;  // continue this slot
    // Unset: Touchscreen for --new-game and --continue, Developer for --scene.
    std::optional<ControlScheme> scheme;
    bool developmentRun = false;      // plays the role of running inside the editor
    bool autoplay = false;            // the walkthrough bot plays the scene
    std::string walkthrough;          // its goals; empty: content/walkthroughs/SCENE.txt
    std::optional<unsigned long long> monkey;  // the random-input soak's seed (headless runs)
    int screenWidth = 1280;           // the headless run's virtual screen, pixels
    int screenHeight = 720;
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitSceneFailed = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitNoScreenshot = 3;  // a screenshot was asked for but could not be taken
inline constexpr int kExitWalkthroughFailed = 4;  // a walkthrough goal was not met in its time
inline constexpr int kExitMonkeyFailed = 5;  // the random-input soak found a broken rule

}  // namespace nw::app
