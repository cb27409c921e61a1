// act: the scheme's action input with the object in the view centre; on an enemy, a shot.
#include "autoplay/Reading.h"
#include "autoplay/goals/GoalStep.h"
#include "platform/core/SceneObject.h"
#include "settings/Tags.h"

namespace nw::autoplay {
namespace {

// What the interaction engine shoots at: a volume tagged "Enemy", or an object with an Enemy on it or above.
bool IsEnemy(const SceneObject* object) {
    if (object->CompareTag(tags::Enemy)) return true;
    for (const SceneObject* o = object; o; o = o->Parent())
        if (o->GetComponent("Enemy")) return true;
    return false;
}

// Aimed and recognised: the press goes in, or under gaze the dwell runs (on an enemy, the engine fires).
void ActOnAimed(GoalStep& s, bool enemy, bool engineSees, float dwell) {
    Autoplay::Run& r = s.r;
    if (r.aimedSince < 0) {
        r.aimedSince = s.now;
        // The engine's dwell may have begun before this goal did (the target came into view
        // while an earlier goal held the gaze there): count from when its ring started, or
        // the item glides off into the tray before the bot thinks it has dwelt long enough.
        if (r.hands->ActsByGaze() && engineSees && !enemy)
            r.aimedSince -= FieldFloat(s.engine, "autoClickProgress").value_or(0.0f) * dwell;
    }
    if (r.hands->ActsByGaze() && enemy) {
        // The engine fires and at once takes aim again: a shot shows as its dwell ring
        // emptying after it had nearly filled.
        const float ring = FieldFloat(s.engine, "autoClickProgress").value_or(0.0f);
        s.met = r.dwellPeak > 0.5f && ring < r.dwellPeak - 0.3f;
        r.dwellPeak = std::max(r.dwellPeak, ring);
        r.waitingFor = "the engine to fire at " + s.g.object;
        return;
    }
    if (r.hands->ActsByGaze()) {
        s.met = s.now - r.aimedSince >= dwell + kGazeMargin;
        r.waitingFor = "the gaze to rest on " + s.g.object + " for " + Seconds(dwell) + " s";
        return;
    }
    if (std::string missing = r.hands->ActionUnavailable(s.world); !missing.empty()) {
        r.waitingFor = missing + ", aimed at " + s.g.object;
        return;
    }
    // Hold the view still while the press goes in: still turning onto the chosen point, the
    // view centre can slip off an edge in the frame the press arrives.
    s.intent.turn = Vec2{};
    if (s.now - r.aimedSince >= 1.5 * s.dt) {  // the reticle has had a frame to see it
        s.intent.act = true;
        r.pressed = true;
    }
}

}  // namespace

GoalOutcome PlayAct(GoalStep& s) {
    Autoplay::Run& r = s.r;
    SceneObject* target = s.target;
    // A zombie already dead (shot by an earlier goal, or by the gaze's own fire) leaves nothing to act on.
    if (const Component* enemy = target->GetComponent("Enemy"))
        if (FieldText(enemy, "alive") == std::optional<std::string>("false")) {
            s.met = true;
            return GoalOutcome::Playing;
        }
    // Acting on an enemy is a shot: recognised from farther away, its volume tagged "Enemy"
    // rather than "Interactable"; under gaze the engine fires at it again and again.
    const bool enemy = target && IsEnemy(target);
    const float reach = enemy ? FieldFloat(s.engine, "enemyDistance").value_or(15.0f)
                              : FieldFloat(s.engine, "rayDistance").value_or(1.85f);
    // When the interaction engine says what it recognises, that is what the player sees.
    const auto seen = FieldText(s.engine, "target");
    SceneObject* recognised = seen && !seen->empty() ? FindAnyObject(s.world, *seen) : nullptr;
    const bool engineSees = recognised && SameFamily(recognised, target);
    const float dwell = GazeDwell(s.engine);
    const Vec3 aim = AimPoint(target);
    // Under gaze the dwell may have acted already and taken the player away (a teleporter).
    const bool dwelt = r.hands->ActsByGaze() && r.aimedSince >= 0 && s.now - r.aimedSince >= dwell - 1.5 * s.dt;
    if (!engineSees && s.view && Vec3::Distance(s.view->eye, aim) > reach - kReachMargin) {
        if (dwelt) {
            s.met = true;
            return GoalOutcome::Playing;
        }
        Vec3 end = aim;
        if (s.mesh)
            if (auto sampled = s.mesh->SamplePosition(aim, 3.0f)) end = *sampled;
        s.WalkTo(end, 0.3f);
        r.waitingFor = "the player to come within reach of " + s.g.object + "; " + r.waitingFor;
        r.aimedSince = -1;
        return GoalOutcome::Playing;
    }
    const bool rayAimed = s.AimAt(target, reach, !enemy);
    const bool aimed = seen ? engineSees : rayAimed;
    if (seen && !aimed && rayAimed)
        r.waitingFor = "the interaction engine to recognise " + s.g.object + " (it recognises " +
                       (seen->empty() ? std::string("nothing") : *seen) + ")";
    if (!aimed) {
        // Under gaze the action itself may take the target away (an item gliding off).
        s.met = dwelt;
        r.aimedSince = -1;
        return GoalOutcome::Playing;
    }
    ActOnAimed(s, enemy, engineSees, dwell);
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
