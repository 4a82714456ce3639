#pragma once
// ScreenIds: the identifiers of the game's screens, the paths of their prefabs, as the scene's
// UIFrame opens them.

class ScreenIds {
  public:
    static constexpr const char* HUDPanel = "Prefabs/Screens/HUDPanel";
    static constexpr const char* WinWindow = "Prefabs/Screens/WinWindow";
    static constexpr const char* LoseWindow = "Prefabs/Screens/LoseWindow";
    static constexpr const char* LanguageMenu = "Prefabs/Screens/LanguageMenu";
    static constexpr const char* LevelList = "Prefabs/Screens/LevelList";
    static constexpr const char* Settings = "Prefabs/Screens/SettingsWindow";
    static constexpr const char* ResetConfirm = "Prefabs/Screens/ResetConfirmWindow";
};
