/*
 * Switches music and sound effects and leads on to the language menu and the reset question. The
 * stored preferences are the only record of both choices: a toggle reads the stored value, writes
 * its opposite, applies it to the sound manager and then redraws from the store. The window
 * therefore holds no copy that could drift from what the next start reads.
 */
#include "flow/SettingsWindow.h"

#include <string>

#include "engine/Preferences.h"
#include "engine/ui/UIFrame.h"
#include "flow/GameManager.h"
#include "flow/LanguageMenu.h"
#include "flow/ScreenIds.h"
#include "localization/Localization.h"
#include "player/UtilityGame.h"
#include "sound/SoundManager.h"

HARBOUR_COMPONENT(SettingsWindow) {
    r.Base<engine::UIWindow>();
    r.Field("musicButton", &SettingsWindow::musicButton);
    r.Field("musicState", &SettingsWindow::musicState);
    r.Field("soundButton", &SettingsWindow::soundButton);
    r.Field("soundState", &SettingsWindow::soundState);
    r.Field("languageName", &SettingsWindow::languageName);
    r.Operation("ToggleMusic", &SettingsWindow::ToggleMusic);
    r.Operation("ToggleSound", &SettingsWindow::ToggleSound);
    r.Operation("ShowLanguageMenu", &SettingsWindow::ShowLanguageMenu);
    r.Operation("AskReset", &SettingsWindow::AskReset);
}

HARBOUR_COMPONENT(ResetConfirmWindow) {
    r.Base<engine::UIWindow>();
    r.Operation("Confirm", &ResetConfirmWindow::Confirm);
    r.Operation("Cancel", &ResetConfirmWindow::Cancel);
}

using Velkor::Sound::SoundManager;

namespace {

constexpr engine::Color kOn = {0.2f, 0.62f, 0.34f, 1};
constexpr engine::Color kOff = {0.45f, 0.5f, 0.58f, 1};

// Either pointer may be null, and the other is still updated. The word is looked up on each call,
// so a Refresh after a language change shows the new language.
void Show(engine::Button* button, engine::Text* state, bool on) {
    if (button) button->color = on ? kOn : kOff;
    if (state)
        state->SetText(Velkor::Localization::Localization::Current().Provider().Get(
            "localize", on ? "on" : "off"));
}

}  // namespace

bool SettingsWindow::MusicOn() {
    // Any volume above 0 counts as on. A stored 0.4 reads as on; the next toggle writes 0 and the
    // one after it 1, so a partial volume is not restored.
    return engine::Preferences::GetFloat(UtilityGame::VolumeMusic, 1) > 0;
}

bool SettingsWindow::SoundEffectsOn() {
    return engine::Preferences::GetFloat(UtilityGame::VolumeSoundFx, 1) > 0;
}

void SettingsWindow::SetMusic(bool on) {
    engine::Preferences::SetFloat(UtilityGame::VolumeMusic, on ? 1.0f : 0.0f);
    engine::Preferences::Save();
    SoundManager::GlobalMusicVolume = on ? 1.0f : 0.0f;
}

void SettingsWindow::SetSoundEffects(bool on) {
    engine::Preferences::SetFloat(UtilityGame::VolumeSoundFx, on ? 1.0f : 0.0f);
    engine::Preferences::Save();
    SoundManager::GlobalSoundsVolume = on ? 1.0f : 0.0f;
}

void SettingsWindow::OnEnable() {
    // Reads the store again at each opening, which also picks up a language chosen while the
    // window was away.
    Refresh();
}

void SettingsWindow::Refresh() {
    Show(musicButton.Get(), musicState.Get(), MusicOn());
    Show(soundButton.Get(), soundState.Get(), SoundEffectsOn());
    if (engine::Text* t = languageName.Get()) t->SetText(LanguageMenu::CurrentLanguageName());
}

void SettingsWindow::ToggleMusic() {
    SetMusic(!MusicOn());
    Refresh();
}

void SettingsWindow::ToggleSound() {
    SetSoundEffects(!SoundEffectsOn());
    Refresh();
}

void SettingsWindow::ShowLanguageMenu() {
    engine::UIFrame* frame = Frame();
    if (!frame) return;
    // The cast gives null when no window opens or it is of another type; returnTo is then left
    // alone.
    if (auto* menu = dynamic_cast<LanguageMenu*>(frame->OpenWindow(ScreenIds::LanguageMenu)))
        menu->returnTo = ScreenIds::Settings;
}

void SettingsWindow::AskReset() {
    if (engine::UIFrame* frame = Frame()) frame->OpenWindow(ScreenIds::ResetConfirm);
}

void ResetConfirmWindow::Confirm() {
    // The close is requested before the reset and happens even without a game manager, in which
    // case no progress is changed.
    RequestClose();
    if (GameManager* gm = GameManager::Instance()) gm->ResetProgress();
}

void ResetConfirmWindow::Cancel() {
    if (engine::UIFrame* frame = Frame()) frame->OpenWindow(ScreenIds::Settings);
}
