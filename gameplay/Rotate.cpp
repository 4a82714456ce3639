/*
 * Accumulates yaw in a stored angle, so each frame overwrites rotation set elsewhere.
 */
#include "gameplay/Rotate.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"

HARBOUR_COMPONENT(Rotate) {}

void Rotate::OnStart() {
    angle = GetTransform().EulerAngles();
}

void Rotate::OnUpdate() {
    angle.y += kDegreesPerSecond * engine::Time::DeltaTime();
    GetTransform().SetEulerAngles(angle);
}
