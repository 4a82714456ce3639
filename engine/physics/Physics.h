#pragma once
// Physics: trigger volumes only. No forces and no solver: the game moves its objects, and once a
// frame (the physics phase, after input and before the every-frame hooks) the physics finds which
// switched-on volumes overlap and tells both sides when a pair begins or stops touching.
//
// What it promises
// - Enter and exit notices go to every enabled component on each volume's own object
//   (Component::OnTriggerEnter / OnTriggerExit, with the other volume), each pair once per
//   change. A step's exits come first, then its enters; within each, pairs go in the order of the
//   two volumes' creation (the older volume's pair first, its own object first), so every run
//   gives the same sequence.
// - A volume that is switched off, deactivated with its object or destroyed leaves at once and
//   ends its contacts without exit notices; a notice still queued in the same step for a volume
//   that has left (or is being destroyed) is dropped. Switched on again while overlapping, it
//   reports an enter at the next step. Volumes switched on during a step (in a notice) join the
//   next one.
// - Volumes of one body (PhysicsBody.h) never report each other.
// - Touching counts as overlapping. The test is exact for oriented boxes and spheres; Shapes.h
//   says how scale is read.
//
// Long frames and thin obstacles
//   The test is made where things are at each step; nothing is swept between steps. A volume that
//   passes wholly through another between two steps reports nothing. The rule that keeps content
//   safe: along any direction a volume moves, its own length plus the other volume's thickness
//   must exceed the longest step it can take. Boats step at most one world unit a frame, so a
//   boat's hull length plus an obstacle's thickness along the boat's course must be more than one
//   world unit (a boat at least one unit long meets every obstacle, however thin).
//
// How it works
//   Each step reads every switched-on volume's placement; a volume whose world shape is unchanged
//   is skipped. Volumes that moved (or joined) search a uniform grid over the ground plane
//   (SpatialGrid.h; very large volumes sit on a short list tested against every mover), in the
//   order of their cells, so one mover's search reads memory close to the last one's; their
//   candidate pairs are tested exactly and looked up in a hash set of touching pairs, and the
//   pairs with a mover that were not seen again end. Pairs of volumes that both stayed put keep
//   their state without a test, so a step costs about one read per volume plus work for the
//   movers, linear in their number. The grid's cell size follows the volumes' sizes (twice the
//   median extent) unless set with SetCellSize. PhysicsWorld.h describes the data.
#include <limits>
#include <optional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Ray.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

struct PhysicsStepStats {
    int volumes = 0;          // switched-on volumes in the step
    int moved = 0;            // volumes that moved or joined
    int contacts = 0;         // pairs touching after the step
    int begins = 0;           // pairs that began touching in the step
    int ends = 0;             // pairs that stopped touching (volumes that left are not counted)
    long long pairTests = 0;  // exact shape tests made
};

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest volume on one of `mask`'s layers that the ray enters within `maxDistance`;
    // volumes are read where their objects are now. Equal distances go to the older volume. A ray
    // that starts inside a volume does not hit it.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                             LayerMask mask = kAllLayers);

    // One physics step. The frame runs it in its physics phase; call it directly only outside a
    // frame (benchmarks, tools). A call from inside a notice is refused with a warning.
    static void Step();
    static const PhysicsStepStats& LastStep();

    // World units per grid cell; 0 (the default) follows the volumes' sizes.
    static void SetCellSize(float worldUnits);

    // Whether the two volumes were touching after the last step.
    static bool Touching(const Collider& a, const Collider& b);
};

}  // namespace engine
