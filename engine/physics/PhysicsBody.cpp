/*
 * Flags a change of bodies so that the world's next step looks up every collider's body again.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsBody::OnEnable() {
    PhysicsWorld::Get().BodiesChanged();
}

void PhysicsBody::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->BodiesChanged();
}

HARBOUR_COMPONENT(PhysicsBody) {}

}  // namespace engine
