#include "localization/CultureInfo.h"

#include <unicode/brkiter.h>
#include <unicode/dcfmtsym.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "localization/Locale.h"

namespace Velkor::Localization {

namespace {

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string DecimalSeparatorOf(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return ".";
    const std::string separator =
        ToUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    return separator.empty() ? "." : separator;
}

[[noreturn]] void Unsupported(std::string_view name, const char* why) {
    throw engine::ArgumentException("Culture is not supported: '" + std::string(name) + "' " + why);
}

}  // namespace

CultureInfo::CultureInfo(std::string_view name) {
    if (name.empty()) Unsupported(name, "(a culture name such as \"en\" or \"zh-CN\" is needed)");
    // ICU reads "zh_CN" too, but a tag with "_" is not a culture name; keep one spelling.
    if (name.find('_') != std::string_view::npos)
        Unsupported(name, "is not a language tag (use \"-\")");
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
    if (U_FAILURE(status) || locale.isBogus())
        Unsupported(name, "is not a well-formed language tag");
    const char* language = locale.getLanguage();
    if (!language || !*language) Unsupported(name, "names no language");
    // A well-formed tag may still name no language ICU knows ("xx").
    const char* iso3 = locale.getISO3Language();
    if (!iso3 || !*iso3) Unsupported(name, "names no known language");

    locale_ = locale;
    status = U_ZERO_ERROR;
    name_ = locale_.toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || name_.empty()) name_ = std::string(name);
    decimalSeparator_ = DecimalSeparatorOf(locale_);
}

CultureInfo::CultureInfo(FromIcu, const icu::Locale& locale) : locale_(locale) {
    UErrorCode status = U_ZERO_ERROR;
    name_ = locale_.toLanguageTag<std::string>(status);
    if (U_FAILURE(status)) name_.clear();
    decimalSeparator_ = DecimalSeparatorOf(locale_);
}

std::shared_ptr<const CultureInfo> CultureInfo::DeviceCulture() {
    // Outside a run (a tool formatting a number) there is no device: the default culture.
    if (!engine::Engine::Running()) return Locale::GetCultureInfo();
    const engine::SystemLanguage language = engine::Device::Language();
    // Asked without a default, so an unknown language falls back to "en" without a warning on
    // every number shown.
    if (!Locale::IsSupportLanguage(language)) return Locale::GetCultureInfo();
    return Locale::GetCultureInfoByLanguage(language);
}

std::string CultureInfo::ToUpper(std::string_view text) const {
    return ToUtf8(FromUtf8(text).toUpper(locale_));
}

std::string CultureInfo::ToLower(std::string_view text) const {
    return ToUtf8(FromUtf8(text).toLower(locale_));
}

std::string CultureInfo::ToTitle(std::string_view text) const {
    // ICU's title-casing lower-cases the rest of each word unless told not to; keeping the rest
    // keeps acronyms ("VIP") and names intact.
    return ToUtf8(FromUtf8(text).toTitle(nullptr, locale_, U_TITLECASE_NO_LOWERCASE));
}

const CultureInfo& CultureInfo::CurrentCulture() {
    static const CultureInfo current(FromIcu{}, icu::Locale::getDefault());
    return current;
}

}  // namespace Velkor::Localization
