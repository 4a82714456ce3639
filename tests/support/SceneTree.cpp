/*
 * Walks the transform hierarchy one path segment at a time, comparing names only with the direct
 * children of the object reached so far.
 */
#include "tests/support/SceneTree.h"

#include <stdexcept>
#include <string>

#include "engine/Transform.h"

namespace support {

engine::SceneObject& ChildAt(engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* at = &root;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        engine::SceneObject* next = nullptr;
        // The loop runs on after a match, so the last of several children sharing a name wins.
        for (engine::Transform* c : at->GetTransform().Children())
            if (c->Owner().Name() == name) next = &c->Owner();
        if (!next)
            throw std::runtime_error("no child '" + std::string(name) + "' under '" + at->Name() +
                                     "'");
        at = next;
        // "Card/Button" leaves "Button"; with no slash left the path empties and the loop ends.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return *at;
}

}  // namespace support
