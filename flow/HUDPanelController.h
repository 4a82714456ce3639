#pragma once
// HUDPanelController: the level's HUD panel. It shows "Level <n>" (the table's "level" text in the
// current language, "Level {0}" when the table has none), plays its fireworks for 3 s on
// LevelComplete, and offers restart (an interstitial, then the same level one second later) and
// skip (paid for with a rewarded video; only a finished video moves to the next level).
//
// A tap on skip while a rewarded video is already under way is reported like any tap and asks
// nothing more of the ads manager: the running video keeps its outcome.
//
// The level label follows language changes at once (it listens to the catalogue).
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

class HUDPanelController : public engine::UIPanel {
  public:
    engine::Ref<engine::Text> textLevel;
    std::vector<engine::Ref<engine::SceneObject>> fireWorks;

    void Restart();
    void SkipLevel();
    void ShowFireWork();
    // Opens the language menu over the level.
    void ShowLanguageMenu();
    // Writes the level label for the record's current level in the current language.
    void UpdateLevelLabel();

    void OnStart() override;
    void OnDestroy() override;

  private:
    void SetFireWorks(bool active);
    std::uint64_t cultureHandler_ = 0;
    bool listening_ = false;
};
