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

class World;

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

    static std::string DefaultFile(const World& world);

private:
    struct Run;
    Walkthrough walkthrough_;
    std::unique_ptr<Run> run_;
    State state_ = State::Running;
};

}  // namespace nw
