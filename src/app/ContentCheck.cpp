// The content check: loads each scene headless, lets it start, and reports
// what would only go wrong in play - a name the code looks up that is not
// there, a stage nothing sets, a landing spot in the air, a walkthrough goal
// the walk mesh cannot reach, an emitter with nothing to play, a broken trigger.
#include "app/ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "autoplay/Walkthrough.h"
#include "menus/OculusTutorial.h"
#include "world/Interactable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/Player.h"
#include "settings/Management.h"
#include "settings/Tags.h"
#include "story/EventActions.h"
#include "story/Eventer.h"
#include "story/Stages.h"
#include "menus/OculusMainMenu.h"
#include "world/Markers.h"
#include "world/objDoor.h"

namespace nw::app {
namespace fs = std::filesystem;

namespace {

std::string ContentDir() { return NW_CONTENT_DIR; }

// A name a level's code looks up, needed once the stage that uses it has a script.
struct Needed {
    const char* scene;  // "*": every level scene
    int stage;          // 0: always
    const char* path;
    const char* component;  // registered type name; "" for a bare object
};
constexpr Needed kNeeded[] = {
    {"*", 0, "Objects/Enable", ""},
    {"*", 0, "Losing", "AudioSource"},
    {"Level_1", 1, "Music1", "AudioSource"},
    {"Level_1", 3, "Music2", "AudioSource"},
    {"Level_1", 3, "Music3", "AudioSource"},
    {"Level_1", 3, "FX_Boom", "AudioSource"},
    {"Level_1", 2, "Objects/Enable/Zombie_Animated_Punching_1", ""},
    {"Level_1", 3, "LandscapeCanvas", ""},
    {"Level_2", 5, "Wakeup", "AudioSource"},
    {"Level_2", 5, "Music1", "AudioSource"},
    {"Level_2", 5, "Objects/Enable/TV_Asylum", ""},
    {"Level_2", 8, "Radio_Voice", "AudioSource"},
    {"Level_2", 9, "Door_2", "objDoor"},
    {"Level_3", 11, "Outside", "AudioSource"},
    {"Level_3", 11, "Car", "AudioSource"},
    {"Level_3", 12, "OpenDoor", "AudioSource"},
    {"Level_4", 13, "Music1", "AudioSource"},
    {"Level_4", 13, "CloseDoor", "AudioSource"},
    {"Level_4", 14, "Music2", "AudioSource"},
    {"Level_4", 14, "@hand", "RightHand"},
    {"Level_5", 18, "Music1", "AudioSource"},
    {"Level_5", 18, "ElevatorStop", "AudioSource"},
    {"Level_5", 21, "ElevatorStart", "AudioSource"},
    {"Level_6", 22, "Music1", "AudioSource"},
    {"Level_6", 22, "ElevatorStop", "AudioSource"},
    {"Level_6", 23, "Music2", "AudioSource"},
    {"Level_7", 25, "Music1", "AudioSource"},
    {"Level_7", 25, "Outside", "AudioSource"},
    {"Level_7", 25, "CloseDoor", "AudioSource"},
    {"Level_7", 26, "Music2", "AudioSource"},
    {"Level_7", 27, "End", "AudioSource"},
};

// Where stage scripts put the player: floor and walk mesh must be there.
struct Landing {
    const char* scene;
    int stage;
    Vec3 at;
};
constexpr Landing kLandings[] = {
    {"Level_1", 2, {-16.16f, -10.344f, -66.2f}},
    {"Level_1", 3, {-16.1f, -24.76f, -107.3f}},
};

bool StageScripted(int stage) {
    const TypeInfo* director = TypeRegistry::Find("Stages");
    return director && director->FindOp("Stage" + std::to_string(stage));
}

void Visit(SceneObject* o, const std::function<void(SceneObject*)>& f) {
    f(o);
    for (SceneObject* c : o->Children()) Visit(c, f);
}

class SceneChecker {
public:
    SceneChecker(World& world, std::string scene, fs::path walkthroughs, std::ostream& out)
        : world_(world), scene_(std::move(scene)), walkthroughs_(std::move(walkthroughs)), out_(out) {
        Collect();
    }
    // Every object, active or not; again after a frame, as starting removes some.
    void Collect() {
        all_.clear();
        for (SceneObject* root : world_.Roots())
            if (!root->IsDestroying()) Visit(root, [this](SceneObject* o) {
                    if (!o->IsDestroying()) all_.push_back(o);
                });
    }
    int faults = 0;

    void Fault(const SceneObject* o, const std::string& what) {
        out_ << scene_ << ": " << (o ? ObjectPath(o) + ": " : std::string()) << what << "\n";
        ++faults;
    }

    // The structural checks, before anything starts (a broken trigger removes itself when it does).
    void Triggers() {
        for (SceneObject* o : all_) {
            const auto teleports = o->GetComponents<Event_Teleport>();
            if (teleports.size() > 1)
                Fault(o, std::to_string(teleports.size()) + " Event_Teleport on one trigger: only the first runs");
            if (!o->GetComponents<Event_Audio>().empty() && !o->GetComponent<AudioSource>())
                Fault(o, "Event_Audio without an audio emitter on its object: the trigger is removed at start");
            for (const Event_SpawnAmmo* a : o->GetComponents<Event_SpawnAmmo>())
                if (!a->_TargetAmmoBox) Fault(o, "Event_SpawnAmmo without _TargetAmmoBox: the trigger switches off");
            for (const Event_Door* d : o->GetComponents<Event_Door>())
                if (!d->_Door) Fault(o, "Event_Door without _Door");
            for (const Event_GameObject* g : o->GetComponents<Event_GameObject>())
                if (!g->_GameObject) Fault(o, "Event_GameObject without _GameObject");
            for (const Event_MoveObject* m : o->GetComponents<Event_MoveObject>())
                if (!m->_GameObject) Fault(o, "Event_MoveObject without _GameObject");
            for (const Event_Animation* a : o->GetComponents<Event_Animation>())
                if (!a->_AnimationObject || a->_AnimationClip.Empty())
                    Fault(o, "Event_Animation without _AnimationObject or _AnimationClip");
            if (const Eventer* e = o->GetComponent<Eventer>()) {
                if (e->goToNextStage && e->atStage <= 0) Fault(o, "goToNextStage without atStage: it moves nothing");
                if (!o->GetComponentInChildren<EventerCollision>(true) && !o->GetComponentInChildren<EventerRaycast>(true))
                    Fault(o, "Eventer without an EventerCollision or EventerRaycast: it never fires");
            }
            if (o->GetComponent<EventerCollision>() || o->GetComponent<EventerRaycast>()) {
                if (!o->GetComponentInParent<Eventer>()) Fault(o, "sub-trigger without an Eventer on it or above it");
                const Collider* c = o->GetComponent<Collider>();
                if (!c) Fault(o, "sub-trigger without a collider");
                else if (o->GetComponent<EventerCollision>() && !c->isTrigger)
                    Fault(o, "EventerCollision on a solid collider: make it a trigger volume");
                if (o->GetComponent<EventerRaycast>() && !o->CompareTag(tags::EventRaycast))
                    Fault(o, "EventerRaycast on an object not tagged \"EventRaycast\": the gaze ignores it");
            }
            // A clip the game does not have refuses the scene at load already.
            for (const AudioSource* a : o->GetComponents<AudioSource>())
                if (a->clip.Empty() && (a->playOnAwake || a->loop)) Fault(o, "audio emitter set to play has no clip");
        }
    }

    // The controls tutorial: every task must be completable and the end must reach the menu.
    void Tutorial() {
        for (SceneObject* o : all_) {
            const OculusTutorial* t = o->GetComponent<OculusTutorial>();
            if (!t) continue;
            const std::size_t panels = o->Children().size();
            if (panels < 2 * OculusTutorial::kTasks)
                Fault(o, std::to_string(panels) + " tutorial panels; tasks 1 to 7 and their confirmations need 14");
            if (o->Name() != "TutorialDialogues") Fault(o, "OculusTutorial not on \"TutorialDialogues\": the menu cannot start it");
            const SceneObject* object = t->TutorialObject.Get();
            const Interactable* use = object ? object->GetComponent<Interactable>() : nullptr;
            bool done = false;
            if (use)
                for (const Call& c : use->actionEvent.calls)
                    done = done || (c.component == "OculusTutorial" && c.operation == "TriggerInteractionDone");
            if (!use || !done)
                Fault(o, "task 6 can never be completed: TutorialObject needs an Interactable whose call list runs "
                         "OculusTutorial.TriggerInteractionDone");
            const SceneObject* menu = world_.Find("OculusMenu");
            if (!menu || !menu->GetComponent<OculusMainMenu>())
                Fault(o, "no \"OculusMenu\" with OculusMainMenu: the tutorial's end loads nothing");
        }
    }

    // Names the code looks up; only in scenes with a game manager (the levels).
    void Names() {
        const bool level = scene_.rfind("Level_", 0) == 0 && !EndScene();
        if (!level) return;
        SceneObject* man = world_.Find("Management");
        if (!man || !man->GetComponent<Management>() || !man->GetComponent<Stages>() || !man->CompareTag(tags::Management))
            Fault(nullptr, "no object named and tagged \"Management\" with Management and Stages");
        else if (man->GetComponent<Management>()->Stage <= 0) Fault(man, "Management.Stage is not an opening stage");
        if (!world_.FindWithTag<Player>(tags::Playr)) Fault(nullptr, "no player (an object tagged \"Playr\" with Player)");
        if (!world_.FindWithTag(tags::ItemTray)) Fault(nullptr, "no object tagged \"ItemTray\"");
        if (!world_.FindWithTag(tags::Objects)) Fault(nullptr, "no object tagged \"Objects\"");
        for (const Needed& n : kNeeded) {
            if (std::string(n.scene) != "*" && n.scene != scene_) continue;
            if (n.stage > 0 && !StageScripted(n.stage)) continue;
            SceneObject* o = FindAnyObject(world_, n.path);
            if (!o) Fault(nullptr, std::string("no object \"") + n.path + "\"");
            else if (*n.component && !o->GetComponent(n.component))
                Fault(o, std::string("has no ") + n.component);
            else if (std::string(n.component) == "AudioSource" && o->GetComponent<AudioSource>()->clip.Empty())
                Fault(o, "named emitter without a clip");
        }
    }

    // Every stage something waits for must be set by something the story reaches.
    void StageSetters() {
        Management* man = world_.FindWithTag<Management>(tags::Management);
        if (!man || man->Stage <= 0) return;
        struct Setter {
            int at;       // the stage it acts at; 0 any
            int sets;     // the stage it sets; 0 the one after `at`
            const SceneObject* object;
        };
        std::vector<Setter> setters;
        std::vector<std::pair<int, const SceneObject*>> waits;
        auto addCalls = [&](const CallList& list, int at, const SceneObject* o) {
            for (const Call& c : list.calls) {
                if (c.component != "Management" && c.component != "Stages") continue;
                if (c.operation == "GoToStage" || c.operation == "NextStage")
                    if (const int* n = std::get_if<int>(&c.argument)) setters.push_back({at, *n, o});
                if (c.operation == "GoToNextStage" && at > 0) setters.push_back({at, 0, o});
            }
        };
        for (SceneObject* o : all_) {
            if (const Eventer* e = o->GetComponent<Eventer>()) {
                if (e->atStage > 0) waits.emplace_back(e->atStage, o);
                if (e->goToNextStage && e->atStage > 0) setters.push_back({e->atStage, 0, o});
                addCalls(e->_Action, e->atStage, o);
            }
            if (const Interactable* i = o->GetComponent<Interactable>()) {
                if (i->stageNumber > 0) waits.emplace_back(i->stageNumber, o);
                addCalls(i->actionEvent, i->stageNumber, o);
                if (const objStage* s = o->GetComponent<objStage>())
                    if (s->nextStage > 0 || i->stageNumber > 0) setters.push_back({i->stageNumber, s->nextStage, o});
            }
        }
        std::set<int> reached{man->Stage};
        for (bool grew = true; grew;) {
            grew = false;
            std::vector<int> now(reached.begin(), reached.end());
            for (int s : now)
                if (StageScripted(s) && SelfAdvancing(s)) grew |= reached.insert(s + 1).second;
            for (const Setter& s : setters)
                if (s.at <= 0 || reached.count(s.at)) grew |= reached.insert(s.sets > 0 ? s.sets : s.at + 1).second;
        }
        for (const auto& [stage, o] : waits)
            if (!reached.count(stage))
                Fault(o, "waits for stage " + std::to_string(stage) + ", which nothing in the scene sets");
        reached_ = reached;
    }

    // An end screen the player cannot leave: nothing in it sets a stage that leaves the scene (101 to 104).
    void WayOn() {
        if (!EndScene()) return;
        const auto leaves = [](int stage) { return stage >= 101 && stage <= 104; };
        const auto listLeaves = [&](const CallList& list) {
            for (const Call& c : list.calls)
                if (c.component == "Management" && c.operation == "GoToStage")
                    if (const int* n = std::get_if<int>(&c.argument); n && leaves(*n)) return true;
            return false;
        };
        const Management* man = world_.FindWithTag<Management>(tags::Management);
        for (SceneObject* o : all_) {
            if (const Eventer* e = o->GetComponent<Eventer>())
                if (listLeaves(e->_Action) || (e->goToNextStage && leaves(e->atStage + 1))) return;
            if (const Interactable* i = o->GetComponent<Interactable>(); i && listLeaves(i->actionEvent)) return;
            if (const objSpriteBtn* b = o->GetComponent<objSpriteBtn>(); b && listLeaves(b->myEvent)) return;
            if (const objStage* st = o->GetComponent<objStage>())
                if (leaves(st->nextStage) || (st->nextStage <= 0 && man && leaves(man->Stage + 1))) return;
        }
        Fault(nullptr, "end scene with no way on: nothing sets stage 101, 102, 103 or 104");
    }

    void Landings() {
        for (const Landing& l : kLandings) {
            if (l.scene != scene_) continue;
            Spot(nullptr, l.at, "landing spot of stage " + std::to_string(l.stage));
        }
    }

    // Part of the player's rig (the headset's pause board): it turns with the view.
    static bool Carried(const SceneObject* o) {
        for (; o; o = o->Parent())
            if (o->CompareTag(tags::Playr)) return true;
        return false;
    }

    // A 3D text reads the right way round from the side its front faces (local -z). It is judged from where a
    // player can stand: walk-mesh points around it with a clear line from eye height to it. One seen from
    // such points only from behind reads mirrored. (Any floor in clear view in front counts too: a lift
    // car's floor is off the walk mesh.)
    void Readable() {
        const NavMesh* mesh = Nav();
        if (!mesh) return;
        for (SceneObject* o : all_) {
            const TextMesh* text = o->GetComponent<TextMesh>();
            if (!text || text->billboard || text->text.empty() || Carried(o)) continue;
            Vec3 front = o->transform.Forward() * -1.0f;
            front.y = 0;
            if (front.SqrMagnitude() < 0.25f) continue;  // lying flat (a note on a table): readable from above
            front = front.Normalized();
            const Vec3 at = o->transform.Position();
            const std::string words = "3D text \"" + text->text.substr(0, text->text.find('\n')) + "\"";
            const Sight seen = SeenFrom(*mesh, at, front);
            if (seen.back > 0 && seen.front == 0 && !FloorInView(at, front))
                Fault(o, words + " faces away from where the player stands: it reads mirrored (turn it 180 degrees)");
        }
    }

    // A path goes down by name and takes the first child of that name: a second object of the same name beside
    // it is out of reach of every reference, walkthrough goal and lookup.
    void Twins() {
        std::map<const SceneObject*, std::set<std::string>> seen;
        for (SceneObject* root : world_.Roots())
            if (!root->IsDestroying() && !seen[nullptr].insert(root->Name()).second)
                Fault(root, "two root objects of this name: a path reaches only the first");
        for (SceneObject* o : all_)
            for (SceneObject* c : o->Children())
                if (!c->IsDestroying() && !seen[o].insert(c->Name()).second)
                    Fault(c, "two children of this name: a path reaches only the first");
    }

    // A scene reaches into the player rig by a role ("@subtitle"), never by the path of its insides
    // ("Player/Body/..."): renaming a child of the rig would break such a scene. Read from the file, as a
    // reference is resolved (and so no longer visible) once loaded.
    void RigPaths(const nlohmann::json& scene) {
        const SceneObject* rig = world_.FindWithTag(tags::Playr);
        if (!rig || !scene.is_object() || !scene.contains("objects")) return;
        const std::string inside = rig->Name() + "/";
        std::function<void(const nlohmann::json&, const std::string&, const std::string&)> value =
            [&](const nlohmann::json& v, const std::string& object, const std::string& field) {
                if (v.is_string()) {
                    const std::string& s = v.get_ref<const std::string&>();
                    if (s.rfind(inside, 0) != 0) return;
                    out_ << scene_ << ": " << object << ": " << field << ": \"" << s
                         << "\" spells the player rig's insides: use its role (\"@subtitle\", \"@eyes\", ...)\n";
                    ++faults;
                } else if (v.is_array()) {
                    for (std::size_t i = 0; i < v.size(); ++i) value(v[i], object, field + "[" + std::to_string(i) + "]");
                } else if (v.is_object()) {
                    for (const auto& [k, x] : v.items()) value(x, object, field.empty() ? k : field + "." + k);
                }
            };
        std::function<void(const nlohmann::json&, const std::string&)> objects = [&](const nlohmann::json& list,
                                                                                    const std::string& parent) {
            if (!list.is_array()) return;
            for (const nlohmann::json& o : list) {
                if (!o.is_object()) continue;
                const std::string name = o.value("name", o.value("prefab", std::string("?")));
                const std::string path = parent.empty() ? name : parent + "/" + name;
                for (const auto& [k, x] : o.items()) {
                    if (k == "children") continue;
                    if (k != "components" || !x.is_array()) {
                        value(x, path, k);
                        continue;
                    }
                    for (const nlohmann::json& c : x)
                        if (c.is_object())
                            for (const auto& [f, y] : c.items())
                                if (f != "type") value(y, path, c.value("type", std::string("?")) + "." + f);
                }
                if (o.contains("children")) objects(o["children"], path);
            }
        };
        objects(scene["objects"], "");
    }

    // A closed door fits its doorway: no gap beside its leaf, no leaf sitting in the jambs.
    void Doorways() {
        const std::uint32_t mask = world_.Layers().GetMask({"Default"});
        for (SceneObject* o : all_) {
            const BoxCollider* box = o->GetComponent<BoxCollider>();
            if (!o->GetComponent<objDoor>() || !box || !o->ActiveInHierarchy()) continue;
            Gaps(o, *box, mask);
            Leaf(o, *box, mask);
        }
    }

    // Just past each edge of the leaf a line through the doorway must meet the jamb. A gap there lets sight
    // (and a zombie's sight ray) through a closed door.
    void Gaps(SceneObject* o, const BoxCollider& box, std::uint32_t mask) {
        const Transform& t = o->transform;
        const float half = box.size.x / 2;
        for (const float side : {-1.0f, 1.0f}) {
            bool open = false;
            for (const float height : {0.25f, 0.5f, 0.75f}) {
                const float y = box.center.y + (height - 0.5f) * box.size.y;
                const float x = box.center.x + side * (half + kDoorwayProbe);
                const Vec3 a = t.TransformPoint({x, y, box.center.z - 0.3f});
                const Vec3 b = t.TransformPoint({x, y, box.center.z + 0.3f});
                if (!Physics::Linecast(world_, a, b, mask) && !Physics::Linecast(world_, b, a, mask)) open = true;
            }
            if (open)
                Fault(o, std::string("the doorway is wider than the door's leaf: a gap beside its ") +
                             (side > 0 ? "free edge" : "hinge") + " (make the doorway fit the leaf)");
        }
    }
    static constexpr float kDoorwayProbe = 0.04f;  // units past the leaf's edge

    // A leaf wider than its doorway sits in the jambs: it sticks when it swings and blocks the way. The
    // doorway is measured across the leaf's own plane, from its middle out to the first wall on each side.
    void Leaf(SceneObject* o, const BoxCollider& box, std::uint32_t mask) {
        const Transform& t = o->transform;
        const float half = box.size.x / 2;
        const Vec3 hinge = t.TransformPoint({box.center.x - half, box.center.y, box.center.z});
        const Vec3 edge = t.TransformPoint({box.center.x + half, box.center.y, box.center.z});
        const float leaf = Vec3::Distance(hinge, edge);
        if (leaf < 0.1f) return;
        const Vec3 across = (edge - hinge) / leaf;
        float doorway = Physics::kInfinity;
        for (const float height : {0.25f, 0.5f, 0.75f}) {
            const Vec3 mid = t.TransformPoint({box.center.x, box.center.y + (height - 0.5f) * box.size.y, box.center.z});
            const auto a = Jamb(o, mid, across * -1.0f, leaf, mask), b = Jamb(o, mid, across, leaf, mask);
            if (a && b) doorway = std::min(doorway, *a + *b);
        }
        if (doorway < leaf - kLeafTolerance)
            Fault(o, "the door's leaf is " + Metres(leaf) + " wide, its doorway " + Metres(doorway) +
                         ": the leaf sits in the jambs (make the doorway fit the leaf)");
    }
    static constexpr float kLeafTolerance = 0.01f;  // units

    // The walkthrough's goals in order: each walkable from the one before.
    void Walk() {
        const fs::path file = walkthroughs_ / (scene_ + ".txt");
        if (!fs::exists(file)) return;
        Walkthrough w;
        if (std::string err = w.LoadFile(file.string()); !err.empty()) return Fault(nullptr, err);
        if (std::string err = w.Check(world_); !err.empty()) return Fault(nullptr, err);
        const SceneObject* player = world_.FindWithTag(tags::Playr);
        const NavMesh* mesh = Nav();
        if (!player || !mesh) return;
        Vec3 from = player->transform.Position();
        // The walk starts on the first floor below the player that is on the walk mesh: a player who
        // starts in a lift car (left out of the walk mesh) rides down to the floor the car stops at.
        for (const Physics::RaycastHit& h : Physics::RaycastAll(world_, from, Vec3(0, -1, 0), 30.0f))
            if (const auto onMesh = mesh->SamplePosition(h.point, 0.3f)) {
                from = *onMesh;
                break;
            }
        const std::vector<Link> links = Links(*mesh);
        for (const Goal& g : w.Goals()) {
            if (g.kind == GoalKind::Scene) break;  // the rest is played in another scene
            // Acting on a teleporter puts the player at its other end: the walk goes on from there.
            if (g.kind == GoalKind::Act)
                if (const SceneObject* o = FindAnyObject(world_, g.object))
                    if (const objTeleporter* t = o->GetComponent<objTeleporter>())
                        from = t->modifyYPosition ? t->targetPosition : Vec3{t->targetPosition.x, from.y, t->targetPosition.z};
            if (g.kind == GoalKind::Stage && !reached_.empty() && !reached_.count(g.stage))
                Fault(nullptr, w.File() + ":" + std::to_string(g.line) + ": stage " + std::to_string(g.stage) +
                                   " is never set in the scene");
            // A stage that puts the player somewhere: the walk goes on from there.
            if (g.kind == GoalKind::Stage)
                for (const Landing& l : kLandings)
                    if (l.scene == scene_ && l.stage == g.stage) from = l.at;
            if (g.kind != GoalKind::GoTo) continue;
            Vec3 to = g.point ? *g.point : Vec3{};
            if (!g.point) {
                const SceneObject* o = FindAnyObject(world_, g.object);
                if (!o) continue;
                to = o->transform.Position();
            }
            const std::string where = w.File() + ":" + std::to_string(g.line) + ": ";
            const auto a = mesh->SamplePosition(from, 2.5f);
            const auto b = mesh->SamplePosition(to, 2.5f + g.within);
            if (!b) {
                Fault(nullptr, where + "goal '" + g.text + "' is off the walk mesh");
            } else if (a) {
                if (!Reachable(*mesh, links, *a, *b))
                    Fault(nullptr, where + "goal '" + g.text +
                                       "' cannot be walked to from the goal before (nor through a teleporter)");
            }
            from = to;
        }
    }

private:
    // A teleporter links the walk-mesh spot where it is used to the one it puts the player on.
    struct Link {
        Vec3 from;
        Vec3 to;
    };
    // Acted on (an objTeleporter, within the gaze's reach of it) or walked into (a trigger's Event_Teleport
    // that keeps the player there: one with a Timer brings them back, so it links nothing).
    std::vector<Link> Links(const NavMesh& mesh) {
        std::vector<Link> links;
        const auto add = [&](Vec3 at, Vec3 to, bool keepHeight) {
            const auto a = mesh.SamplePosition(at, 2.5f);
            if (!a) return;
            if (keepHeight) to.y = a->y;
            if (const auto b = mesh.SamplePosition(to, 2.5f)) links.push_back({*a, *b});
        };
        for (const SceneObject* o : all_) {
            if (const objTeleporter* t = o->GetComponent<objTeleporter>())
                add(o->transform.Position(), t->targetPosition, !t->modifyYPosition);
            if (const Event_Teleport* t = o->GetComponent<Event_Teleport>(); t && t->Timer <= 0 && t->_TargetTransform)
                add(o->transform.Position(), t->_TargetTransform.Get()->transform.Position(), t->_StaticY);
        }
        return links;
    }

    // Walkable from a to b, or to a teleporter's near end, on from its far end, and so on.
    static bool Reachable(const NavMesh& mesh, const std::vector<Link>& links, Vec3 a, Vec3 b) {
        const auto walks = [&](Vec3 x, Vec3 y) { return mesh.FindPath(x, y).status == NavPathStatus::Complete; };
        std::vector<Vec3> reached{a};
        std::vector<bool> used(links.size(), false);
        for (std::size_t i = 0; i < reached.size(); ++i) {
            if (walks(reached[i], b)) return true;
            for (std::size_t l = 0; l < links.size(); ++l)
                if (!used[l] && walks(reached[i], links[l].from)) {
                    used[l] = true;
                    reached.push_back(links[l].to);
                }
        }
        return false;
    }

    bool EndScene() const { return scene_.rfind("Level_End_", 0) == 0; }

    // A stage whose script moves the story on by itself (GoToNextStage in its
    // stage file); list each one here as the level scripts gain them.
    static bool SelfAdvancing(int stage) {
        static const std::set<int> kGoingOn{5, 8, 19};
        return kGoingOn.count(stage) > 0;
    }

    // How far along dir from `at` the first wall is that is not part of the door itself.
    std::optional<float> Jamb(const SceneObject* door, Vec3 at, Vec3 dir, float reach, std::uint32_t mask) {
        for (const Physics::RaycastHit& h : Physics::RaycastAll(world_, at, dir, reach, mask)) {
            bool own = false;
            for (const SceneObject* p = h.object; p && !own; p = p->Parent()) own = p == door;
            if (!own) return h.distance;
        }
        return std::nullopt;
    }

    static std::string Metres(float units) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f m", static_cast<double>(units));
        return text;
    }

    // Whether the line from an eye to the text is clear (the text's own board may stand right behind it).
    bool ClearLine(Vec3 eye, Vec3 text) {
        const Vec3 to = text - eye;
        const float d = to.Magnitude();
        return d < 0.2f || !Physics::Linecast(world_, eye, eye + to * ((d - 0.1f) / d));
    }

    // Walk-mesh points within reach of the eye, on a grid around the text, that see it: in front and behind.
    struct Sight {
        int front = 0;
        int back = 0;
    };
    Sight SeenFrom(const NavMesh& mesh, Vec3 at, Vec3 front) {
        constexpr float kReach = 8.0f, kStep = 0.75f, kEye = 1.6f;
        Sight seen;
        for (float dx = -kReach; dx <= kReach; dx += kStep)
            for (float dz = -kReach; dz <= kReach; dz += kStep) {
                // From the text's height down: the ceiling over a room is not where anyone stands.
                const Vec3 column{at.x + dx, at.y + 0.1f, at.z + dz};
                const Vec3 flat{dx, 0, dz};
                if (flat.SqrMagnitude() > kReach * kReach || flat.SqrMagnitude() < 0.25f) continue;
                const auto floor = Physics::Raycast(world_, column, {0, -1, 0}, 6.0f);
                if (!floor || floor->normal.y < 0.7f) continue;
                const auto on = mesh.SamplePosition(floor->point, 0.3f);
                if (!on || Vec3::Distance(*on, floor->point) > 0.3f) continue;
                const Vec3 eye = floor->point + Vec3{0, kEye, 0};
                if (!ClearLine(eye, at)) continue;
                (Vec3::Dot(eye - at, front) > 0 ? seen.front : seen.back)++;
            }
        return seen;
    }

    // A floor close in front of the text, off the walk mesh or not, from which it is in view.
    bool FloorInView(Vec3 at, Vec3 front) {
        for (const float d : {0.8f, 1.6f, 2.4f}) {
            const auto floor = Physics::Raycast(world_, at + front * d, {0, -1, 0}, 3.0f);
            if (floor && floor->normal.y >= 0.7f && ClearLine(floor->point + Vec3{0, 1.0f, 0}, at)) return true;
        }
        return false;
    }

    const NavMesh* Nav() {
        NavMeshSystem* nav = world_.GetSystem<NavMeshSystem>();
        return nav ? nav->Mesh() : nullptr;
    }

    void Spot(const SceneObject* o, Vec3 at, const std::string& what) {
        const auto floor = Physics::Raycast(world_, at + Vec3{0, 0.5f, 0}, {0, -1, 0}, 1.5f);
        if (!floor) return Fault(o, what + " has no floor under it");
        const NavMesh* mesh = Nav();
        const auto on = mesh ? mesh->SamplePosition(at, 1.5f) : std::nullopt;
        if (!on || std::abs(on->y - floor->point.y) > 0.5f) Fault(o, what + " is not on the walk mesh");
    }

    World& world_;
    std::string scene_;
    fs::path walkthroughs_;
    std::ostream& out_;
    std::vector<SceneObject*> all_;
    std::set<int> reached_;
};

}  // namespace

int RunContentCheck(const std::string& scenesDir, std::ostream& out, std::ostream& err, const std::string& contentDir) {
    const fs::path content = contentDir.empty() ? fs::path(ContentDir()) : fs::path(contentDir);
    fs::path dir = scenesDir.empty() ? content / "scenes" : fs::path(scenesDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // "DIR/"
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec || files.empty()) {
        err << "content check: no scenes in " << dir.string() << "\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    int faults = 0;
    for (const fs::path& file : files) {
        const std::string scene = file.stem().string();
        // The loader's own reader and limits: a FIFO does not block, deep nesting does not recurse.
        std::string readError;
        const std::optional<nlohmann::json> json = SceneLoader::ReadJson(file.string(), scene, readError);
        if (!json) {
            out << readError << "\n";
            ++faults;
            continue;
        }
        ScopedLogSink quiet([](std::string_view) {});  // the scene's own start-up lines are not faults
        World world({.contentDir = contentDir, .headless = true});
        if (std::string e = world.LoadSceneJson(*json, scene); !e.empty()) {
            out << scene << ": does not load: " << e << "\n";
            ++faults;
            continue;
        }
        SceneChecker check(world, scene, dir.parent_path() / "walkthroughs", out);
        check.Triggers();
        check.Tutorial();
        world.Step(1.0f / 60.0f);
        check.Collect();
        check.Names();
        check.StageSetters();
        check.WayOn();
        check.Landings();
        check.Readable();
        check.Doorways();
        check.RigPaths(*json);
        check.Twins();
        check.Walk();
        faults += check.faults;
    }
    out << "content check: " << files.size() << " scenes, " << faults << (faults == 1 ? " fault\n" : " faults\n");
    return faults == 0 ? 0 : 1;
}

}  // namespace nw::app
