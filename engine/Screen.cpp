/*
 * Reads the screen values straight from the current World on each call; nothing is cached, so
 * callers see its latest state.
 */
#include "engine/Screen.h"

#include "engine/World.h"

namespace engine {

Vector2 Screen::Size() {
    return World::Get().screenSize;
}
float Screen::Width() {
    return World::Get().screenSize.x;
}
float Screen::Height() {
    return World::Get().screenSize.y;
}
float Screen::Density() {
    return World::Get().screenDensity;
}
int Screen::ResizeCount() {
    return World::Get().resizeCount;
}

}  // namespace engine
