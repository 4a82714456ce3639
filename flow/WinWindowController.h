#pragma once
// WinWindowController: the win window. As it opens it shows the level won (or the endless
// harbour's number), its stars, the swipes used against the fewest possible, and the coins the
// level gave (LevelSession's result); on the campaign's last level it also says the campaign is
// done and offers the endless harbour (level 6 itself plays again from its next-level button).
//
// Its buttons ask for an interstitial, schedule the next level (or the endless harbour) one
// second later on the window's own timeline and ask the window to close; the window's content
// gives it a closing fade longer than that second, so the next level still comes. Both stay busy
// from the press on, and pressing one takes the other away.
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "flow/LevelSession.h"

class WinWindowController : public engine::UIWindow {
  public:
    // Seconds from the button to GameManager::NextLevel, on the window's timeline.
    static constexpr float kNextLevelDelay = 1.0f;
    // The card's height, reference pixels: without and with the campaign's end on it.
    static constexpr float kCardHeight = 680;
    static constexpr float kCampaignCardHeight = 970;

    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::Text> levelLine;
    engine::Ref<engine::Text> stars;
    engine::Ref<engine::Text> swipesLine;
    engine::Ref<engine::Text> coinsLine;
    engine::Ref<engine::SceneObject> campaignDone;
    engine::Ref<engine::Button> endlessButton;
    engine::Ref<engine::Button> nextButton;

    void NextLevel();
    void PlayEndless();
    // Writes what the window shows from the level's result, in the current language.
    void Fill();
    void Fill(const LevelSession::Result& result);
    float WorkAfterClose() const override { return kNextLevelDelay; }

    void OnEnable() override;

  private:
    void Leave(bool endless);
    bool leaving_ = false;
};
