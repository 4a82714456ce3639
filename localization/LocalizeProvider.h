#pragma once
// LocalizeProvider: the catalogue's table store. Each category's table is loaded on its first
// lookup in the current language and kept until the language changes; a category whose asset is
// missing is remembered as missing, so the asset is not looked for again until then. A lookup after
// the first is two hash look-ups.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/AsciiText.h"
#include "localization/CultureInfo.h"
#include "localization/LanguageData.h"

namespace Velkor::Localization {

class Localization;

class LocalizeProvider {
  public:
    explicit LocalizeProvider(Localization& localization);

    // The text stored under the key; "" with the log line "Key is not exist: {0}-{1} {2}" when the
    // key is not in the table or the table is missing. Loading errors (an empty category) reach the
    // caller and nothing is cached.
    std::string Get(const std::string& category, const std::string& key);
    void ClearData();

    // The asset path of a category's table in the current language: "Localization/zhcn/localize".
    std::string TablePath(std::string_view category) const;
    // The table folder of a culture: its name lower-cased, without "-" ("zh-CN" gives "zhcn").
    static std::string FolderOf(const CultureInfo& culture);
    // Whether the category has an entry, also one that holds nothing because its asset is missing.
    bool IsContain(const std::string& category) const;

  private:
    std::shared_ptr<LanguageData> Load(const std::string& category);

    Localization& localization;
    // Category (exact, case-sensitive) to its table; an entry may hold nothing (asset missing).
    std::unordered_map<std::string, std::shared_ptr<LanguageData>, StringHash, std::equal_to<>>
        data;
    // The entry of the category asked for last: lookups come in runs of one category ("localize"),
    // and comparing its name is cheaper than hashing it. Map nodes stay put until ClearData.
    const std::pair<const std::string, std::shared_ptr<LanguageData>>* last = nullptr;
};

}  // namespace Velkor::Localization
