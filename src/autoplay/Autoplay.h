#pragma once
// The walkthrough bot: plays the loaded scene the way a person would, goal by
// goal, through the input events of the scheme being played (Hands). It reads
// the world (positions, the walk mesh, the view, components) and never changes
// it. The run calls Tick once a frame, before the world steps.
#include <memory>
#include <string>
#include <vector>

#include "autoplay/Hands.h"
#include "autoplay/Walkthrough.h"

namespace nw {

class Component;
class NavMesh;
class World;

namespace autoplay {
struct GoalStep;
enum class GoalOutcome;
}  // namespace autoplay

class Autoplay {
public:
    enum class State { Running, Complete, Failed };

    Autoplay();
    ~Autoplay();

    // Reads the walkthrough (the given file, else content/walkthroughs/SCENE.txt
    // for the active scene) and checks it against the loaded scene. Returns ""
    // or the error (a bad walkthrough: exit status 2).
    std::string Begin(World& world, const std::string& file);
    // Reads the world and pushes this frame's input.
    State Tick(World& world);
    // The run stopped (a frame limit, a quit) while goals were left: a failure.
    void RunEnded(World& world);
    State CurrentState() const { return state_; }
    // With the scenes' own walkthroughs the bot plays on across level changes:
    // once a scene's walkthrough is done it waits for the story to load the next
    // scene and plays that one's, and ends when a scene has none (docs/walkthrough.md).
    void FollowLevels(bool on) { followLevels_ = on; }

    static std::string DefaultFile(const World& world);
    // The walk mesh for the player's own body (capsule, step and slope), built from the scene's
    // level geometry; null, with a log line, when it cannot be built. The soak checks against it too.
    static std::unique_ptr<NavMesh> BuildPlayerMesh(World& world);

    // Seconds (unscaled) the bot waits, its walkthrough done, for the story to load another scene.
    static constexpr double kLevelChangeWait = 10.0;

    // The bot's state within one scene's walkthrough; the goal handlers (goals/) read and write it.
    struct Run;

private:
    State NextScene(World& world);
    bool TakeHands(World& world, const Component* engine);
    State PlayGoal(World& world, const Component* engine);
    autoplay::GoalOutcome PlayShared(autoplay::GoalStep& s);
    State Conclude(autoplay::GoalStep& s);
    void Finish(double now);

    Walkthrough walkthrough_;
    std::unique_ptr<Run> run_;
    State state_ = State::Running;
    bool followLevels_ = false;
    int sceneId_ = -1;        // the scene the walkthrough being played belongs to
    double doneAt_ = -1;      // unscaled time its last goal was met, while waiting for a level change
    long long skipFrame_ = -1;  // a new scene sets its controls up in its first frame: play after it
    std::size_t goalsMet_ = 0;  // over every scene played
    double firstBegan_ = -1;
};

}  // namespace nw
