#pragma once
// Private to platform/physics: the Bullet side of PhysicsWorld, shared with
// CharacterMover.cpp. Nothing outside this folder includes it.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/SlotTable.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool IsFinite(Vec3 v);
bool IsFinite(Quat q);

// A triangle mesh's arrays and its tree, built once; scaling wraps the tree.
struct BulletMeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct BodyRecord {
    BodyId id;
    BodyType type = BodyType::Static;
    bool hasMass = false;  // created kinematic or dynamic: can switch between the two
    bool isMover = false;
    std::vector<ShapeDesc> shapes;                  // as described, unscaled (mesh arrays moved into meshes)
    std::vector<std::unique_ptr<BulletMeshData>> meshes;  // one per mesh shape, same order
    Vec3 scale{1, 1, 1};
    std::vector<std::unique_ptr<btCollisionShape>> children;  // scaled, one per shape
    std::unique_ptr<btCompoundShape> compound;                // only with several shapes or an offset
    std::unique_ptr<btRigidBody> body;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    float mass = 1.0f;
    bool useGravity = true;
    std::uint64_t userId = 0;
    std::string name;
    bool inRayGrid = false;  // rays find it in the static ray grid, not the broadphase
    bool moves = false;      // a static body moved since it was made (a walker's capsule): kept out of the grid

    bool IsDynamic() const { return type == BodyType::Dynamic; }
    // The shape index a Bullet query reports for a child of this body.
    int ShapeIndex(int compoundChild) const { return compound ? compoundChild : 0; }
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    Impl();
    ~Impl() override;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    SlotTable<std::unique_ptr<BodyRecord>, BodyId> bodies;
    std::array<std::uint32_t, 32> layerCollides{};  // bit b of [a]: layers a and b touch

    // Static bodies of boxes, spheres and capsules in a uniform grid over the
    // ground plane, built at the first ray after they change: a ray walks the
    // cells it crosses and stops at the first hit, then asks the broadphase
    // only about the rest of the bodies, up to that hit.
    struct RayGrid {
        struct Entry {
            BodyRecord* record;
            float loX, loZ, hiX, hiZ;
        };
        std::uint64_t builtFor = ~0ULL;  // staticVersion it was built for
        std::vector<Entry> entries;
        std::vector<std::uint32_t> big;  // entries too large for cells: every ray tests them
        float originX = 0, originZ = 0, cell = 1;
        int nx = 0, nz = 0;
        std::vector<std::uint32_t> cellStart, cellItems;  // entries of cell c: [cellStart[c], cellStart[c + 1])
        std::vector<std::uint32_t> stamp;                 // per entry: the last ray that tested it
        std::uint32_t ray = 0;
    };
    std::uint64_t staticVersion = 0;  // bumped whenever a static body appears, goes, moves or reshapes
    RayGrid rayGrid;
    void BuildRayGrid();

    // Pairs being tracked for reports, keyed by (lower index, higher index).
    struct Pair {
        BodyId a, b;
        std::uint64_t userA = 0, userB = 0;
        bool aIsTrigger = false;  // trigger pairs: which side was reported as the trigger
    };
    static TriggerEvent LeaveOf(const Pair& p);
    std::map<std::uint64_t, Pair> inside;    // trigger pairs overlapping now
    std::map<std::uint64_t, Pair> touching;  // solid pairs in contact now
    std::vector<TriggerEvent> triggerEvents, pendingTriggerEvents;
    std::vector<ContactEvent> contactEvents, pendingContactEvents;

    BodyRecord* Find(BodyId id);
    const BodyRecord* Find(BodyId id) const;
    // Logs once per call site kind when id is stale.
    BodyRecord* Get(BodyId id, const char* what);
    const BodyRecord* Get(BodyId id, const char* what) const;
    static BodyRecord* RecordOf(const btCollisionObject* object);

    bool LayersCollide(int a, int b) const;
    // Whether two bodies may touch at all: both enabled, layers collide, not both static.
    bool PairAllowed(const BodyRecord& a, const BodyRecord& b) const;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    // What scene queries see.
    static bool QueryAccepts(const BodyRecord& r, LayerMask mask, QueryTriggers triggers);

    void BuildShapes(BodyRecord& r);
    void ApplyType(BodyRecord& r);
    void ApplyGravity(BodyRecord& r);
    // Takes the body out of the broadphase and puts it back so its pairs are
    // found again under its new flags.
    void Reinsert(BodyRecord& r);
    // Ends tracked pairs of r that are no longer what they were (disabled,
    // removed, trigger switched, layer changed); the reports go out at the next step.
    void RevalidatePairs(const BodyRecord& r, bool removing);
    void WakeTouching(const BodyRecord& r);

    void CollectEvents();
};

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace nw
