#include "engine/Input.h"

#include "engine/Errors.h"
#include "engine/World.h"

namespace engine {

int Input::TouchCount() {
    return static_cast<int>(World::Get().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = World::Get().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw IndexOutOfRangeException("Input::GetTouch: no touch " + std::to_string(index) + " (" +
                                       std::to_string(t.size()) + " down)");
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return World::Get().touches;
}

Vector2 Input::PointerPosition() {
    return World::Get().pointer;
}

}  // namespace engine
