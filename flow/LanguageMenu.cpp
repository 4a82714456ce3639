/*
 * Turns a pressed language button into the game's language and keeps the buttons and labels in
 * step with it. A LanguageChoice parses its language text and passes the result to
 * LanguageMenu::Choose, which stores the setting, switches the shared Localization and has the
 * labels translate again. On success the choice has its parent menu refresh the marks and go back.
 * The marked choice is worked out from the current culture, with no selection kept here.
 */
#include "flow/LanguageMenu.h"

#include <string>

#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIFrame.h"
#include "flow/GameManager.h"
#include "localization/Locale.h"
#include "localization/Localization.h"
#include "localization/LocalizeHelper.h"

HARBOUR_COMPONENT(LanguageMenu) {
    r.Base<engine::UIWindow>();
    r.Operation("Back", &LanguageMenu::Back);
}

HARBOUR_COMPONENT(LanguageChoice) {
    r.Field("language", &LanguageChoice::language);
    r.Field("label", &LanguageChoice::label);
    r.Operation("Choose", &LanguageChoice::Choose);
}

using Velkor::Localization::Locale;
using Velkor::Localization::Localization;
using Velkor::Localization::LocalizeHelper;

bool LanguageMenu::Choose(engine::SystemLanguage language) {
    // The check comes before the first write, so a refused language leaves both the stored setting
    // and the running culture as they were.
    if (!Locale::IsSupportLanguage(language)) {
        engine::Logger::Error("LanguageMenu: no tables for the language " +
                              std::to_string(static_cast<int>(language)));
        return false;
    }
    engine::Preferences::SetString("LanguageSetting", engine::SystemLanguageName(language));
    engine::Preferences::Save();
    Localization::Current().SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(language));
    RelabelScreens();
    return true;
}

void LanguageMenu::RelabelScreens() {
    // A label translates again when it is enabled again: switch each one off and on.
    for (LocalizeHelper* helper : engine::SceneObject::FindObjectsOfType<LocalizeHelper>()) {
        // A label that was off stays off; without this test the pair of calls below would switch
        // it on.
        if (!helper->Enabled()) continue;
        helper->SetEnabled(false);
        helper->SetEnabled(true);
    }
}

// Compares cultures by name and returns the first offered entry that matches; with no culture set
// it looks for "en".
std::string LanguageMenu::CurrentLanguageName() {
    const auto culture = Localization::Current().localCultureInfo();
    const std::string name = culture ? culture->Name() : "en";
    if (GameManager* gm = GameManager::Instance())
        for (const auto& offered : gm->systemLanguages)
            if (auto c = Locale::GetCultureInfoByLanguage(offered.systemLanguage);
                c && c->Name() == name)
                return offered.name;
    return name;
}

void LanguageMenu::OnEnable() {
    MarkCurrent();
}

void LanguageMenu::MarkCurrent() {
    // The search is not limited to this menu, so choices under another menu are left out by
    // comparing their parent.
    for (LanguageChoice* choice : engine::SceneObject::FindObjectsOfType<LanguageChoice>())
        if (choice->Owner().GetComponentInParent<LanguageMenu>() == this)
            if (auto* button = choice->GetComponent<engine::Button>())
                button->selected = choice->IsCurrent();
}

void LanguageMenu::Back() {
    // Copied and cleared before the menu closes, so a later opening that sets no return window
    // does not go back to an old one.
    const std::string back = returnTo;
    returnTo.clear();
    engine::UIFrame* frame = Frame();
    if (!back.empty() && frame)
        frame->OpenWindow(back);  // this menu closes as the other opens
    else
        RequestClose();
}

// Two device languages that share a culture both count as current, because the names of the
// cultures are compared.
bool LanguageChoice::IsCurrent() const {
    const auto parsed = engine::ParseSystemLanguage(language);
    const auto culture = Localization::Current().localCultureInfo();
    if (!parsed || !culture) return false;
    const auto mine = Locale::GetCultureInfoByLanguage(*parsed);
    return mine && mine->Name() == culture->Name();
}

void LanguageChoice::OnStart() {
    engine::Text* text = label.Get();
    const auto parsed = engine::ParseSystemLanguage(language);
    if (!parsed) {
        engine::Logger::Error("LanguageChoice on '" + Owner().Name() + "': '" + language +
                                  "' names no device language",
                              Owner().Name());
        return;
    }
    // Tested after the parse, so a misspelt language is logged even on a choice without a label.
    if (!text) return;
    if (GameManager* gm = GameManager::Instance())
        for (const auto& offered : gm->systemLanguages)
            if (offered.systemLanguage == *parsed) {
                text->SetText(offered.name);
                return;
            }
}

void LanguageChoice::Choose() {
    const auto parsed = engine::ParseSystemLanguage(language);
    if (!parsed) {
        engine::Logger::Error("LanguageChoice on '" + Owner().Name() + "': '" + language +
                                  "' names no device language",
                              Owner().Name());
        return;
    }
    // A failed switch leaves the menu open with its marks unchanged.
    if (!LanguageMenu::Choose(*parsed)) return;
    // The menu this choice sits in closes once the language is set (back to where it came from).
    if (LanguageMenu* menu = Owner().GetComponentInParent<LanguageMenu>()) {
        menu->MarkCurrent();
        menu->Back();
    }
}
