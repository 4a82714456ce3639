#include "engine/Input.h"

#include "engine/Errors.h"
#include "engine/World.h"
#include "engine/ui/ScreenTouches.h"

namespace engine {

// What the game sees: the frame's touches less those the screens claimed (ScreenTouches.h).
int Input::TouchCount() {
    return static_cast<int>(Touches().size());
}

Touch Input::GetTouch(int index) {
    auto& t = Touches();
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw IndexOutOfRangeException("Input::GetTouch: no touch " + std::to_string(index) + " (" +
                                       std::to_string(t.size()) + " down)");
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    World::Get();  // raises outside a run
    return ScreenTouches::GameTouches();
}

Vector2 Input::PointerPosition() {
    World::Get();
    return ScreenTouches::GamePointer();
}

}  // namespace engine
