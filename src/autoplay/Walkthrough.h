#pragma once
// A walkthrough: the goals the bot plays through, in order, read from a text
// file (docs/walkthrough.md). Parsing checks the form of every line; Check then
// looks up every object and field a goal names in the loaded scene.
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

class World;
class SceneObject;

enum class GoalKind {
    GoTo,      // walk to an object or a point
    Look,      // hold the view centre on an object
    Act,       // the scheme's action input with the object in the view centre
    Stage,     // the game manager's stage has reached N
    Active,    // the object is active in the hierarchy
    Inactive,  // the object is inactive or gone
    Open,      // a door is open, a drawer pulled out
    Closed,    // a door is closed, a drawer pushed in
    Field,     // OBJECT/MEMBER reads as a value
    Wait,      // S seconds pass
    Scene,     // the named scene is the active one; the goals after it are checked against that scene
    Press,     // a named control of the scheme is pressed (and held for S seconds) and let go
    Tap,       // a finger taps an on-screen button (the phone's menus)
};

const char* GoalKindName(GoalKind kind);

struct Goal {
    GoalKind kind = GoalKind::Wait;
    int line = 0;
    std::string text;           // the line as written, comment and spaces trimmed
    std::string object;         // object reference (tag:T, name:N or a path); empty for a point
    std::optional<Vec3> point;  // GoTo a point
    float within = 0.5f;        // GoTo: arrival distance, units
    int untilStage = 0;         // GoTo: also met once the story reaches this stage (a trigger on the way moves the player on)
    int beforeStage = 0;        // any goal: passed over once the story has reached this stage (play before the bot moved it on)
    float hold = 0;             // Look: seconds the view rests on the object
    int stage = 0;              // Stage
    std::string target;         // Field: OBJECT/MEMBER as --print takes it
    std::string value;          // Field: the expected text
    double seconds = 0;         // Wait
    std::string control;        // Press: the control's name
    double limit = 0;           // seconds allowed, from the moment the goal begins
    std::string scene;          // Scene
    // Schemes the goal is played in (`only`) or passed over in (`except`); empty: all.
    std::vector<std::string> only, except;
    bool PlayedIn(const std::string& scheme) const;
};

class Walkthrough {
public:
    // Returns "" or "FILE:LINE: message".
    std::string Parse(const std::string& text, const std::string& fileLabel);
    std::string LoadFile(const std::string& path);
    // Every object and field the goals name must exist in the world's scene
    // (inactive objects count); returns "" or "FILE:LINE: message".
    // Goals after a "scene" goal played in every scheme belong to that scene and are left for CheckFrom.
    std::string Check(World& world) const { return CheckFrom(world, 0); }
    // The goals from `first` up to the next such "scene" goal; with a scheme, only those played in it.
    std::string CheckFrom(World& world, std::size_t first, const std::string& scheme = "") const;

    const std::vector<Goal>& Goals() const { return goals_; }
    const std::string& File() const { return file_; }

    // The headset's controls a "press" goal can name.
    static bool KnownControl(const std::string& name);

private:
    std::string Include(const std::string& name, const std::string& at, int depth);
    std::string ParseInto(const std::string& text, const std::string& file, int depth);
    std::vector<Goal> goals_;
    std::string file_;
    std::uintmax_t includedBytes_ = 0;  // this walkthrough's files so far, includes counted each time
    int includes_ = 0;
};

// An object by reference, active or not: "tag:TAG", "name:NAME", or a path
// "Root/Child" (a bare name is looked for anywhere). Null when there is none.
SceneObject* FindAnyObject(World& world, const std::string& reference);

}  // namespace nw
