/*
 * Turns the text of a walkthrough into an ordered list of goals, and later checks those goals
 * against a loaded scene. LoadFile reads the file and passes it to Parse, which resets the shared
 * state and lets ParseInto work line by line; an include line recurses into ParseInto, so nested
 * files append to the same goal list and draw on the same byte and include counts. Trailing
 * options are cut from a goal line before its arguments are counted. Errors travel up as text: an
 * empty string means success, and the first other one ends the work. CheckFrom needs a parsed list
 * and covers one stretch of it, up to a scene change.
 */
#include "autoplay/Walkthrough.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/core/Inspector.h"
#include "platform/core/Reflection.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/core/ScriptLines.h"

namespace nw {
namespace {

// Seconds a goal may take unless its line says otherwise.
constexpr double kDefaultGoToLimit = 40;
constexpr double kDefaultAimLimit = 20;  // look, act
constexpr double kDefaultWaitLimit = 30;  // stage, active, open, field, ...

// Finite and of a size a level can hold: "nan", "inf", "1e308" or "1e39" (infinite
// as a float) would make a goal that never ends or a point nowhere.
constexpr double kMaxNumber = 100000;
// No goal waits or holds longer than an hour.
constexpr double kMaxSeconds = 3600;

// The whole string must be a number: "3m" stops at the m and "" has no digits, so both fail. The
// size test works on either sign, so -5 passes and callers that need zero or more test for it.
// `out` may have been written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && std::abs(out) <= kMaxNumber;
}

// "2.5" stops at the dot and is refused, and a number too big for an int comes back as an error
// code. Negative numbers pass, so callers set the lower bound.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// One table read both ways: ParseInto goes from word to kind, GoalKindName from kind to word. A
// kind without a row could not be written in a walkthrough and would be named "?".
struct KindName {
    GoalKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {{GoalKind::GoTo, "goto"},       {GoalKind::Look, "look"},
                               {GoalKind::Act, "act"},         {GoalKind::Stage, "stage"},
                               {GoalKind::Active, "active"},   {GoalKind::Inactive, "inactive"},
                               {GoalKind::Open, "open"},       {GoalKind::Closed, "closed"},
                               {GoalKind::Field, "field"},     {GoalKind::Wait, "wait"},
                               {GoalKind::Scene, "scene"},     {GoalKind::Press, "press"},
                               {GoalKind::Tap, "tap"}};

// KnownControl matches against this list and the press error message prints it, so a name added
// here is accepted and listed together.
constexpr const char* kControls[] = {"touch", "pad-up", "pad-down", "pad-left", "pad-right", "pad-centre", "trigger", "back"};
constexpr double kDefaultPressLimit = 10;
// The top file has depth 0, so a file may sit four includes down, but an include line inside that
// one is refused. This also ends a file that includes itself.
constexpr int kMaxIncludeDepth = 4;
// All files of one walkthrough together, includes counted each time they are
// included: four files including each other many times must not fan out unbounded.
constexpr std::uintmax_t kMaxTotalBytes = 1 << 20;
constexpr int kMaxIncludes = 64;

// The names the bot's hands go by (Hands::Name), for `only` and `except`.
constexpr const char* kSchemes[] = {"developer", "touch", "viewer", "viewer-tap", "viewer-gamepad", "headset"};

// "touch" or "viewer,viewer-tap": every name must be a scheme the bot plays.
std::string ParseSchemes(const std::string& list, std::vector<std::string>& out) {
    std::string name;
    std::istringstream in(list);
    // A comma at the very end is passed over, since nothing follows it to read, but
    // "touch,,viewer" yields an empty name, which is refused as unknown.
    while (std::getline(in, name, ',')) {
        bool known = false;
        for (const char* s : kSchemes) known |= name == s;
        if (!known) return "'" + name + "' is not a scheme (developer, touch, viewer, viewer-tap, viewer-gamepad, headset)";
        out.push_back(name);
    }
    return out.empty() ? "expected a scheme or a list of them, comma-separated" : "";
}

// Depth first, a parent before its children, so among several matches the first one met in child
// order wins. `object` must not be null, as it is handed straight to `match`.
SceneObject* FindIn(SceneObject* object, const std::function<bool(SceneObject*)>& match) {
    if (match(object)) return object;
    for (SceneObject* child : object->Children())
        if (SceneObject* found = FindIn(child, match)) return found;
    return nullptr;
}

SceneObject* FindAnywhere(World& world, const std::function<bool(SceneObject*)>& match) {
    for (SceneObject* root : world.Roots())
        if (SceneObject* found = FindIn(root, match)) return found;
    return nullptr;
}

}  // namespace

// Names are compared whole: "viewer" in a list does not cover "viewer-tap". With `only` holding
// touch and viewer, touch gives true and headset false; with both lists empty every scheme plays
// the goal.
bool Goal::PlayedIn(const std::string& scheme) const {
    const auto has = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), scheme) != list.end();
    };
    return (only.empty() || has(only)) && !has(except);
}

const char* GoalKindName(GoalKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

SceneObject* FindAnyObject(World& world, const std::string& reference) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. The 4 and 5
    // passed to substr below are the lengths of "tag:" and "name:".
    if (reference.rfind("tag:", 0) == 0) {
        const std::string tag = reference.substr(4);
        // The world's own lookup has first say, which decides between several objects with the
        // same tag. The walk over the whole tree runs only when it returns nothing.
        if (SceneObject* o = world.FindWithTag(tag)) return o;
        return FindAnywhere(world, [&](SceneObject* o) { return o->Tag() == tag; });
    }
    if (reference.rfind('@', 0) == 0) return FindByRole(world, reference);  // a rig's part: "@hand/Gun"
    if (reference.rfind("name:", 0) == 0) {
        const std::string name = reference.substr(5);
        if (SceneObject* o = world.Find(name)) return o;
        // The whole name is compared here, so a slash in it counts as part of the name, not as a
        // step in a path.
        return FindAnywhere(world, [&](SceneObject* o) { return o->Name() == name; });
    }
    if (SceneObject* o = world.Find(reference)) return o;
    const auto slash = reference.find('/');
    if (slash == std::string::npos)
        return FindAnywhere(world, [&](SceneObject* o) { return o->Name() == reference; });
    // "Root/Child/Leaf" splits at the first slash into the root name "Root" and the path
    // "Child/Leaf". Several roots may share a name, so each is tried until one holds the rest of
    // the path.
    const std::string rootName = reference.substr(0, slash);
    for (SceneObject* root : world.Roots())
        if (root->Name() == rootName)
            if (SceneObject* found = root->Find(reference.substr(slash + 1))) return found;
    return nullptr;
}

// When the file cannot be read, Parse is not reached, so goals from an earlier load stay in the
// list. The path serves both as the label in messages and as the place includes are looked for.
std::string Walkthrough::LoadFile(const std::string& path) {
    constexpr std::uintmax_t kMaxBytes = 1 << 20;  // a walkthrough is a page of goals
    const RegularFile file = ReadRegularFile(path, kMaxBytes);
    if (file.failure == RegularFile::Failure::Open) return path + ": cannot open the walkthrough";
    if (file.failure == RegularFile::Failure::NotRegular) return path + ": the walkthrough is not a regular file";
    if (file.failure == RegularFile::Failure::TooLarge)
        return path + ": the walkthrough is larger than " + std::to_string(kMaxBytes) + " bytes";
    return Parse(file.bytes, path);
}

bool Walkthrough::KnownControl(const std::string& name) {
    for (const char* c : kControls)
        if (name == c) return true;
    return false;
}

// Starts afresh on each call. After an error the goals before the faulty line are still in the
// list, so the caller must go by the returned text and not by Goals().
std::string Walkthrough::Parse(const std::string& text, const std::string& file) {
    goals_.clear();
    file_ = file;
    // The top text counts towards the byte total, but not towards the number of includes.
    includedBytes_ = text.size();
    includes_ = 0;
    if (std::string err = ParseInto(text, file, 0); !err.empty()) return err;
    // Tested once for the whole, not in ParseInto, so an included file may contribute no goals as
    // long as some other line does.
    if (goals_.empty()) return file + ": the walkthrough has no goals";
    return "";
}

// "include NAME": the goals of NAME.txt beside this file, as if written here.
std::string Walkthrough::Include(const std::string& name, const std::string& at, int depth) {
    if (depth >= kMaxIncludeDepth) return at + "includes nest deeper than " + std::to_string(kMaxIncludeDepth);
    // Slashes and ".." are refused so that an include line cannot step into another folder with
    // them.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
        return at + "not a walkthrough name: '" + name + "'";
    // The folder comes from the top file, whichever file holds the include line. With file_
    // "walks/main.txt" the name "intro" gives "walks/intro.txt".
    const std::filesystem::path path = std::filesystem::path(file_).parent_path() / (name + ".txt");
    constexpr std::uintmax_t kMaxBytes = 1 << 20;
    const RegularFile file = ReadRegularFile(path.string(), kMaxBytes);
    if (file.failure != RegularFile::Failure::None) return at + "cannot read the walkthrough " + path.string();
    // Counted before the text is parsed, so files that include each other are stopped here before
    // they can recurse further.
    includedBytes_ += file.bytes.size();
    // The increment stands first in the condition so that it runs for each file. The 64th include
    // passes and the 65th fails, at whatever depth they occur.
    if (++includes_ > kMaxIncludes || includedBytes_ > kMaxTotalBytes)
        return at + "the walkthrough with its includes is more than " + std::to_string(kMaxIncludes) + " files or " +
               std::to_string(kMaxTotalBytes) + " bytes";
    // Only the bare file name goes on as the label. The raised depth is what makes ParseInto put
    // that name in front of the goals' text.
    return ParseInto(file.bytes, path.filename().string(), depth + 1);
}

namespace {

// A goal's trailing options: within R, for S, limit S, until-stage N, before-stage N, only SCHEMES, except SCHEMES.
// They come off the end of the words; the ones that belong to the goal are kept in it.
struct GoalOptions {
    // Optional, so that an option left out differs from one given as 0, and so that a repeated one
    // can be noticed. The scheme lists go straight into the goal instead.
    std::optional<double> within, hold, limit, untilStage, beforeStage;
};

// Takes pairs of key and value off the end until the word before the last is no option. "goto Door
// within 2 limit 10" loses "limit 10", then "within 2", and leaves "goto Door". The goal's kind
// must be set beforehand, as the checks at the end depend on it.
std::string ParseOptions(std::vector<std::string>& w, Goal& g, GoalOptions& o, const std::string& at) {
    std::optional<double>& within = o.within;
    std::optional<double>& hold = o.hold;
    std::optional<double>& limit = o.limit;
    std::optional<double>& untilStage = o.untilStage;
    std::optional<double>& beforeStage = o.beforeStage;
    // Three words are the kind and one pair. Stopping below that keeps w[0] in place, which
    // ParseArguments relies on: "wait limit 5" shrinks to "wait" and is refused there for its
    // missing seconds.
    while (w.size() >= 3) {
        const std::string& key = w[w.size() - 2];
        if (key == "only" || key == "except") {
            std::vector<std::string>& list = key == "only" ? g.only : g.except;
            if (!list.empty()) return at + "'" + key + "' is given twice";
            if (std::string err = ParseSchemes(w.back(), list); !err.empty()) return at + key + ": " + err;
            w.resize(w.size() - 2);
            continue;
        }
        std::optional<double>* slot = key == "within" ? &within : key == "for" ? &hold : key == "limit" ? &limit
                                      : key == "until-stage" ? &untilStage : key == "before-stage" ? &beforeStage : nullptr;
        // Not an option, so this word and all before it belong to the goal. A mistyped option also
        // ends up here and is reported by ParseArguments or FieldValue.
        if (!slot) break;
        double v = 0;
        // Stage numbers must be whole and above 0, because 0 in the goal means that no such stage
        // was given.
        if (key == "until-stage" || key == "before-stage") {
            int n = 0;
            if (!ParseInt(w.back(), n) || n <= 0)
                return at + "'" + key + "' needs a stage number above 0, got '" + w.back() + "'";
            v = n;
        } else if (!ParseNumber(w.back(), v) || v < 0 || (key != "within" && v > kMaxSeconds)) {
            return at + "'" + key + "' needs a number of " + (key == "within" ? "units" : "seconds") + ", got '" + w.back() + "'";
        }
        if (slot->has_value()) return at + "'" + key + "' is given twice";
        *slot = v;
        // `key` refers to a word inside `w`, so the pair may be cut off only after the last use of
        // `key`.
        w.resize(w.size() - 2);
    }
    // What remains is whether the options suit the kind. before-stage fits any goal, and limit any
    // but wait.
    if (within && g.kind != GoalKind::GoTo) return at + "'within' belongs to goto";
    if (untilStage && g.kind != GoalKind::GoTo) return at + "'until-stage' belongs to goto";
    if (untilStage) g.untilStage = static_cast<int>(*untilStage);
    if (beforeStage) g.beforeStage = static_cast<int>(*beforeStage);
    if (hold && g.kind != GoalKind::Look && g.kind != GoalKind::Press) return at + "'for' belongs to look and press";
    if (limit && g.kind == GoalKind::Wait) return at + "wait takes no limit";
    if (limit && *limit <= 0) return at + "a limit must be more than 0 seconds";
    return "";
}

// A field goal's value: the rest of the line, as --print shows it. A number,
// bool, null or bracketed vector is complete in itself, so words after it are
// a mistyped option, not part of the value (free text keeps all its words).
std::string FieldValue(const std::vector<std::string>& w, std::string& value) {
    // `end` is the index just past the value's last word; left at the full size, it takes the rest
    // of the line as free text. The caller must have made sure that w[2] exists.
    std::size_t end = w.size();
    double number = 0;
    const std::string& first = w[2];
    if (first == "true" || first == "false" || first == "null" || ParseNumber(first, number)) {
        end = 3;
    } else if (first.front() == '(' || first.front() == '[') {
        const char close = first.front() == '(' ? ')' : ']';
        // The search starts at the opening word itself, so "(1,2,3)" closes at once. For "(1, 2,
        // 3) limti 5" the third word closes it, `end` becomes 5, and "limti" is reported as an
        // unknown option. Without a closing bracket the whole rest counts as text.
        for (std::size_t i = 2; i < w.size(); ++i)
            if (w[i].back() == close) {
                end = i + 1;
                break;
            }
    }
    for (std::size_t i = 2; i < end; ++i) value += (i > 2 ? " " : "") + w[i];
    if (end < w.size())
        return "unknown option '" + w[end] + "' after the value '" + value +
               "' (options: within, for, limit, until-stage, before-stage, only, except)";
    return "";
}

// The goal's own words after its kind, with its options' defaults.
std::string ParseArguments(const std::vector<std::string>& w, Goal& g, const GoalOptions& o, const std::string& at) {
    const std::optional<double>& within = o.within;
    const std::optional<double>& hold = o.hold;
    const std::optional<double>& limit = o.limit;
    // Counts the words after the kind. The exact counts below hold only because ParseOptions has
    // already removed the options.
    const std::size_t args = w.size() - 1;
    switch (g.kind) {
        case GoalKind::GoTo: {
            if (args == 3) {
                Vec3 p;
                double x = 0, y = 0, z = 0;
                if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y) || !ParseNumber(w[3], z))
                    return at + "expected: goto OBJECT or goto X Y Z";
                p = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
                g.point = p;
            } else if (args == 1) {
                // A goal to a point leaves `object` empty, and CheckFrom then looks up no object
                // for it.
                g.object = w[1];
            } else {
                return at + "expected: goto OBJECT or goto X Y Z";
            }
            if (within) g.within = static_cast<float>(*within);
            // Tested on the goal, not on the option, so it covers the 0.5 default as well. "within
            // 0" gets through ParseOptions and is refused here.
            if (g.within < 0.2f) return at + "'within' must be at least 0.2 units";
            g.limit = limit.value_or(kDefaultGoToLimit);
            break;
        }
        case GoalKind::Look:
        case GoalKind::Act:
        case GoalKind::Active:
        case GoalKind::Inactive:
        case GoalKind::Open:
        case GoalKind::Closed:
        case GoalKind::Tap:
            if (args != 1) return at + "expected: " + w[0] + " OBJECT";
            g.object = w[1];
            // ParseOptions has let 'for' through only for look among these kinds, so the others
            // get 0.
            g.hold = static_cast<float>(hold.value_or(0));
            // Without a limit of its own, look and act get 20 seconds, tap 10, and the object
            // states 30.
            g.limit = limit.value_or(g.kind == GoalKind::Look || g.kind == GoalKind::Act ? kDefaultAimLimit
                                     : g.kind == GoalKind::Tap                           ? kDefaultPressLimit
                                                                                           : kDefaultWaitLimit);
            break;
        case GoalKind::Stage:
            // Unlike until-stage and before-stage, stage 0 is allowed here.
            if (args != 1 || !ParseInt(w[1], g.stage) || g.stage < 0) return at + "expected: stage N (a whole number)";
            g.limit = limit.value_or(kDefaultWaitLimit);
            break;
        case GoalKind::Field: {
            if (args < 2) return at + "expected: field OBJECT/MEMBER VALUE";
            g.target = w[1];
            // The last slash divides, since OBJECT can itself be a path:
            // "Root/Child/objDoor.speed" gives "Root/Child" and "objDoor.speed". Both sides must
            // be non-empty; CheckFrom splits the same way without testing again.
            const auto slash = g.target.rfind('/');
            if (slash == std::string::npos || slash == 0 || slash + 1 == g.target.size())
                return at + "expected OBJECT/MEMBER as --print takes it, got '" + g.target + "'";
            if (std::string err = FieldValue(w, g.value); !err.empty()) return at + err;
            g.limit = limit.value_or(kDefaultWaitLimit);
            break;
        }
        case GoalKind::Wait:
            if (args != 1 || !ParseNumber(w[1], g.seconds) || g.seconds < 0 || g.seconds > kMaxSeconds)
                return at + "expected: wait SECONDS (0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ")";
            // A wait's limit is its own length, and ParseOptions lets no 'limit' through for it.
            g.limit = g.seconds;
            break;
        case GoalKind::Press: {
            if (args != 1 || !Walkthrough::KnownControl(w[1])) {
                std::string names;
                for (const char* c : kControls) names += std::string(names.empty() ? "" : ", ") + c;
                return at + "expected: press CONTROL, one of " + names;
            }
            g.control = w[1];
            g.hold = static_cast<float>(hold.value_or(0));
            // The default grows with the hold, so "press trigger for 5" gets 15 seconds and a long
            // hold does not use up the time to press. A limit given in the line is taken as it
            // stands, without the hold added.
            g.limit = limit.value_or(kDefaultPressLimit + g.hold);
            break;
        }
        case GoalKind::Scene:
            if (args != 1) return at + "expected: scene NAME";
            if (!SceneLoader::IsContentName(w[1])) return at + "not a scene name: '" + w[1] + "'";
            g.scene = w[1];
            g.limit = limit.value_or(kDefaultWaitLimit);
            break;
    }
    return "";
}

}  // namespace

// Appends to the shared goal list and does not clear it, so it can call itself through Include.
// Goals read before an error stay in the list.
std::string Walkthrough::ParseInto(const std::string& text, const std::string& file, int depth) {
    ScriptLines lines(text);
    std::vector<std::string> w;
    while (lines.Next(w)) {
        const int lineNo = lines.Number();
        const std::string at = file + ":" + std::to_string(lineNo) + ": ";

        // Handled before a goal is built: the included goals join the list before the next line is
        // read, which puts them in this line's place. An include takes no options, since it must
        // be exactly two words.
        if (w[0] == "include") {
            if (w.size() != 2) return at + "expected: include NAME (a walkthrough beside this one)";
            if (std::string err = Include(w[1], at, depth); !err.empty()) return err;
            continue;
        }
        Goal g;
        // The number counts within the file that holds the line, so included goals can share
        // numbers with those of the top file.
        g.line = lineNo;
        if (depth > 0) g.text = file + ": ";  // a goal from an included file says so
        // Must come before ParseOptions, which shortens `w`; otherwise the text would lack the
        // options. The words are joined by single spaces.
        for (std::size_t i = 0; i < w.size(); ++i) g.text += (i ? " " : "") + w[i];
        bool known = false;
        for (const KindName& k : kKinds)
            if (w[0] == k.name) g.kind = k.kind, known = true;
        if (!known)
            return at + "unknown goal '" + w[0] +
                   "' (goto, look, act, stage, active, inactive, open, closed, field, wait, scene, press, include)";

        GoalOptions options;
        // Options go first because ParseArguments counts the words left over. So free text in a
        // field goal that ends in a pair such as "limit 5" has that pair taken as an option.
        if (std::string err = ParseOptions(w, g, options, at); !err.empty()) return err;
        if (std::string err = ParseArguments(w, g, options, at); !err.empty()) return err;
        // A scheme in both lists would have the goal passed over there despite 'only'. Lists
        // without a common name, as in "only touch except viewer", are accepted.
        for (const std::string& s : g.only)
            if (std::find(g.except.begin(), g.except.end(), s) != g.except.end())
                return at + "'" + s + "' is both in 'only' and in 'except'";
        goals_.push_back(std::move(g));
    }
    return "";
}

// Stops at the first fault. An empty scheme checks the goals of all schemes, and a `first` at or
// past the end finds nothing wrong.
std::string Walkthrough::CheckFrom(World& world, std::size_t first, const std::string& scheme) const {
    const std::string scene = world.ActiveSceneName();
    for (std::size_t i = first; i < goals_.size(); ++i) {
        const Goal& g = goals_[i];
        // A goal this scheme passes over is not looked up, so the object it names may be absent.
        if (!scheme.empty() && !g.PlayedIn(scheme)) continue;
        const std::string at = file_ + ":" + std::to_string(g.line) + ": ";
        if (!g.object.empty()) {
            SceneObject* o = FindAnyObject(world, g.object);
            if (!o) return at + "no object '" + g.object + "' in scene " + scene;
            if (g.kind == GoalKind::Open || g.kind == GoalKind::Closed) {
                if (!o->GetComponent("objDoor") && !o->GetComponent("objDrawer"))
                    return at + g.object + " is neither a door (objDoor) nor a drawer (objDrawer)";
            }
            if (g.kind == GoalKind::Tap && !o->GetComponent("UiButton"))
                return at + g.object + " is not an on-screen button (UiButton)";
        }
        if (g.kind == GoalKind::Scene) {
            if (!std::filesystem::exists(world.ScenePath(g.scene)))
                return at + "no scene '" + g.scene + "' (" + world.ScenePath(g.scene) + " does not exist)";
            // What follows a scene change belongs to that scene, checked on arrival: one played in every
            // scheme, or in the scheme being checked.
            if ((g.only.empty() && g.except.empty()) || !scheme.empty()) break;
            // Reached only when no scheme was given and this change of scene is limited to some
            // schemes. The others stay in the present scene, so the goals that follow are still
            // checked against it.
            continue;
        }
        if (g.kind == GoalKind::Stage && !FindAnyObject(world, "tag:Management"))
            return at + "scene " + scene + " has no game manager (an object tagged \"Management\")";
        if (g.kind == GoalKind::Field) {
            // Needs no test for a missing slash, because ParseArguments accepts no field goal
            // without one.
            const auto slash = g.target.rfind('/');
            const std::string objectPart = g.target.substr(0, slash);
            const std::string member = g.target.substr(slash + 1);
            if (!FindAnyObject(world, objectPart)) return at + "no object '" + objectPart + "' in scene " + scene;
            // These belong to the object itself and not to a component, so there is no component
            // type to look up.
            if (member == "active" || member.rfind("transform.", 0) == 0) continue;
            // The first dot divides, so anything after a second dot stays part of the field name
            // that is looked up.
            const auto dot = member.find('.');
            if (dot == std::string::npos) return at + "expected ComponentType.field, got '" + member + "'";
            const TypeInfo* type = TypeRegistry::Find(member.substr(0, dot));
            if (!type) return at + "no component type '" + member.substr(0, dot) + "'";
            const std::string field = member.substr(dot + 1);
            // "enabled" is accepted for every component type without a lookup; any other name must
            // be a registered field or property.
            if (field != "enabled" && !type->FindField(field) && !type->FindProperty(field))
                return at + member.substr(0, dot) + " has no field '" + field + "'";
        }
    }
    return "";
}

}  // namespace nw
