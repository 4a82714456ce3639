/*
 * Registers two components: PathMove with its waypoint list, CollisionBlock without fields.
 */
#include "gameplay/PathMove.h"

#include "gameplay/CollisionBlock.h"

HARBOUR_COMPONENT(PathMove) {
    r.Field("waypoints", &PathMove::waypoints);
}

HARBOUR_COMPONENT(CollisionBlock) {}
