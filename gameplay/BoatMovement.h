#pragma once
// BoatMovement: one boat. A boat is at rest, sailing straight along the direction a swipe gave it,
// or following its exit course of waypoints after it has left the harbour area. The board
// (LevelManager) steps it once per frame through UpdateStatus and sets its sailing direction; the
// boat reacts to its own contacts: a "Block" (an obstacle or another boat) stops it and pushes it
// one unit back, a course marker ("Point") hands it its exit course. When its exit sensor leaves
// the harbour area it turns onto that course (LeaveHarbour). Past the last waypoint it has left
// the level (HasLeft): the board that steps it counts it as an exit, takes it off its list and
// removes its object, after its walk over the boats (LevelManager::OnUpdate).
//
// A boat that leaves the harbour without having picked up a course has nothing to follow: it
// leaves the level at its next step (with a warning naming it), so the level can still be
// completed.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "gameplay/Direction.h"

namespace engine {
class Buoyancy;
}
class PathMove;

class BoatMovement : public engine::Component {
  public:
    using Waypoint = engine::Ref<engine::SceneObject>;

    // The longest step a sailing boat takes in one frame, in world units, however long the frame:
    // level content makes every volume a boat must see at least this thick along its way.
    static constexpr float kMaxStep = 1.0f;

    engine::Ref<engine::Collider> collider;  // the boat's own volume, taken when it starts
    engine::Ref<engine::Buoyancy> buoyancy;  // the bobbing effect, taken when it starts
    engine::Vector3 directionMove;           // world direction of straight sailing
    float movementSpeed = 5.0f;              // world units per second
    float rotationSpeed = 2.0f;              // fraction of the remaining turn per second
    std::shared_ptr<engine::Prefab> impact;  // spawned where a collision touches
    Direction direction = Direction::Horizontal;
    engine::Ref<engine::AudioSource> source;  // taken when it starts
    std::shared_ptr<engine::AudioClip> horn;
    std::shared_ptr<engine::AudioClip> speed;
    bool isMove = false;
    bool canMoveToPath = false;
    // The exit course held by the boat itself: empty unless content sets one. A course marker's
    // list replaces it (shared with the marker, not copied): see Waypoints().
    std::vector<Waypoint> waypoints;
    Waypoint targetWaypoint;
    int targetWaypointIndex = 0;
    float minDistance = 0.1f;  // arrival radius at a waypoint, world units
    int lastWaypointIndex = 0;
    float timeActiveBuoyancy = 0.5f;  // seconds at rest before the bobbing comes back
    float countTimeBuoyancy = 0.0f;

    // The course the boat holds: the list of the marker it last touched, else its own.
    const std::vector<Waypoint>& Waypoints() const;
    // Takes the list of a course marker as the boat's course.
    void TakeCourse(PathMove& marker);

    void UpdateStatus();
    void PushBack();
    void PlaySoundMove();
    void SetMoveToPath();
    void UpdateTargetWaypoint();
    void CheckDistanceToWaypoint(float currentDistance);

    // The exit sensor's turn: the boat has left the harbour area. Its course runs to the last
    // waypoint it holds, it steers to the waypoint at targetWaypointIndex, SetMoveToPath (the coin
    // and sounds, once), it stops sailing straight and its hull stops colliding.
    void LeaveHarbour();
    // Back at rest where it stands, as a boat still in the harbour: not moving, no direction, no
    // progress along a course, its hull on. The course it picked up stays with it.
    void ResetToRest();

    // Whether the boat has finished its exit course; the board counts it and removes it.
    bool HasLeft() const { return hasLeft_; }

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void SailStraight(float step);
    void FollowCourse(float step);
    void SetBuoyancy(bool on);
    // The waypoint of the course at `index`, or none outside it.
    Waypoint WaypointAt(int index) const;

    engine::Ref<PathMove> course_;  // the marker whose list is the course
    bool hasLeft_ = false;
    int slideBackFrame_ = -1;  // the frame the last slide back (with a direction) began
};
