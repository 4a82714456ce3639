/*
 * Turns the sensor's trigger exits into two stages of a departure, told apart by collider tag: the
 * course change goes to the boat, the finish effects to the LevelManager.
 */
#include "gameplay/OutParkArena.h"

#include "gameplay/LevelManager.h"
#include "gameplay/Tags.h"
#include "sound/SoundManager.h"

HARBOUR_COMPONENT(OutParkArena) {
    r.Field("boatMovement", &OutParkArena::boatMovement);
}

void OutParkArena::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(Tags::ParkArena))
        if (BoatMovement* boat = boatMovement.Get()) boat->LeaveHarbour();
    if (other.CompareTag(Tags::Complete)) {
        engine::Transform& root = GetTransform().Root();
        if (LevelManager* board = LevelManager::Find()) {
            board->ShowEmojiComplete(root);
            board->ShowFireworkComplete(root.Position());
        }
        // Outside the board check, so the sound does not depend on a LevelManager being present.
        Velkor::Sound::SoundManager::PlaySound(SoundName::Firework);
    }
}
