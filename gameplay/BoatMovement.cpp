#include "gameplay/BoatMovement.h"

#include "engine/Buoyancy.h"
#include "engine/Logger.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PathMove.h"
#include "gameplay/Tags.h"
#include "sound/SoundManager.h"

HARBOUR_ENUM(Direction, {"Horizontal", Direction::Horizontal}, {"Vertical", Direction::Vertical});

HARBOUR_COMPONENT(BoatMovement) {
    r.Field("directionMove", &BoatMovement::directionMove);
    r.Field("movementSpeed", &BoatMovement::movementSpeed);
    r.Field("rotationSpeed", &BoatMovement::rotationSpeed);
    r.Field("impact", &BoatMovement::impact);
    r.Field("direction", &BoatMovement::direction);
    r.Field("horn", &BoatMovement::horn);
    r.Field("speed", &BoatMovement::speed);
    r.Field("waypoints", &BoatMovement::waypoints);
}

namespace {
constexpr float kPushBackSeconds = 0.2f;
constexpr float kHornVolume = 0.3f;
constexpr float kEngineVolume = 0.1f;
}  // namespace

void BoatMovement::OnCreate() {
    // The heading class comes from the placement, compared exactly: content places boats on the
    // grid's four headings, and any other yaw keeps what the asset says.
    const float yaw = GetTransform().EulerAngles().y;
    if (yaw == 0.0f || yaw == 180.0f)
        direction = Direction::Horizontal;
    else if (yaw == 90.0f || yaw == 270.0f)
        direction = Direction::Vertical;
}

void BoatMovement::OnStart() {
    collider = GetComponent<engine::Collider>();
    buoyancy = GetComponent<engine::Buoyancy>();
    source = GetComponent<engine::AudioSource>();
}

const std::vector<BoatMovement::Waypoint>& BoatMovement::Waypoints() const {
    // A destroyed marker reads as null, and the boat's own list counts again. The result refers
    // into one of the two lists, so it must not be kept past a TakeCourse or the marker's end.
    if (PathMove* marker = course_.Get()) return marker->waypoints;
    return waypoints;
}

void BoatMovement::TakeCourse(PathMove& marker) {
    course_ = &marker;
}

// ---------------------------------------------------------------- the step

void BoatMovement::UpdateStatus() {
    const float dt = engine::Time::DeltaTime();
    // isMove wins if both flags are set, so the course waits until straight sailing has ended.
    if (isMove) {
        countTimeBuoyancy = timeActiveBuoyancy;
        SailStraight(movementSpeed * dt);
    } else if (canMoveToPath) {
        countTimeBuoyancy = timeActiveBuoyancy;
        FollowCourse(movementSpeed * dt);
    } else if (countTimeBuoyancy > 0) {
        // The rest time counts down from timeActiveBuoyancy, reloaded on each moving frame. With
        // 0.5 s and frames of 0.25 s, two frames bring it to 0 and the third turns the bobbing on.
        countTimeBuoyancy -= dt;
    } else {
        SetBuoyancy(true);
    }
}

void BoatMovement::SailStraight(float step) {
    // Toward the point one step limit ahead: a step never exceeds kMaxStep, however long the
    // frame, so the physics sees every obstacle at least that thick along the way.
    engine::Transform& t = GetTransform();
    const engine::Vector3 position = t.Position();
    t.SetPosition(engine::Vector3::MoveTowards(
        position, position + directionMove.Normalized() * kMaxStep, step));
}

void BoatMovement::FollowCourse(float step) {
    engine::Transform& t = GetTransform();
    const engine::Vector3 position = t.Position();
    engine::SceneObject* target = targetWaypoint.Get();
    if (!target) {
        // No waypoint to steer to (no course, or its waypoint is gone): take the next one.
        ++targetWaypointIndex;
        UpdateTargetWaypoint();
        return;
    }
    const engine::Vector3 toTarget = target->GetTransform().Position() - position;
    if (toTarget.SqrMagnitude() > 0.0f) {
        const engine::Quaternion look =
            engine::Quaternion::LookRotation(toTarget, engine::Vector3::Up());
        t.SetRotation(engine::Quaternion::Slerp(t.Rotation(), look,
                                                rotationSpeed * engine::Time::DeltaTime()));
    }
    // Arrival is measured before this frame's move.
    CheckDistanceToWaypoint(toTarget.Magnitude());
    if (hasLeft_) return;
    target = targetWaypoint.Get();
    if (!target) return;
    t.SetPosition(engine::Vector3::MoveTowards(position, target->GetTransform().Position(), step));
}

void BoatMovement::CheckDistanceToWaypoint(float currentDistance) {
    if (currentDistance <= minDistance) {
        ++targetWaypointIndex;
        UpdateTargetWaypoint();
    }
}

void BoatMovement::UpdateTargetWaypoint() {
    if (hasLeft_) return;
    if (targetWaypointIndex > lastWaypointIndex) {
        // The exit is finished. The board that steps this boat counts it, takes it off its list
        // and removes its object once its walk over the boats is done.
        isMove = false;
        canMoveToPath = false;
        hasLeft_ = true;
        return;
    }
    targetWaypoint = WaypointAt(targetWaypointIndex);  // none: taken as reached on the next step
}

BoatMovement::Waypoint BoatMovement::WaypointAt(int index) const {
    const auto& course = Waypoints();
    if (index < 0 || index >= static_cast<int>(course.size())) return Waypoint();
    return course[static_cast<std::size_t>(index)];
}

void BoatMovement::LeaveHarbour() {
    lastWaypointIndex = static_cast<int>(Waypoints().size()) - 1;
    targetWaypoint = WaypointAt(targetWaypointIndex);
    SetMoveToPath();
    isMove = false;
    if (engine::Collider* hull = collider.Get()) hull->SetEnabled(false);
}

void BoatMovement::ResetToRest() {
    isMove = false;
    canMoveToPath = false;
    directionMove = engine::Vector3::Zero();
    targetWaypointIndex = 0;
    lastWaypointIndex = 0;
    targetWaypoint = nullptr;
    if (engine::Collider* hull = collider.Get()) hull->SetEnabled(true);
}

// ---------------------------------------------------------------- contacts and feedback

void BoatMovement::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(Tags::Block)) {
        LevelManager* board = LevelManager::Find();
        if (isMove && board) board->ShowEmoji(other.GetTransform().Position());
        Velkor::Sound::SoundManager::PlaySound(SoundName::Collision);
        isMove = false;
        PushBack();
        directionMove = engine::Vector3::Zero();
        if (impact && board)
            board->SpawnEffect(impact, other.ClosestPointOnBounds(GetTransform().Position()),
                               engine::Quaternion::Identity());
    }
    if (other.CompareTag(Tags::Point))
        if (auto* marker = other.GetComponent<PathMove>()) TakeCourse(*marker);
}

void BoatMovement::PushBack() {
    // A boat that meets two things in one frame gets a contact from each; the second comes with
    // the direction the first cleared. Its push back would go to where the boat stands and
    // replace the slide back the first one started, leaving the boat touching both, and a boat
    // that already touches something meets it no more: it would sail through. So within the
    // frame of a stop, a push back with no direction leaves the slide back running.
    const bool still = directionMove == engine::Vector3::Zero();
    if (still && slideBackFrame_ == engine::Time::FrameCount() &&
        engine::Tween::IsTweening(Owner()))
        return;
    const engine::Vector3 back = GetTransform().Position() - directionMove.Normalized();
    engine::Tween::Move(Owner(), back, kPushBackSeconds);
    if (!still) slideBackFrame_ = engine::Time::FrameCount();
}

void BoatMovement::SetMoveToPath() {
    if (canMoveToPath) return;
    canMoveToPath = true;
    PlaySoundMove();
    Velkor::Sound::SoundManager::PlaySound(SoundName::Coin);
    if (LevelManager* board = LevelManager::Find()) board->ShowCoin(GetTransform().Position());
    if (Waypoints().empty())
        engine::Logger::Warning(
            "BoatMovement: " + Owner().Name() +
                " left the harbour without a course; it counts as an exit at once",
            Owner().Name());
}

void BoatMovement::PlaySoundMove() {
    engine::AudioSource* out = source.Get();
    if (!out) return;
    // The horn and the engine are sound effects on the boat's own source: the player's
    // sound-effects volume ("VolumeSoundFx", read when the sound manager first starts) and the
    // master volume scale them as they scale the manager's own sounds.
    using Velkor::Sound::SoundManager;
    SoundManager::ManagerObject();
    const float effects = SoundManager::GlobalSoundsVolume * SoundManager::GlobalVolume;
    if (horn) out->PlayOneShot(horn, kHornVolume * effects);
    if (speed) out->PlayOneShot(speed, kEngineVolume * effects);
}

void BoatMovement::SetBuoyancy(bool on) {
    if (engine::Buoyancy* b = buoyancy.Get()) b->SetEnabled(on);
}
