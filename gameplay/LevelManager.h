#pragma once
// LevelManager: the board of one level, a scene service. Every frame it steps each boat of the
// level, in the order the level lists them, and turns the player's first touch into a move: the
// touch that begins on a boat at rest selects it, and the swipe that ends that touch sets the
// selected boat sailing along the board's forward or right axis (by the boat's heading class and
// the swipe's angle). It also shows the level's feedback effects from the scene's object pool and
// takes each back after a fixed delay of game time.
//
// A boat that finishes its exit course during the walk is taken off the list after the walk (in
// list order: counted with the ExitCounter, then its object removed); the boat listed right after
// it waits for the next frame, as it would if the finished boat had left its place in the list to
// it. So the list is only ever changed by the board, never while it is being walked.
//
// A touch steers only the boat it began on: a touch that begins on open water, on something that
// is not a boat, or on a boat that is moving clears the selection, so its swipe steers nothing.
// (Boats are small on a phone; a near miss that sent the last boat touched sailing again would be
// a move the player never made.) A boat that is moving (sailing or on its exit course) takes no new
// direction either: a boat sent off its course would never be counted as an exit.
//
// While the touch is held on the boat it began on, the board answers at once: PressedBoat() is
// that boat and PendingDirection() the way a release at the pointer's place would send it (none
// while the drag is still a tap). BoatPressFeedback draws both.
//
// [Sections] the frame step | selection and steering | the held touch | feedback effects
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "framework/SingletonMono.h"
#include "gameplay/BoatMovement.h"

class LevelManager : public SingletonMono<LevelManager> {
  public:
    // Seconds of game time after which each effect is taken back.
    static constexpr float kEmojiSeconds = 1.0f;
    static constexpr float kEmojiCompleteSeconds = 1.0f;
    static constexpr float kFireworkSeconds = 2.0f;
    static constexpr float kCoinSeconds = 1.0f;

    engine::Vector2 firstTouchPosition;  // viewport coordinates
    engine::Vector2 finalTouchPosition;
    float swipeAngle = 0.0f;  // degrees, -180 to 180, 0 right and 90 up on the screen
    engine::Ref<BoatMovement> boatMovement;  // the selected boat
    float swipeResist = 1.0f;                // minimum swipe per screen axis, viewport units
    std::uint32_t layerMask = 0xFFFFFFFFu;   // layers the selection ray may hit (bit n: layer n)
    std::vector<std::shared_ptr<engine::Prefab>> emojis;
    std::shared_ptr<engine::Prefab> emojiHappy;
    std::shared_ptr<engine::Prefab> fireworkComplete;
    std::shared_ptr<engine::Prefab> coin;
    engine::Vector3 offset;                                // added to every effect's position
    std::vector<engine::Ref<BoatMovement>> boatMovements;  // in the level's order; see above
    engine::Vector3 _directionMove;

    void CastBoat();
    void CalculateAngle();
    void SetDirectionMove();

    // The angle of a swipe between two viewport points (degrees, as swipeAngle), or none when
    // neither axis exceeds swipeResist (a tap).
    std::optional<float> SwipeAngle(engine::Vector2 from, engine::Vector2 to) const;
    // The direction a swipe at `angle` gives `boat`, by its heading class and the board's axes.
    // Raises ArgumentOutOfRange for a heading class that is neither of the two.
    engine::Vector3 DirectionFor(const BoatMovement& boat, float angle) const;

    // The resting boat the touch held now began on; null when no touch is held on one.
    BoatMovement* PressedBoat() const;
    // Where a release at the pointer's place now would send PressedBoat(); none without a
    // pressed boat or while the drag is still a tap.
    std::optional<engine::Vector3> PendingDirection() const;

    void ShowEmoji(engine::Vector3 position);
    void ShowEmojiComplete(engine::Transform& parent);
    void ShowFireworkComplete(engine::Vector3 position);
    void ShowCoin(engine::Vector3 position);
    // A copy of an effect asset from the scene's object pool, placed in the world; none without an
    // asset.
    engine::SceneObject* SpawnEffect(const std::shared_ptr<engine::Prefab>& effect,
                                     engine::Vector3 position, engine::Quaternion rotation);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void StepBoats();
    void TakeOffBoatsThatLeft();
    void FollowTouch();
    engine::Vector2 PointerViewport() const;
    // Takes `copy` back into the pool after `seconds`, unless it was taken back (or spawned
    // again) in between.
    void TakeBackAfter(engine::SceneObject& copy, float seconds);
    engine::SceneObject* TemplateOf(const std::shared_ptr<engine::Prefab>& effect);

    engine::Ref<BoatMovement> pressed_;  // the boat under the touch held now

    // Effect templates: one inactive instance per asset, under an inactive holder in this scene.
    engine::Ref<engine::SceneObject> templateHolder_;
    std::map<const engine::Prefab*, engine::Ref<engine::SceneObject>> templates_;
    // The spawn serial of each effect copy that is out, by instance id.
    std::map<std::uint64_t, std::uint64_t> spawnSerial_;
    std::uint64_t nextSerial_ = 0;
};
