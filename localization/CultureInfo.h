#pragma once
// CultureInfo: the record of one culture ("en", "zh-CN"), over the platform's culture rules
// (engine/Culture.h: ICU natively, the browser's Intl on the web). The catalogue
// keeps the current language as one of these, derives its table folder from Name(), and labels
// change case through CurrentCulture(). Two records are equal when they stand for the same culture,
// whether or not they are the same object; records never change after construction, so they are
// shared as CultureInfoPtr.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Velkor::Localization {

class CultureInfo {
  public:
    // A culture by its name (a language tag such as "en", "zh-CN" or "zh-TW"). Raises
    // engine::ArgumentException naming the value when the name is empty, not a well-formed tag, or
    // its language is not a known one.
    explicit CultureInfo(std::string_view name);

    // The culture's name in its usual spelling: "en", "zh-CN".
    const std::string& Name() const { return name_; }

    // UTF-8 text in upper, lower or title case by this culture's rules. Bytes that are not UTF-8
    // come out as U+FFFD; nothing raises.
    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;
    // Upper-cases the first letter of every word and leaves the other letters as they are.
    std::string ToTitle(std::string_view text) const;

    // The text that separates the whole part of a number from its decimals in this culture:
    // "." for "en", "," for "fr" and "de". For display only; data is read culture-invariantly.
    // Looked up at its first use: most records (the language table's forty-two) never show a
    // number.
    const std::string& DecimalSeparator() const;

    // The culture of the device the game runs on, from the language the device reports ("en"
    // for a language outside the table, and outside a run). For formatting numbers that players
    // read.
    static std::shared_ptr<const CultureInfo> DeviceCulture();

    // Same culture (compared by the canonical name, so "zh-CN" and "zh-cn" are equal).
    bool operator==(const CultureInfo& other) const { return name_ == other.name_; }

    // The platform's current culture (the process's default locale, the browser's language),
    // read once.
    static const CultureInfo& CurrentCulture();

  private:
    struct AsGiven {};
    CultureInfo(AsGiven, std::string name);

    std::string name_;
    mutable std::once_flag separatorOnce_;
    mutable std::string decimalSeparator_;
};

using CultureInfoPtr = std::shared_ptr<const CultureInfo>;

// Equal cultures; two absent records are equal, an absent one equals no record.
inline bool SameCulture(const CultureInfoPtr& a, const CultureInfoPtr& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace Velkor::Localization
