#pragma once
// LanguageMenu: the window that lists the languages the game offers, each by its own name, one
// button per language. Choosing one stores it as "LanguageSetting" (the device language's
// spelling, as the boot reads it), switches the catalogue to it, relabels every label on screen at
// once and closes the menu.
//
// Each button targets a LanguageChoice on its own object, which holds the language and shows its
// name from the game manager's list of offered languages.
#include <string>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

class LanguageMenu : public engine::UIWindow {
  public:
    // Stores the choice, switches the language and relabels the screens. An unknown or
    // unsupported language is an error line naming it, and nothing changes.
    static bool Choose(engine::SystemLanguage language);
    // Translates every enabled label on an active object again, in the current language.
    static void RelabelScreens();
};

class LanguageChoice : public engine::Component {
  public:
    // The device language it stands for, spelled as the engine spells it ("French") or by its
    // decimal value.
    std::string language = "English";
    engine::Ref<engine::Text> label;  // shows the language's own name; none: leave it

    void Choose();
    void OnStart() override;
};
