#pragma once
// OutParkArena: a boat's exit sensor, on a volume of its own (a child of the boat, in the same
// physics body, so the boat's volume and the sensor never see each other). It keeps reporting
// after the boat's own volume is switched off. When the sensor stops touching the harbour area
// ("ParkArena") the boat turns onto its exit course and stops colliding; when it stops touching
// the finish ("Complete") the board shows a happy emoji and a firework on the boat.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/physics/Collider.h"
#include "gameplay/BoatMovement.h"

class OutParkArena : public engine::Component {
  public:
    engine::Ref<BoatMovement> boatMovement;  // the boat the sensor belongs to

    void OnTriggerExit(engine::Collider& other) override;
};
