// The input phase: the platform's events of this frame become touches, the pointer and the
// application's notices.
//
// Design note
// - Touches keep their phases for one frame: a touch that ended or was cancelled is gone in the
//   next frame, and the others read as stationary until an event moves them.
// - Every touch shows each phase it passes through for at least one frame: events of a pointer
//   whose touch began in this frame (a tap or swipe inside one frame), and a new press of a
//   pointer whose touch ended in this frame, are held for the next frame, in order.
// - The screens claim their touches first (ScreenTouches); the rest go to the game and to the
//   pointer hooks on colliders. Pause, resume, resize and quit are applied after the touches, in
//   the order they came; nothing after a quit is applied.
#include <algorithm>
#include <string>

#include "engine/Logger.h"
#include "engine/Platform.h"
#include "engine/PointerHooks.h"
#include "engine/World.h"
#include "engine/ui/ScreenTouches.h"

namespace engine {

void World::UpdateInput() {
    // Ended and cancelled touches of the last frame are gone; the rest are stationary until
    // an event says otherwise.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended ||
                                            t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    eventBuffer = std::move(deferredEvents);
    deferredEvents.clear();
    platform->PollEvents(eventBuffer);
    std::vector<int> deferredPointers;
    std::vector<PlatformEvent> application;  // applied after the touches, in their order
    for (const PlatformEvent& ev : eventBuffer) {
        if (!ev.IsPointer()) {
            application.push_back(ev);
            continue;
        }
        if (std::find(deferredPointers.begin(), deferredPointers.end(), ev.pointerId) !=
            deferredPointers.end()) {
            deferredEvents.push_back(ev);  // keeps the pointer's events in order
            continue;
        }
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == ev.pointerId; });
        // A touch that began in this frame shows where it began: its moves and its end (a tap or a
        // swipe inside one frame) are kept for the next frame, in order.
        // Likewise a new press of a pointer whose touch ended in this frame starts next frame.
        const bool ended = it != touches.end() &&
                           (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
        if (it != touches.end() &&
            ((it->phase == TouchPhase::Began && ev.type != PlatformEvent::Type::PointerDown) ||
             (ended && ev.type == PlatformEvent::Type::PointerDown))) {
            deferredEvents.push_back(ev);
            deferredPointers.push_back(ev.pointerId);
            continue;
        }
        switch (ev.type) {
            case PlatformEvent::Type::PointerDown:
                if (it == touches.end())
                    touches.push_back({ev.pointerId, ev.position, {}, TouchPhase::Began});
                pointer = ev.position;
                break;
            case PlatformEvent::Type::PointerMove:
                if (it != touches.end() && it->phase != TouchPhase::Ended &&
                    it->phase != TouchPhase::Canceled) {
                    // The movement since the last frame, over every move of this frame.
                    it->deltaPosition = it->deltaPosition + (ev.position - it->position);
                    it->position = ev.position;
                    it->phase = TouchPhase::Moved;
                }
                pointer = ev.position;
                break;
            case PlatformEvent::Type::PointerUp:
                if (it != touches.end() && it->phase != TouchPhase::Ended &&
                    it->phase != TouchPhase::Canceled) {
                    it->deltaPosition = it->deltaPosition + (ev.position - it->position);
                    it->position = ev.position;
                    it->phase = TouchPhase::Ended;
                }
                pointer = ev.position;
                break;
            case PlatformEvent::Type::PointerCancel:
                // The system took the touch away: it ends where it was.
                if (it != touches.end() && it->phase != TouchPhase::Ended &&
                    it->phase != TouchPhase::Canceled)
                    it->phase = TouchPhase::Canceled;
                break;
            default:
                break;
        }
    }
    if (!touches.empty()) pointer = touches.front().position;
    // The screens claim theirs first; Input reports the rest to the game and the pointer hooks.
    ScreenTouches::Claim(touches, pointer);
    PointerHooks::Dispatch();  // presses on colliders: OnPointerDown and OnPointerUp
    for (const PlatformEvent& ev : application) {
        ApplyApplicationEvent(ev);
        if (quitRequested) break;  // the run ends: what came after the quit is not applied
    }
}

void World::ApplyApplicationEvent(const PlatformEvent& ev) {
    switch (ev.type) {
        case PlatformEvent::Type::Pause:
            Engine::SendApplicationPause(true);
            break;
        case PlatformEvent::Type::Resume:
            Engine::SendApplicationPause(false);
            break;
        case PlatformEvent::Type::Quit:
            quitRequested = true;
            break;
        case PlatformEvent::Type::Resize:
            if (!(ev.pixels.x > 0 && ev.pixels.y > 0)) {
                Logger::Warning("Screen: a resize to " + std::to_string(ev.pixels.x) + " x " +
                                std::to_string(ev.pixels.y) + " pixels is ignored");
                break;
            }
            screenSize = ev.pixels;
            screenDensity = ev.density > 0 ? ev.density : 1;
            ++resizeCount;
            break;
        default:
            break;
    }
}

}  // namespace engine
