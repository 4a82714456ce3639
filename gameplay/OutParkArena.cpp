/*
 * Reacts to the sensor leaving two tagged volumes. Leaving "ParkArena" hands the boat from free
 * sailing to its waypoint course; leaving "Complete" only plays effects and a sound at the root
 * object.
 */
#include "gameplay/OutParkArena.h"

#include "gameplay/LevelManager.h"
#include "sound/SoundManager.h"

HARBOUR_COMPONENT(OutParkArena) {
    r.Field("boatMovement", &OutParkArena::boatMovement);
}

void OutParkArena::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("ParkArena")) {
        BoatMovement* boat = boatMovement.Get();
        if (!boat) return;
        const auto& course = boat->Waypoints();
        boat->lastWaypointIndex = static_cast<int>(course.size()) - 1;
        const int index = boat->targetWaypointIndex;
        // An index outside the course, as on an empty one (where lastWaypointIndex becomes -1),
        // selects a default Waypoint instead of reading past the list.
        boat->targetWaypoint = index >= 0 && index < static_cast<int>(course.size())
                                   ? course[static_cast<std::size_t>(index)]
                                   : BoatMovement::Waypoint();
        boat->SetMoveToPath();
        boat->isMove = false;
        if (engine::Collider* hull = boat->collider.Get()) hull->SetEnabled(false);
    }
    if (other.CompareTag("Complete")) {
        engine::Transform& root = GetTransform().Root();
        LevelManager* board = LevelManager::Instance();
        board->ShowEmojiComplete(root);
        board->ShowFireworkComplete(root.Position());
        Velkor::Sound::SoundManager::PlaySound(SoundName::Firework);
    }
}
