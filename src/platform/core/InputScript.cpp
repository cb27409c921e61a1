/*
 * Turns script text into timed input events and hands them to an Input as the run's clock reaches
 * them. LoadFile reads the file and passes its bytes to Parse, which checks each line, stores it
 * as a ScriptedEvent and sorts the list by time. Feed then walks that list with next_, which it
 * shares with Parse, so a script is parsed first and fed after. Parsing stops at the first bad
 * line and returns its message; an empty string means success.
 */
#include "platform/core/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "platform/core/RegularFile.h"
#include "platform/core/ScriptLines.h"

namespace nw {
namespace {

// Finite numbers only: "nan" and "inf" parse, but no event means them.
bool ParseDouble(const std::string& s, double& out) {
    // Reaching end is part of the test: "1.5s" parses as 1.5 but leaves the "s" over, so it is
    // refused. from_chars ignores the locale, so the decimal sign is a dot everywhere.
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Both bounds are inclusive and are tested on the double, before narrowing: with a max of 1,
// "1.00000001" is refused although it would round to 1.0f. out is written only on success.
bool ParseFloat(const std::string& s, float& out, float min, float max) {
    double d = 0;
    if (!ParseDouble(s, d) || d < min || d > max) return false;
    out = static_cast<float>(d);
    return true;
}

// The largest finite float, not infinity. As a bound it refuses numbers such as 1e39, which a
// double holds but a float cannot.
constexpr float kInf = std::numeric_limits<float>::max();

// The axes something reads: a misspelt name would set an axis nothing reads.
constexpr const char* kAxes[] = {"Horizontal", "Vertical", "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// Names must match exactly, case included: "horizontal" is unknown.
bool KnownAxis(const std::string& name) {
    return std::any_of(std::begin(kAxes), std::end(kAxes), [&](const char* a) { return name == a; });
}

// Whole decimal numbers only: "1.0" stops at the dot and is refused, and a number too big for an
// int sets ec.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::string InputScript::LoadFile(const std::string& path) {
    const RegularFile file = ReadRegularFile(path, kMaxBytes);
    switch (file.failure) {
        case RegularFile::Failure::Open: return path + ": cannot open the input script: " + std::strerror(file.openErrno);
        case RegularFile::Failure::NotRegular: return path + ": the input script is not a regular file";
        case RegularFile::Failure::TooLarge:
            return path + ": the input script is larger than " + std::to_string(kMaxBytes) + " bytes";
        case RegularFile::Failure::None: break;
    }
    // The path doubles as the label, so a bad line is reported as PATH:LINE.
    return Parse(file.bytes, path);
}

std::string InputScript::Parse(const std::string& text, const std::string& file) {
    // A second Parse starts afresh, with Feed back at the first event. After an error the events
    // before the bad line stay here unsorted, so check the result before feeding.
    events_.clear();
    next_ = 0;
    ScriptLines lines(text);
    std::vector<std::string> w;
    while (lines.Next(w)) {
        const int lineNo = lines.Number();
        const std::string at = file + ":" + std::to_string(lineNo) + ": ";
        ScriptedEvent se;
        se.line = lineNo;
        if (!ParseDouble(w[0], se.time) || se.time < 0) return at + "expected a time in seconds, got '" + w[0] + "'";
        if (se.time > kMaxTime) return at + "times run up to " + std::to_string(static_cast<long>(kMaxTime)) + " seconds";
        if (w.size() < 2) return at + "expected an event after the time";
        const std::string& kind = w[1];
        InputEvent& e = se.event;
        // The comma stores the state and then yields true. Any other word leaves down alone and
        // yields false, so the caller can report it.
        auto upDown = [&](const std::string& s, bool& down) {
            if (s == "down") return down = true, true;
            if (s == "up") return down = false, true;
            return false;
        };
        if (kind == "key") {
            if (w.size() != 4) return at + "expected: TIME key NAME down|up";
            auto key = KeyCodeFromName(w[2]);
            if (!key || *key == KeyCode::None) return at + "unknown key '" + w[2] + "'";
            e.kind = InputEvent::Kind::Key;
            e.key = *key;
            if (!upDown(w[3], e.down)) return at + "expected down or up, got '" + w[3] + "'";
        } else if (kind == "look") {
            if (w.size() != 4 || !ParseFloat(w[2], e.vec.x, -kInf, kInf) || !ParseFloat(w[3], e.vec.y, -kInf, kInf))
                return at + "expected: TIME look YAW PITCH (degrees)";
            // The parse above accepts any finite float so that a number that is merely too large
            // gets this clearer message: "look 5000 0" is well formed but exceeds 3600.
            if (std::abs(e.vec.x) > kMaxLook || std::abs(e.vec.y) > kMaxLook)
                return at + "a look turns at most " + std::to_string(static_cast<int>(kMaxLook)) + " degrees each way";
            e.kind = InputEvent::Kind::Look;
        } else if (kind == "axis") {
            if (w.size() != 4) return at + "expected: TIME axis NAME VALUE";
            if (!KnownAxis(w[2]))
                return at + "unknown axis '" + w[2] + "' (Horizontal, Vertical, leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
            if (!ParseFloat(w[3], e.value, -1, 1)) return at + "axis values run from -1 to 1";
            e.kind = InputEvent::Kind::Axis;
            e.axis = w[2];
        } else if (kind == "gamepad") {
            if (w.size() != 3 || (w[2] != "connect" && w[2] != "disconnect"))
                return at + "expected: TIME gamepad connect|disconnect";
            e.kind = InputEvent::Kind::Gamepad;
            e.down = w[2] == "connect";
        } else if (kind == "mouse") {
            int button = 0;
            if (w.size() != 4 || !ParseInt(w[2], button) || button < 0 || button > 2)
                return at + "expected: TIME mouse 0|1|2 down|up";
            e.kind = InputEvent::Kind::MouseButton;
            // The check above leaves only 0, 1 and 2, so the last arm means 2.
            e.key = button == 0 ? KeyCode::Mouse0 : button == 1 ? KeyCode::Mouse1 : KeyCode::Mouse2;
            if (!upDown(w[3], e.down)) return at + "expected down or up, got '" + w[3] + "'";
        } else if (kind == "mousemove") {
            if (w.size() != 4 || !ParseFloat(w[2], e.vec.x, 0, 1) || !ParseFloat(w[3], e.vec.y, 0, 1))
                return at + "expected: TIME mousemove X Y (0..1 of the screen)";
            e.kind = InputEvent::Kind::MouseMove;
        } else if (kind == "touch") {
            if (w.size() != 6 || !ParseInt(w[2], e.finger) || !ParseFloat(w[3], e.vec.x, -kInf, kInf) ||
                !ParseFloat(w[4], e.vec.y, -kInf, kInf))
                return at + "expected: TIME touch FINGER X Y down|move|up";
            if (e.finger < 0 || e.finger > kMaxFinger) return at + "fingers run from 0 to " + std::to_string(kMaxFinger);
            // Tested apart from the parse, so "touch 0 1.5 0.5 down" is told the range rather than
            // the line format.
            if (e.vec.x < 0 || e.vec.x > 1 || e.vec.y < 0 || e.vec.y > 1) return at + "touch x and y run from 0 to 1";
            e.kind = InputEvent::Kind::Touch;
            if (w[5] == "down") e.phase = TouchPhase::Began;
            else if (w[5] == "move") e.phase = TouchPhase::Moved;
            else if (w[5] == "up") e.phase = TouchPhase::Ended;
            else return at + "expected down, move or up, got '" + w[5] + "'";
        } else {
            return at + "unknown event '" + kind + "'";
        }
        // e refers into se, so nothing may use it after this move.
        events_.push_back(std::move(se));
    }
    // Lines may come in any time order. The stable sort keeps events of equal time in file order,
    // so a key's down and up at the same second are pushed as written.
    std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return "";
}

// The small tolerance absorbs rounding in a summed clock: ten steps of 0.1 add up to just under
// 1.0, and an event at 1.0 would otherwise wait another frame. next_ only moves forward here, so
// no event is pushed twice even if runSeconds goes back.
void InputScript::Feed(double runSeconds, Input& input) {
    while (next_ < events_.size() && events_[next_].time <= runSeconds + 1e-9) input.Push(events_[next_++].event);
}

}  // namespace nw
