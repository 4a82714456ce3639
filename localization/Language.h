#pragma once
// Language: one language the game offers the player. Nothing looks tables up by `prefix`; the
// catalogue's folder always comes from the culture record (Spanish is "sp" here, its tables "es").
#include <string>
#include <utility>

#include "engine/Device.h"

namespace Velkor::Localization {

struct Language {
    std::string prefix;  // short code: "en", "zhcn", "sp"
    std::string name;    // as shown to the player, in the language itself: "Français"
    engine::SystemLanguage systemLanguage = engine::SystemLanguage::Unknown;

    // Lists of records held as settings need an empty record to grow into.
    Language() = default;
    Language(std::string prefix, std::string name, engine::SystemLanguage systemLanguage)
        : prefix(std::move(prefix)), name(std::move(name)), systemLanguage(systemLanguage) {}
};

}  // namespace Velkor::Localization
