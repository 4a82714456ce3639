#pragma once
// Culture: the platform's rules for cultures and letter case, for the localisation layer and the
// data readers. Texts are UTF-8 in and out; bytes that are not UTF-8 come out as U+FFFD, and no
// call raises. A culture is named by a language tag ("en", "zh-CN"); the empty tag means the
// rules of no culture in particular (the root rules: what a data file's keys are compared by).
//
// Native builds answer with ICU (engine/CultureIcu.cpp). The web build answers with the
// browser's own Intl (app/web/WebCulture.cpp and app/web/culture.js), so the page carries no
// copy of ICU's data; tests/web compares the two over every text of content/Localization. What
// the browser's side cannot give exactly is listed at the top of app/web/culture.js.
#include <string>
#include <string_view>

namespace engine::culture {

// A culture name as the platform spells it ("zh-cn" -> "zh-CN"), or why it names no culture
// ("is not a well-formed language tag", "names no language", "names no known language").
struct Tag {
    std::string name;
    std::string error;  // empty when `name` is a culture
    bool Ok() const { return error.empty(); }
};
Tag Canonical(std::string_view name);

// Upper and lower case by the culture's rules (Turkish dotted i, final sigma, "ß" -> "SS").
std::string ToUpper(std::string_view text, std::string_view tag);
std::string ToLower(std::string_view text, std::string_view tag);
// The first letter (or digit or symbol) of every word in title case, the rest as it is, so
// acronyms ("VIP") and names stay intact. Words are as the culture's word breaker finds them.
std::string ToTitle(std::string_view text, std::string_view tag);
// The first code point upper-cased by its simple (one to one) mapping, the rest as it is; text
// whose first character is not UTF-8 comes back unchanged.
std::string UpperFirst(std::string_view text);

// What separates a number's whole part from its decimals in the culture ("." for "en", "," for
// "fr").
std::string DecimalSeparator(std::string_view tag);

// The culture the platform itself runs in (a process's default locale, a browser's language).
std::string PlatformTag();

}  // namespace engine::culture
