#pragma once
// LocalizeHelper: sits next to a UI text label and shows its key's text from the category
// "localize", in the case chosen. It translates when it first starts and again each time it is
// enabled; it does not follow language changes while it stays enabled (screens that reopen
// translate again). A label whose key is empty in the content uses its own text as the key, once.
#include <string>

#include "engine/Component.h"
#include "engine/ui/Text.h"
#include "localization/TextCaseComponent.h"

namespace Velkor::Localization {

class LocalizeHelper : public engine::Component {
  public:
    TextCaseComponent caseSelect = TextCaseComponent::None;
    std::string Key;

    // Shows a translated text: "" shows "#localize_<Key>" as it stands, anything else in the case
    // chosen.
    void SetValue(const std::string& value);

    void OnStart() override;
    void OnEnable() override;

  private:
    void OnLocalize();
    void FinalizeText(const std::string& text);
    void Show(std::string text);

    engine::Ref<engine::Text> _textComponent;
    const std::string Category = "localize";
    bool _mStarted = false;
};

}  // namespace Velkor::Localization
