#pragma once
// Common: conditional warnings and assertions. The Log forms are kept for callers and write
// nothing. Formatted forms go through UtilityGame::Format, so a bad format gives its
// "Error Content!" text instead of failing; that is why it lives here beside UtilityGame rather
// than in framework/, which the player record builds on.
#include <string>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "player/UtilityGame.h"

class Common {
  public:
    static void Log(std::string_view) {}
    template <class... Args>
    static void Log(std::string_view, const Args&...) {}

    static void LogWarning(std::string_view message, const engine::SceneObject* context) {
        engine::Logger::Warning(message,
                                context ? std::string_view(context->Name()) : std::string_view());
    }
    template <class... Args>
    static void LogWarning(const engine::SceneObject* context, std::string_view format,
                           const Args&... args) {
        LogWarning(UtilityGame::Format(format, args...), context);
    }

    static void Warning(bool condition, std::string_view message) {
        if (!condition) engine::Logger::Warning(message);
    }
    static void Warning(bool condition, std::string_view message,
                        const engine::SceneObject* context) {
        if (!condition) LogWarning(message, context);
    }
    template <class... Args>
    static void Warning(bool condition, const engine::SceneObject* context, std::string_view format,
                        const Args&... args) {
        if (!condition) LogWarning(UtilityGame::Format(format, args...), context);
    }

    static void Assert(bool condition) {
        if (!condition) throw engine::EngineException();
    }
    static void Assert(bool condition, std::string_view message) {
        if (!condition) throw engine::EngineException(std::string(message));
    }
    template <class... Args>
    static void Assert(bool condition, std::string_view format, const Args&... args) {
        if (!condition) throw engine::EngineException(UtilityGame::Format(format, args...));
    }
};
