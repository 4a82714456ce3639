/*
 * Raw pointers sit beside copied text in the reset callback, so each registered string must be
 * non-null and still exist whenever the engine runs it.
 */
#include "analytics/NameTableReset.h"

#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace NameTableReset {

bool Register(std::initializer_list<std::string*> names) {
    std::vector<std::pair<std::string*, std::string>> wire;
    wire.reserve(names.size());
    for (std::string* name : names) wire.emplace_back(name, *name);
    engine::Engine::AddRunReset([wire = std::move(wire)] {
        for (const auto& [name, value] : wire) *name = value;
    });
    return true;
}

}  // namespace NameTableReset
