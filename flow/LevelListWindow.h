#pragma once
// LevelListWindow: the level list, from the HUD. Every campaign level is a button with its
// number and the stars of its best clearing; the levels the player has reached can be played
// (again) from it without moving the record's level, the ones beyond are shown locked, and the
// record's own level is marked. Below them, the endless harbour: open once the campaign's last
// level has been won, with the number reached and the best cleared.
//
// Each level's button targets a LevelChoice on its own object, which holds the level.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

class LevelListWindow : public engine::UIWindow {
  public:
    engine::Ref<engine::Button> endlessButton;
    engine::Ref<engine::Text> endlessProgress;

    void PlayEndless();
    // Shows every level's state and the endless harbour's from the record, in the current
    // language.
    void Refresh();

    void OnEnable() override;
};

class LevelChoice : public engine::Component {
  public:
    int level = 1;
    engine::Ref<engine::Text> number;
    engine::Ref<engine::Text> stars;

    // Whether the record has reached this level.
    bool Reached() const;
    void Choose();
    void Refresh();

    void OnEnable() override;
};
