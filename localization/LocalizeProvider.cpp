#include "localization/LocalizeProvider.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "localization/Localization.h"

namespace Velkor::Localization {

LocalizeProvider::LocalizeProvider(Localization& owner) : localization(owner) {}

std::string LocalizeProvider::Get(const std::string& category, const std::string& key) {
    if (!last || last->first != category) {
        auto entry = data.find(category);
        if (entry == data.end()) entry = data.emplace(category, Load(category)).first;
        last = &*entry;
    }

    const std::shared_ptr<LanguageData>& table = last->second;
    if (table) {
        auto found = table->data.find(key);
        if (found != table->data.end()) return found->second;
    }

    // The failure is described as an error would be, without raising one: a missing key is an
    // expected case (untranslated content) and must stay cheap enough to ask for every frame.
    std::string error;
    if (table) {
        error = engine::DescribeException(engine::KeyNotFoundException(
            "The given key '" + key + "' was not present in the table " + TablePath(category) +
            "."));
    } else {
        error = engine::DescribeException(engine::InvalidOperationException(
            "There is no table " + TablePath(category) + " for the category '" + category + "'."));
    }
    engine::Logger::Info("Key is not exist: " + category + "-" + key + " " + error);
    return std::string();
}

void LocalizeProvider::ClearData() {
    last = nullptr;
    data.clear();
}

std::string LocalizeProvider::FolderOf(const CultureInfo& culture) {
    std::string folder;
    for (char c : culture.Name()) {
        if (c == '-') continue;
        folder += AsciiText::Lower(c);
    }
    return folder;
}

std::string LocalizeProvider::TablePath(std::string_view category) const {
    return "Localization/" + FolderOf(*localization.cultureInfo) + "/" + std::string(category);
}

std::shared_ptr<LanguageData> LocalizeProvider::Load(const std::string& category) {
    if (category.empty()) throw engine::ArgumentException("category is empty");
    // A missing asset is no error: the category is then remembered as having no table.
    return engine::Assets::Load<LanguageData>(TablePath(category));
}

bool LocalizeProvider::IsContain(const std::string& category) const {
    return data.find(category) != data.end();
}

}  // namespace Velkor::Localization
