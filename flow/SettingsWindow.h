#pragma once
// SettingsWindow: the settings, from the HUD. Music and sound effects each switch on and off:
// the "VolumeMusic" and "VolumeSoundFx" preferences (1 on, 0 off), written to disk at once and
// applied at once to the sound manager's music and sound factors, so what plays falls silent or
// sounds again in the next frame, and the next start reads them. It opens the language menu
// (which comes back here once a language is chosen or the menu is closed), and the reset of
// progress, which asks first (ResetConfirmWindow).
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

class SettingsWindow : public engine::UIWindow {
  public:
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Text> musicState;
    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Text> soundState;
    engine::Ref<engine::Text> languageName;

    // The stored choices (on when nothing is stored, as the sound manager reads them).
    static bool MusicOn();
    static bool SoundEffectsOn();
    // Stores a choice, writes the store to disk and applies it to the sound manager.
    static void SetMusic(bool on);
    static void SetSoundEffects(bool on);

    void ToggleMusic();
    void ToggleSound();
    void ShowLanguageMenu();
    void AskReset();
    // Shows the choices as they are, in the current language.
    void Refresh();

    void OnEnable() override;
};

// ResetConfirmWindow: asks before the player's progress is reset. Reset starts the player again
// at level 1 with no stars, no coins and the endless harbour unopened (GameManager::
// ResetProgress); cancel goes back to the settings.
class ResetConfirmWindow : public engine::UIWindow {
  public:
    void Confirm();
    void Cancel();
};
