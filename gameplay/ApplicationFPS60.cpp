/*
 * Sets the engine's frame rate target once and never restores it.
 */
#include "gameplay/ApplicationFPS60.h"

#include "engine/Fields.h"
#include "engine/Time.h"

void ApplicationFPS60::OnCreate() {
    engine::Time::SetTargetFrameRate(60);
}

HARBOUR_COMPONENT(ApplicationFPS60) {}
