#pragma once
// PlatformEvent: one thing a front-end tells the engine. Every event of a frame arrives in one
// stream, in the order the front-end saw it, and is read in the input phase: pointer events become
// this frame's touches; pause and resume reach every component's OnApplicationPause; a quit ends
// the run after the quit hooks; a resize changes what Screen reports.
#include <cstdint>

#include "engine/Math.h"

namespace engine {

struct PlatformEvent {
    enum class Type : std::uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,  // the system took the touch away (a call, a gesture of its own)
        Pause,          // sent to the background
        Resume,         // back in the foreground
        Quit,           // the window was closed or the system asked the application to end
        Resize,         // the screen (or window) changed size
    };
    Type type = Type::PointerDown;
    int pointerId = 0;  // pointer events: which finger or button
    Vector2 position;   // pointer events: screen pixels, origin bottom left
    Vector2 pixels;     // Resize: the new size in pixels
    float density = 1;  // Resize: pixels per density-independent point (1 on a plain desktop)

    bool IsPointer() const { return type <= Type::PointerCancel; }

    static PlatformEvent Pointer(Type type, Vector2 position, int pointerId = 0) {
        return {type, pointerId, position, {}, 1};
    }
    static PlatformEvent Of(Type type) { return {type, 0, {}, {}, 1}; }
    static PlatformEvent Resized(Vector2 pixels, float density) {
        return {Type::Resize, 0, {}, pixels, density};
    }
};

}  // namespace engine
