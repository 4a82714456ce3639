#pragma once
// HUDPanelController: the level's HUD panel. It shows "Level <n>" (the table's "level" text in the
// current language, "Level {0}" when the table has none; in the endless harbour its "endless_level"
// text with the harbour's number), the swipes used and the boats left (from the LevelSession),
// the coins held, plays its fireworks for 3 s on LevelComplete, and offers:
// - restart: an interstitial, then the same level one second later;
// - skip: paid for with a rewarded video; only a finished video moves to the next level;
// - undo: the board as it was before the last swipe (pressable only while that can be done);
// - hint: the next swipe of a shortest solution shown on the board, paid for with a rewarded
//   video as skip is (source "hint"), free when ads are removed; from a board that can no longer
//   be cleared it offers no video and says so;
// - the level list and the settings window.
// Restart, skip and hint stay busy from the press until their work shows (the scene changes,
// the hint appears); a video that does not finish, or none to watch, frees them again with a
// short notice. Every button is reported to analytics as a "play" button click.
//
// A tap on skip or hint while a rewarded video is already under way is reported like any tap and
// asks nothing more of the ads manager: the running video keeps its outcome.
//
// The labels follow language changes at once (it listens to the catalogue).
#include <cstdint>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

class HUDPanelController : public engine::UIPanel {
  public:
    // Seconds a notice stays up.
    static constexpr float kToastSeconds = 2.5f;

    engine::Ref<engine::Text> textLevel;
    std::vector<engine::Ref<engine::SceneObject>> fireWorks;
    engine::Ref<engine::Text> textSwipes;
    engine::Ref<engine::Text> textBoats;
    engine::Ref<engine::Text> textCoins;
    engine::Ref<engine::Button> undoButton;
    engine::Ref<engine::Button> hintButton;
    engine::Ref<engine::Button> restartButton;
    engine::Ref<engine::Button> skipButton;
    std::vector<engine::Ref<engine::SceneObject>> videoBadges;  // hidden when ads are removed
    engine::Ref<engine::SceneObject> toast;
    engine::Ref<engine::Text> toastText;

    void Restart();
    void SkipLevel();
    void ShowFireWork();
    void Undo();
    void ShowHint();
    void ShowLevels();
    void ShowSettings();
    // Opens the language menu over the level.
    void ShowLanguageMenu();
    // Writes the labels for what is in play, in the current language.
    void UpdateLevelLabel();
    // Shows the text of a "localize" key for a few seconds.
    void ShowToast(const std::string& key);

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void SetFireWorks(bool active);
    void UpdateCounts();
    static void Free(engine::Ref<engine::Button>& button);
    // Shows the rewarded video for `source` while `button` waits on it: `reward` runs once it has
    // been watched; without a video, or when it fails or is skipped, the button is free again.
    void WatchVideoFor(const char* source, engine::Ref<engine::Button> HUDPanelController::*button,
                       AdsManager::Action reward);

    std::uint64_t cultureHandler_ = 0;
    bool listening_ = false;
    std::string swipesFormat_, boatsFormat_;
    int shownSwipes_ = -1, shownBoats_ = -1;
    std::int64_t shownCoins_ = -1;
    int toastSerial_ = 0;
    bool watchingVideo_ = false;  // a video for skip or hint is under way
};
