#include "localization/LocalizeHelper.h"

#include "engine/Fields.h"
#include "engine/Logger.h"
#include "localization/CultureInfo.h"
#include "localization/Localization.h"

namespace Velkor::Localization {

void LocalizeHelper::OnStart() {
    _textComponent = GetComponent<engine::Text>();
    if (!_textComponent && !Key.empty())
        engine::Logger::Warning("LocalizeHelper on '" + Owner().Name() + "' has the key '" + Key +
                                    "' but no Text label to show it in",
                                Owner().Name());
    _mStarted = true;
    OnLocalize();
}

void LocalizeHelper::OnEnable() {
    // The first enabling comes before the start, which translates.
    if (_mStarted) OnLocalize();
}

void LocalizeHelper::OnLocalize() {
    // The key is taken from the label once and kept: later translations must not read back the
    // translation now shown as if it were a key.
    if (Key.empty() && _textComponent) Key = _textComponent->GetText();
    if (Key.empty()) return;
    SetValue(Localization::Current().Provider().Get(Category, Key));
}

void LocalizeHelper::SetValue(const std::string& value) {
    if (value.empty()) {
        Show("#" + Category + "_" + Key);
        return;
    }
    FinalizeText(value);
}

void LocalizeHelper::FinalizeText(const std::string& text) {
    // The platform's case rules, not the catalogue's culture: labels follow the device.
    const CultureInfo& rules = CultureInfo::CurrentCulture();
    switch (caseSelect) {
        case TextCaseComponent::UpperCase:
            Show(rules.ToUpper(text));
            break;
        case TextCaseComponent::LowerCase:
            Show(rules.ToLower(text));
            break;
        case TextCaseComponent::CamelCase:
            Show(rules.ToTitle(text));
            break;
        case TextCaseComponent::None:
        default:
            Show(text);
            break;
    }
}

void LocalizeHelper::Show(std::string text) {
    // A helper without a label has nowhere to show the text; content that gives a key expects one.
    if (_textComponent) _textComponent->SetText(std::move(text));
}

}  // namespace Velkor::Localization

HARBOUR_ENUM(Velkor::Localization::TextCaseComponent,
             {"None", Velkor::Localization::TextCaseComponent::None},
             {"UpperCase", Velkor::Localization::TextCaseComponent::UpperCase},
             {"LowerCase", Velkor::Localization::TextCaseComponent::LowerCase},
             {"CamelCase", Velkor::Localization::TextCaseComponent::CamelCase});

HARBOUR_COMPONENT(Velkor::Localization::LocalizeHelper) {
    r.Field("caseSelect", &Velkor::Localization::LocalizeHelper::caseSelect);
    r.Field("Key", &Velkor::Localization::LocalizeHelper::Key);
}
