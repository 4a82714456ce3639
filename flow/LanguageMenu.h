#pragma once
// LanguageMenu: the window that lists the languages the game offers, each by its own name, one
// button per language. Choosing one stores it as "LanguageSetting" (the device language's
// spelling, as the boot reads it), switches the catalogue to it, relabels every label on screen at
// once and closes the menu.
//
// Each button targets a LanguageChoice on its own object, which holds the language and shows its
// name from the game manager's list of offered languages; the language in use is marked (its
// button selected). Opened from another window (the settings), the menu goes back to it once a
// language is chosen or it is closed (Back).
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
    // The name the current language is offered under ("Français"); its culture's name when the
    // game does not offer it.
    static std::string CurrentLanguageName();

    // The window to go back to (its screen identifier); empty: none.
    std::string returnTo;
    // Closes the menu and opens the window it came from, if any.
    void Back();
    // Marks the language in use among the choices.
    void MarkCurrent();

    void OnEnable() override;
};

class LanguageChoice : public engine::Component {
  public:
    // The device language it stands for, spelled as the engine spells it ("French") or by its
    // decimal value.
    std::string language = "English";
    engine::Ref<engine::Text> label;  // shows the language's own name; none: leave it

    void Choose();
    // Whether it stands for the language in use.
    bool IsCurrent() const;
    void OnStart() override;
};
