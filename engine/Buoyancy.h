#pragma once
// Buoyancy: a boat bobbing on the water. While enabled, it moves a visual child of its object a
// little up and down and rolls it from side to side over game time; disabled, it puts the child
// back in the pose it had when the bobbing began. The object itself (the root that carries the
// boat's collision volume) is never moved, so bobbing never shifts a volume or a course.
//
// The visual is `visual` when the content sets it, else the object's first child. A `visual` that
// is the object itself, or not below it, is refused with a warning and nothing bobs.
//
// Motion: height = amplitude * sin(2 pi t / period), roll about the child's forward axis =
// rollDegrees * sin(2 pi t / (1.3 period)), where t is the game time since it was enabled; both
// start from the rest pose, so switching it on never makes the child jump.
//
// Seen from straight above neither motion shows, so two more follow them for the picture: the
// child's local x and z scale grow by the factor (1 + swell * sin(2 pi t / period)), in step with
// the height, as a hull looks larger nearer the eye; and the child slides along its own x axis by
// deckHeight * sin(roll) toward the side it leans to, as the deck of a rolling hull leans out over
// its waterline. A shadow drawn on the object itself (not the child) stays on the water, so
// the hull visibly breathes and sways over it. Both are 0 to switch them off; disabling puts the
// scale back exactly too.
//
// The pose is only seen, so a run whose platform wants no picture (a solver, a soak) keeps the
// bobbing's time and settings moving every frame but leaves the child where it is, owing the
// pose. The pose is a function of those alone, so SettlePoses, or the next frame with a picture,
// puts every child exactly where the frames would have put it; a hash of the scene calls
// SettlePoses first, so a run hashes alike with or without pictures.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class SceneObject;

class Buoyancy : public Component {
  public:
    Ref<SceneObject> visual;
    float amplitude = 0.05f;   // world units up and down
    float rollDegrees = 3.0f;  // degrees each way
    float period = 2.0f;       // seconds of one bob
    float swell = 0.05f;       // fraction of its size the visual gains at the crest (0: off)
    float deckHeight = 0.75f;  // units above the roll's axis: the sideways lean (0: off)

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    // Whether it is bobbing a child now.
    bool Bobbing() const { return static_cast<bool>(bobbing_); }
    // Whether frames without a picture have left the child short of its pose.
    bool OwesPose() const { return owed_; }
    // Puts the child of every bobbing effect of the run that owes its pose into it.
    static void SettlePoses();

  private:
    // The settings a pose is made with.
    struct Motion {
        float amplitude = 0, rollDegrees = 0, period = 0, swell = 0, deckHeight = 0;
    };
    bool Begin();
    void Pose();
    Ref<SceneObject> bobbing_;  // the child being moved, while enabled
    Vector3 restPosition_;
    Quaternion restRotation_;
    Vector3 restEuler_;
    Vector3 restScale_;
    double elapsed_ = 0;
    Motion motion_;      // this frame's settings
    bool owed_ = false;  // the child is not yet in this frame's pose
    bool warned_ = false;
};

}  // namespace engine
