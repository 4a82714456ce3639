// culture_answers: the native build's culture rules (ICU) for every text of content/Localization,
// as JSON on stdout, for tests/web/culture.test.mjs to compare with the web build's (the browser's
// Intl, app/web/culture.js).
//
//   {"cultures": [{"culture": "fr", "folder": "fr", "decimal": ",",
//                  "texts": [{"text": ..., "upper": ..., "lower": ..., "title": ...,
//                             "rootUpper": ..., "rootLower": ..., "upperFirst": ...}, ...]}, ...],
//    "names": [{"name": "zh-cn", "canonical": "zh-CN", "error": ""}, ...]}
//
// Every culture of the game's language table (localization/Locale.h) whose folder has a table;
// the texts are read by the game's own table reader.
#include <iostream>
#include <set>
#include <string>

#include "engine/Assets.h"
#include "engine/Culture.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "localization/LanguageData.h"
#include "localization/Locale.h"
#include "localization/LocalizeProvider.h"

int main() {
    using namespace Velkor::Localization;
    namespace culture = engine::culture;
    engine::HeadlessRun run;
    engine::Json out;
    out["cultures"] = engine::Json::array();
    std::set<std::string> seen;
    for (engine::SystemLanguage language : Locale::SupportLanguages()) {
        const CultureInfoPtr info = Locale::GetCultureInfoByLanguage(language);
        const std::string folder = LocalizeProvider::FolderOf(*info);
        if (!seen.insert(folder).second) continue;
        auto table = engine::Assets::Load<LanguageData>("Localization/" + folder + "/localize");
        if (!table) continue;
        engine::Json c;
        const std::string& tag = info->Name();
        c["culture"] = tag;
        c["folder"] = folder;
        c["decimal"] = culture::DecimalSeparator(tag);
        c["texts"] = engine::Json::array();
        for (const auto& [key, text] : table->data) {
            c["texts"].push_back({{"key", key},
                                  {"text", text},
                                  {"upper", culture::ToUpper(text, tag)},
                                  {"lower", culture::ToLower(text, tag)},
                                  {"title", culture::ToTitle(text, tag)},
                                  {"rootUpper", culture::ToUpper(text, "")},
                                  {"rootLower", culture::ToLower(text, "")},
                                  {"upperFirst", culture::UpperFirst(text)}});
        }
        out["cultures"].push_back(std::move(c));
    }
    out["names"] = engine::Json::array();
    std::set<std::string> names;
    for (engine::SystemLanguage language : Locale::SupportLanguages()) {
        const std::string tag = Locale::GetCultureInfoByLanguage(language)->Name();
        std::string lower;
        for (char ch : tag) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        names.insert(tag);
        names.insert(lower);
    }
    for (const char* n :
         {"xx", "en--US", "-", "not a tag", "en-GB", "pt-BR", "zh-Hant-TW", "sr-Latn", "und"})
        names.insert(n);
    for (const std::string& name : names) {
        const culture::Tag t = culture::Canonical(name);
        out["names"].push_back({{"name", name}, {"canonical", t.name}, {"error", t.error}});
    }
    std::cout << out.dump(1) << "\n";
    return 0;
}
