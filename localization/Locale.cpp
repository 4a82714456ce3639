/*
 * Turns the language a device reports into a shared culture record. The name list is expanded once
 * into an array indexed by enum value, and lookups go through Find, which reports a missing entry
 * as null. The lookup with an explicit fallback is the one that logs warnings; the shorter form
 * supplies the default culture and forwards to it.
 */
#include "localization/Locale.h"

#include <array>
#include <utility>

#include "engine/Logger.h"

namespace Velkor::Localization {

namespace {

using engine::SystemLanguage;

// Table order is the order SupportLanguages reports: alphabetical by language, with the two written
// forms of Chinese right after Chinese itself.
constexpr std::pair<SystemLanguage, const char*> kCultureNames[] = {
    {SystemLanguage::Afrikaans, "af"},
    {SystemLanguage::Arabic, "ar"},
    {SystemLanguage::Basque, "eu"},
    {SystemLanguage::Belarusian, "be"},
    {SystemLanguage::Bulgarian, "bg"},
    {SystemLanguage::Catalan, "ca"},
    {SystemLanguage::Chinese, "zh-CN"},
    {SystemLanguage::ChineseSimplified, "zh-CN"},
    {SystemLanguage::ChineseTraditional, "zh-TW"},
    {SystemLanguage::Czech, "cs"},
    {SystemLanguage::Danish, "da"},
    {SystemLanguage::Dutch, "nl"},
    {SystemLanguage::English, "en"},
    {SystemLanguage::Estonian, "et"},
    {SystemLanguage::Faroese, "fo"},
    {SystemLanguage::Finnish, "fi"},
    {SystemLanguage::French, "fr"},
    {SystemLanguage::German, "de"},
    {SystemLanguage::Greek, "el"},
    {SystemLanguage::Hebrew, "he"},
    {SystemLanguage::Hungarian, "hu"},
    {SystemLanguage::Icelandic, "is"},
    {SystemLanguage::Indonesian, "id"},
    {SystemLanguage::Italian, "it"},
    {SystemLanguage::Japanese, "ja"},
    {SystemLanguage::Korean, "ko"},
    {SystemLanguage::Latvian, "lv"},
    {SystemLanguage::Lithuanian, "lt"},
    {SystemLanguage::Norwegian, "no"},
    {SystemLanguage::Polish, "pl"},
    {SystemLanguage::Portuguese, "pt"},
    {SystemLanguage::Romanian, "ro"},
    {SystemLanguage::Russian, "ru"},
    {SystemLanguage::SerboCroatian, "hr"},
    {SystemLanguage::Slovak, "sk"},
    {SystemLanguage::Slovenian, "sl"},
    {SystemLanguage::Spanish, "es"},
    {SystemLanguage::Swedish, "sv"},
    {SystemLanguage::Thai, "th"},
    {SystemLanguage::Turkish, "tr"},
    {SystemLanguage::Ukrainian, "uk"},
    {SystemLanguage::Vietnamese, "vi"},
};

// Unknown's own value is the slot count, so Unknown has no slot. Each language in kCultureNames
// needs a smaller, non-negative value, because the constructor indexes the array without a range
// check.
constexpr int kLanguageSlots = static_cast<int>(SystemLanguage::Unknown);

struct Table {
    CultureInfoPtr defaultCulture;
    std::vector<SystemLanguage> order;
    // Indexed by the language's value; every row gets a record of its own (Chinese and Chinese
    // (Simplified) hold two equal records).
    std::array<CultureInfoPtr, kLanguageSlots> byLanguage;

    // CultureInfo raises on a name it cannot resolve, so one bad row makes the whole table fail to
    // build, not just that language.
    Table() : defaultCulture(std::make_shared<const CultureInfo>("en")) {
        for (const auto& [language, name] : kCultureNames) {
            order.push_back(language);
            byLanguage[static_cast<int>(language)] = std::make_shared<const CultureInfo>(name);
        }
    }

    const CultureInfoPtr* Find(SystemLanguage language) const {
        const int index = static_cast<int>(language);
        // The range is tested before the array is read. Unknown equals kLanguageSlots and stops at
        // the second test; a value in range without a row stops at the third, its pointer being
        // empty.
        if (index < 0 || index >= kLanguageSlots || !byLanguage[index]) return nullptr;
        return &byLanguage[index];
    }
};

// Immutable once built and the same in every run, so it needs no reset between runs.
const Table& TheTable() {
    // A local static is built once even if several threads make the first call together, and the
    // pointers Find returns into it stay valid after the call.
    static const Table table;
    return table;
}

}  // namespace

std::vector<engine::SystemLanguage> Locale::SupportLanguages() {
    return TheTable().order;
}

bool Locale::IsSupportLanguage(engine::SystemLanguage systemLanguage) {
    return TheTable().Find(systemLanguage) != nullptr;
}

CultureInfoPtr Locale::GetCultureInfo() {
    return TheTable().defaultCulture;
}

CultureInfoPtr Locale::GetCultureInfoByLanguage(engine::SystemLanguage language) {
    return GetCultureInfoByLanguage(language, GetCultureInfo());
}

CultureInfoPtr Locale::GetCultureInfoByLanguage(engine::SystemLanguage language,
                                                CultureInfoPtr defaultValue) {
    // Find would reject Unknown as well; the separate test gives it a warning of its own.
    if (language == SystemLanguage::Unknown) {
        engine::Logger::Warning("The system language of this application is Unknown");
        return defaultValue;
    }
    if (const CultureInfoPtr* record = TheTable().Find(language)) return *record;
    engine::Logger::Warning("The system language of this application cannot be found!");
    // The fallback is returned as given, so a caller that passes null gets null back.
    return defaultValue;
}

}  // namespace Velkor::Localization
