/*
 * Computes the child's pose from its rest pose, the elapsed time and the frame's settings, not
 * from the previous pose, so the child does not drift and frames can go undrawn. Begin captures
 * the rest pose, OnUpdate advances time and either poses or marks the pose as owed, SettlePoses
 * applies what is owed, and OnDisable restores the rest pose.
 */
#include "engine/Buoyancy.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

bool Buoyancy::Begin() {
    SceneObject* child = visual.Get();
    if (!child) {
        if (!GetTransform().ChildCount()) return false;
        child = &GetTransform().GetChild(0).Owner();
    }
    if (child == &Owner() || !child->GetTransform().IsChildOf(GetTransform())) {
        // OnUpdate calls Begin again on frames with nothing bobbing, so the flag keeps this to one
        // warning per component.
        if (!warned_)
            Logger::Warning("Buoyancy: the visual '" + child->Name() +
                                "' is not a child of the boat; nothing bobs",
                            Owner().Name());
        warned_ = true;
        return false;
    }
    bobbing_.Reset(child);
    restPosition_ = child->GetTransform().LocalPosition();
    restRotation_ = child->GetTransform().LocalRotation();
    // Kept beside the quaternion because several sets of angles give the same rotation, and
    // OnDisable puts the original ones back.
    restEuler_ = child->GetTransform().LocalEulerAngles();
    restScale_ = child->GetTransform().LocalScale();
    elapsed_ = 0;
    return true;
}

void Buoyancy::OnEnable() {
    Begin();
}

void Buoyancy::OnUpdate() {
    if (!bobbing_ && !Begin()) return;
    elapsed_ += Time::DeltaTime();
    // Copied so that a pose settled later uses this frame's settings, even if the fields have
    // changed since.
    motion_ = {amplitude, rollDegrees, period, swell, deckHeight};
    if (Engine::GetPlatform().WantsPicture())
        Pose();
    else
        owed_ = true;
}

void Buoyancy::Pose() {
    owed_ = false;
    SceneObject* child = bobbing_.Get();
    if (!child) return;
    const Motion& m = motion_;
    // With the default settings at 0.5 s, bob is sin(pi/2) = 1: the child sits 0.05 higher and is
    // scaled by 1.05. Roll is 3 * sin(pi/2.6), about 2.8 degrees, which leans it about 0.037
    // toward its -x side. A period of zero or less gives the rest pose.
    const double turn = 2 * 3.14159265358979 * elapsed_;
    const float bob = m.period > 0 ? static_cast<float>(std::sin(turn / m.period)) : 0;
    const float roll =
        m.period > 0 ? m.rollDegrees * static_cast<float>(std::sin(turn / (1.3 * m.period))) : 0;
    // A positive roll about forward tips the child's up axis toward its -x side; the deck leans
    // out that way.
    const Vector3 side =
        restRotation_ * Vector3::Right() * (-m.deckHeight * std::sin(roll * kDeg2Rad));
    const float grow = 1 + m.swell * bob;
    Transform& t = child->GetTransform();
    t.SetLocalPosition(restPosition_ + Vector3{0, m.amplitude * bob, 0} + side);
    t.SetLocalRotation(restRotation_ * Quaternion::Euler(0, 0, roll));
    t.SetLocalScale({restScale_.x * grow, restScale_.y, restScale_.z * grow});
}

void Buoyancy::SettlePoses() {
    for (Buoyancy* b : SceneObject::FindObjectsOfType<Buoyancy>(true))
        if (b->owed_) b->Pose();
}

void Buoyancy::OnDisable() {
    owed_ = false;
    if (SceneObject* child = bobbing_.Get()) {
        Transform& t = child->GetTransform();
        t.SetLocalPosition(restPosition_);
        t.SetLocalScale(restScale_);
        // Angles the content set read back exactly as set, as they did before the bobbing.
        if (Quaternion::Euler(restEuler_) == restRotation_)
            t.SetLocalEulerAngles(restEuler_);
        else
            t.SetLocalRotation(restRotation_);
    }
    bobbing_.Reset();
}

HARBOUR_COMPONENT(Buoyancy) {
    r.Field("visual", &Buoyancy::visual);
    r.Field("amplitude", &Buoyancy::amplitude);
    r.Field("rollDegrees", &Buoyancy::rollDegrees);
    r.Field("period", &Buoyancy::period);
    r.Field("swell", &Buoyancy::swell);
    r.Field("deckHeight", &Buoyancy::deckHeight);
}

}  // namespace engine
