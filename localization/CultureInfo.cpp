#include "localization/CultureInfo.h"

#include "engine/Culture.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "localization/Locale.h"

namespace Velkor::Localization {

namespace {

[[noreturn]] void Unsupported(std::string_view name, const char* why) {
    throw engine::ArgumentException("Culture is not supported: '" + std::string(name) + "' " + why);
}

}  // namespace

CultureInfo::CultureInfo(std::string_view name) {
    if (name.empty()) Unsupported(name, "(a culture name such as \"en\" or \"zh-CN\" is needed)");
    // Some platforms read "zh_CN" too, but a tag with "_" is not a culture name; keep one spelling.
    if (name.find('_') != std::string_view::npos)
        Unsupported(name, "is not a language tag (use \"-\")");
    const engine::culture::Tag tag = engine::culture::Canonical(name);
    if (!tag.Ok()) Unsupported(name, tag.error.c_str());
    name_ = tag.name;
}

CultureInfo::CultureInfo(AsGiven, std::string name) : name_(std::move(name)) {}

const std::string& CultureInfo::DecimalSeparator() const {
    std::call_once(separatorOnce_,
                   [this] { decimalSeparator_ = engine::culture::DecimalSeparator(name_); });
    return decimalSeparator_;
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
    return engine::culture::ToUpper(text, name_);
}

std::string CultureInfo::ToLower(std::string_view text) const {
    return engine::culture::ToLower(text, name_);
}

std::string CultureInfo::ToTitle(std::string_view text) const {
    return engine::culture::ToTitle(text, name_);
}

const CultureInfo& CultureInfo::CurrentCulture() {
    static const CultureInfo current(AsGiven{}, engine::culture::PlatformTag());
    return current;
}

}  // namespace Velkor::Localization
