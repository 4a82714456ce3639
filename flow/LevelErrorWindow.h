#pragma once
// LevelErrorWindow: what the player sees when a level's scene cannot be loaded (a cut-off or
// broken document, a prefab it needs that is missing), in place of a black screen. It names the
// level ("Level 3", in the player's language) and offers a way on: try the level again, or, above
// level 1, play the previous level. The game manager opens it on its own screen frame and keeps the
// player's record as it is; the log has the file and the place of the fault.
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

class LevelErrorWindow : public engine::UIWindow {
  public:
    static constexpr const char* kScreenId = "Prefabs/Screens/LevelErrorWindow";

    engine::Ref<engine::Text> levelLabel;             // "Level {0}" of the level that failed
    engine::Ref<engine::SceneObject> previousButton;  // hidden at level 1

    // Names `level` and offers the previous level when there is one.
    void Show(int level);
    int Level() const { return level_; }

    // Buttons.
    void Retry();
    void PreviousLevel();

  private:
    int level_ = 0;
};
