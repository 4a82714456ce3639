/*
 * Runs a level's board: each frame steps the boats, removes the finished ones and only then reads
 * the touch, so a direction chosen now first counts in the next frame's walk. A touch goes from
 * FollowTouch through CastBoat, which picks the boat, to CalculateAngle and SetDirectionMove,
 * which write the direction into it. The selection and the held touch are separate state:
 * boatMovement outlives the release that steers by it, while pressed_ is cleared when the touch
 * ends. Effects go from a cached template through the pool to a delayed return guarded by a spawn
 * serial.
 */
#include "gameplay/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "engine/Buoyancy.h"
#include "engine/Camera.h"
#include "engine/Errors.h"
#include "engine/Input.h"
#include "engine/physics/Physics.h"
#include "framework/Extensions.h"
#include "framework/RandNumber.h"
#include "framework/SmartPool.h"
#include "gameplay/BoatPressFeedback.h"
#include "gameplay/ExitCounter.h"

// Only the level's settings are registered; touch positions, angle, selection and last direction
// are run-time state.
HARBOUR_COMPONENT(LevelManager) {
    r.Field("swipeResist", &LevelManager::swipeResist);
    r.Field("layerMask", &LevelManager::layerMask);
    r.Field("emojis", &LevelManager::emojis);
    r.Field("emojiHappy", &LevelManager::emojiHappy);
    r.Field("fireworkComplete", &LevelManager::fireworkComplete);
    r.Field("coin", &LevelManager::coin);
    r.Field("offset", &LevelManager::offset);
    r.Field("boatMovements", &LevelManager::boatMovements);
}

void LevelManager::OnCreate() {
    SingletonMono<LevelManager>::OnCreate();
}

void LevelManager::OnStart() {
    if (AdsManager* ads = AdsManager::Find()) ads->RequestInterstitial();
    // Every board answers a press; a level may bring its own feedback with other colours.
    if (!Owner().GetComponent<BoatPressFeedback>()) Owner().AddComponent<BoatPressFeedback>();
}

// ---------------------------------------------------------------- the frame step

void LevelManager::OnUpdate() {
    StepBoats();
    TakeOffBoatsThatLeft();
    FollowTouch();
}

void LevelManager::FollowTouch() {
    // Also drops the held boat when the touch has vanished without an Ended or Canceled phase
    // being seen here.
    if (engine::Input::TouchCount() == 0) {
        pressed_ = nullptr;
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            CastBoat();
            firstTouchPosition = PointerViewport();
            // Copied after CastBoat has set or cleared the selection, so a touch that selects
            // nothing also holds nothing.
            pressed_ = boatMovement;
            break;
        case engine::TouchPhase::Ended:
            pressed_ = nullptr;
            finalTouchPosition = PointerViewport();
            // CalculateAngle reads both stored positions, so the end point has to be written
            // before this call.
            CalculateAngle();
            break;
        // A cancelled touch steers nothing: CalculateAngle is not run, and the selection simply
        // stays until the next touch begins.
        case engine::TouchPhase::Canceled:
            pressed_ = nullptr;
            break;
        default:
            break;
    }
}

void LevelManager::StepBoats() {
    for (std::size_t i = 0; i < boatMovements.size(); ++i) {
        BoatMovement* boat = boatMovements[i].Get();
        if (!boat || boat->HasLeft()) continue;
        boat->UpdateStatus();
        // With boats A, B, C, if A leaves during its step at i = 0, this and the loop's own
        // increment take i to 2: C is stepped now and B next frame.
        if (boat->HasLeft()) ++i;  // the boat listed after it waits for the next frame
    }
}

// Works in two passes: the finished boats are first collected and erased from the list, then
// counted and destroyed, so the list is already up to date when the counter hears of an exit.
// Entries whose boat is gone stay in the list and are skipped by StepBoats.
void LevelManager::TakeOffBoatsThatLeft() {
    std::vector<engine::Ref<BoatMovement>> left;
    std::erase_if(boatMovements, [&](const engine::Ref<BoatMovement>& boat) {
        if (!boat || !boat->HasLeft()) return false;
        // A boat listed twice loses both entries but is collected once, so its exit counts once.
        if (std::find(left.begin(), left.end(), boat) == left.end()) left.push_back(boat);
        return true;
    });
    for (const engine::Ref<BoatMovement>& boat : left) {
        if (ExitCounter* counter = ExitCounter::Current()) counter->CountExit();
        if (BoatMovement* b = boat.Get()) engine::SceneObject::Destroy(b->Owner());
    }
}

// Falls back to the raw screen position when there is no main camera; swipeResist is then compared
// with screen units.
engine::Vector2 LevelManager::PointerViewport() const {
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector3 v = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
        return {v.x, v.y};
    }
    return pointer;
}

// ---------------------------------------------------------------- selection and steering

void LevelManager::CastBoat() {
    boatMovement = nullptr;  // a touch steers only the boat it begins on (see the header)
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
    engine::RaycastHit hit;
    // The one hit reported decides: if it is not a resting boat, nothing is selected, even if a
    // boat lies behind it.
    if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, layerMask)) return;
    engine::Collider* collider = hit.collider.Get();
    if (!collider) return;
    BoatMovement* boat = collider->GetComponent<BoatMovement>();
    if (boat && !boat->isMove && !boat->canMoveToPath) boatMovement = boat;
}

// A tap yields no angle, so swipeAngle keeps its earlier value and the selected boat stays at
// rest.
void LevelManager::CalculateAngle() {
    if (const std::optional<float> angle = SwipeAngle(firstTouchPosition, finalTouchPosition)) {
        swipeAngle = *angle;
        SetDirectionMove();
    }
}

// One axis above swipeResist is enough, and a distance equal to it is still a tap. With
// swipeResist 0.05, a drag from (0.40, 0.50) to (0.50, 0.52) has dx 0.10 and dy 0.02, so it passes
// on dx and gives about 11 degrees.
std::optional<float> LevelManager::SwipeAngle(engine::Vector2 from, engine::Vector2 to) const {
    const float dy = to.y - from.y;
    const float dx = to.x - from.x;
    if (!(std::fabs(dy) > swipeResist || std::fabs(dx) > swipeResist)) return std::nullopt;
    return std::atan2(dy, dx) * 180.0f / engine::kPi;
}

// Splits the circle of angles in two halves for each heading class. For Horizontal, 11 degrees
// gives forward and 135 gives -forward; for Vertical, 45 gives -right and -30 gives right. The
// bounds are exclusive, so exactly 90 counts as -forward and exactly 0 or 180 as right.
engine::Vector3 LevelManager::DirectionFor(const BoatMovement& boat, float angle) const {
    const engine::Vector3 forward = GetTransform().Forward().Normalized();
    const engine::Vector3 right = GetTransform().Right().Normalized();
    switch (boat.direction) {
        case Direction::Horizontal:
            return angle > -90.0f && angle < 90.0f ? forward : -forward;
        case Direction::Vertical:
            return angle > 0.0f && angle < 180.0f ? -right : right;
    }
    // Reached when the stored value matches neither case; the switch has no default, so a new
    // enumerator needs its own case here and in PendingDirection's check.
    throw engine::ArgumentOutOfRangeException(
        "LevelManager: a boat's direction is Horizontal (0) or Vertical (1), not " +
        std::to_string(static_cast<int>(boat.direction)));
}

void LevelManager::SetDirectionMove() {
    BoatMovement* boat = boatMovement.Get();
    if (!boat) return;
    // Checked again although CastBoat did so, because the boat may have been set moving between
    // press and release, for instance by its TouchController.
    if (boat->isMove || boat->canMoveToPath) return;  // see the note at the top of the header
    // DirectionFor can throw, so it runs before anything is written and a bad heading class leaves
    // the boat unchanged.
    const engine::Vector3 chosen = DirectionFor(*boat, swipeAngle);
    _directionMove = chosen;
    boat->directionMove = chosen;
    boat->isMove = true;
    if (engine::Buoyancy* b = boat->buoyancy.Get()) b->SetEnabled(false);
}

// ---------------------------------------------------------------- the held touch

BoatMovement* LevelManager::PressedBoat() const {
    // The state is tested at every call because the boat can start moving or leave while the touch
    // is still held.
    BoatMovement* boat = pressed_.Get();
    if (!boat || boat->isMove || boat->canMoveToPath || boat->HasLeft()) return nullptr;
    return boat;
}

std::optional<engine::Vector3> LevelManager::PendingDirection() const {
    const BoatMovement* boat = PressedBoat();
    if (!boat) return std::nullopt;
    // Tested first so that a boat with a bad heading class gives no direction here instead of
    // making DirectionFor throw while the touch is merely held.
    if (boat->direction != Direction::Horizontal && boat->direction != Direction::Vertical)
        return std::nullopt;
    // Uses the same SwipeAngle and DirectionFor as the release, so the preview and the actual move
    // cannot disagree for the same pointer position.
    const std::optional<float> angle = SwipeAngle(firstTouchPosition, PointerViewport());
    if (!angle) return std::nullopt;
    return DirectionFor(*boat, *angle);
}

// ---------------------------------------------------------------- feedback effects

void LevelManager::ShowEmoji(engine::Vector3 position) {
    // An empty list has no valid index to draw, so nothing is shown.
    if (emojis.empty()) return;
    const int pick = RandNumber::Random(0, static_cast<int>(emojis.size()));
    if (auto* copy = SpawnEffect(emojis[static_cast<std::size_t>(pick)], position + offset,
                                 engine::Quaternion::Identity()))
        TakeBackAfter(*copy, kEmojiSeconds);
}

void LevelManager::ShowEmojiComplete(engine::Transform& parent) {
    if (auto* copy =
            SpawnEffect(emojiHappy, parent.Position() + offset, engine::Quaternion::Identity())) {
        // Attached so that the emoji travels with the parent; the delayed return allows for the
        // copy having been destroyed by then.
        copy->GetTransform().SetParent(&parent, true);
        TakeBackAfter(*copy, kEmojiCompleteSeconds);
    }
}

void LevelManager::ShowFireworkComplete(engine::Vector3 position) {
    if (auto* copy =
            SpawnEffect(fireworkComplete, position + offset, engine::Quaternion::Identity()))
        TakeBackAfter(*copy, kFireworkSeconds);
}

void LevelManager::ShowCoin(engine::Vector3 position) {
    if (auto* copy = SpawnEffect(coin, position + offset,
                                 engine::Quaternion::AngleAxis(-90.0f, engine::Vector3::Right())))
        TakeBackAfter(*copy, kCoinSeconds);
}

// Returns the same template for an asset each time, so the pool is always given the same pattern
// object for it. A cached reference whose object has gone is replaced by a new instance.
engine::SceneObject* LevelManager::TemplateOf(const std::shared_ptr<engine::Prefab>& effect) {
    if (auto it = templates_.find(effect.get()); it != templates_.end())
        if (engine::SceneObject* made = it->second.Get()) return made;
    if (!templateHolder_) {
        // Inactive, so templates run no hooks; under the board, so they go with its scene.
        engine::SceneObject& holder = engine::SceneObject::Create("EffectTemplates");
        holder.SetActive(false);
        holder.GetTransform().SetParent(&GetTransform(), false);
        templateHolder_ = &holder;
    }
    // Created directly under the inactive holder instead of being moved there afterwards, so the
    // template is at no moment active in the scene.
    engine::SceneObject& made = effect->Instantiate(&templateHolder_->GetTransform());
    templates_[effect.get()] = &made;
    return &made;
}

engine::SceneObject* LevelManager::SpawnEffect(const std::shared_ptr<engine::Prefab>& effect,
                                               engine::Vector3 position,
                                               engine::Quaternion rotation) {
    // Checked before the pool is touched, so a level without this effect asset creates neither
    // pool nor template.
    if (!effect) return nullptr;
    // The board's effects come from the scene's pool, made by the board's first effect.
    SmartPool& pool = *SmartPool::Instance();
    engine::SceneObject* pattern = TemplateOf(effect);
    engine::SceneObject* container = pool.Init(pattern, SmartPool::DEFAULT_POOL_SIZE);
    engine::SceneObject& copy = pool.Spawn(*pattern, position, rotation);
    // A copy that was attached to something when it went back returns to its pool's container.
    if (container && copy.GetTransform().Parent() != &container->GetTransform())
        copy.GetTransform().SetParent(&container->GetTransform(), true);
    // Pooled copies are reused under the same instance id, so the serial tells one use from the
    // next. It must be set before TakeBackAfter reads it.
    spawnSerial_[copy.GetInstanceID()] = ++nextSerial_;
    return &copy;
}

// The copy must come from SpawnEffect, which records its serial. If a copy goes out as serial 5,
// is returned early and goes out again as 9, the callback for 5 finds 9 and does nothing; the
// callback for 9 takes it back.
void LevelManager::TakeBackAfter(engine::SceneObject& copy, float seconds) {
    engine::Ref<engine::SceneObject> ref(copy);
    const std::uint64_t serial = spawnSerial_[copy.GetInstanceID()];
    Extensions::StartDelayMethod(*this, seconds, [this, ref, serial] {
        engine::SceneObject* out = ref.Get();
        if (!out || out->IsDestroying() || !out->ActiveSelf()) return;
        auto it = spawnSerial_.find(out->GetInstanceID());
        if (it == spawnSerial_.end() || it->second != serial) return;  // spawned again since
        spawnSerial_.erase(it);
        // Find, not Instance, so that a late callback does not create a new pool just to return
        // one copy.
        if (SmartPool* pool = SmartPool::Find())
            pool->Despawn(*out);
        else
            out->SetActive(false);  // its pool went with the scene's pool service
    });
}
