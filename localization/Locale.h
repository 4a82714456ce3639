#pragma once
// Locale: the fixed table from the device's language, as the engine reports it, to the culture
// record the catalogue uses. Built on first use and never changed: the same record object comes
// back every time for a language, and records of one culture are equal, so choosing a language
// again (or Chinese after Chinese (Simplified)) is no change for the catalogue.
#include <vector>

#include "engine/Device.h"
#include "localization/CultureInfo.h"

namespace Velkor::Localization {

class Locale {
  public:
    Locale() = delete;

    // A new list of the device languages that have an entry, in table order (42 entries).
    static std::vector<engine::SystemLanguage> SupportLanguages();
    // False only for Unknown and for values outside the engine's list.
    static bool IsSupportLanguage(engine::SystemLanguage systemLanguage);
    // The default culture, "en": a record of its own, equal to the English row's.
    static CultureInfoPtr GetCultureInfo();
    static CultureInfoPtr GetCultureInfoByLanguage(engine::SystemLanguage language);
    // The language's record; `defaultValue` with a warning for Unknown or a language outside the
    // table. Never raises.
    static CultureInfoPtr GetCultureInfoByLanguage(engine::SystemLanguage language,
                                                   CultureInfoPtr defaultValue);
};

}  // namespace Velkor::Localization
