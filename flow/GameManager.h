#pragma once
// GameManager: the persistent service ("Managers/GameManager") that owns the live player record
// for the run and moves the player through the levels. Each level is the scene "Level<n>"; the
// manager loads the current one, counts the boats that finish their exit, decides by the level
// table when the level is complete (posting LevelComplete), and advances or restarts on request of
// the screens. It saves the record when the player advances, when the application is paused and
// when it quits; a restart does not save.
//
// A front-end may ask for the level a run starts at (StartAtLevel, from its --level flag): the
// record the manager holds is then at that level from the start of the run, and the boot loads it
// as it loads a saved level, so the run is the one a player who had reached it would play and a
// win saves the level after it. The request holds for the run's first record only: one loaded
// later in the run is taken as saved.
//
// A level that the level table has no row for is complete once every boat of the board has left
// (an error line names the level), so content without its row still plays to its end.
//
// Beyond the record's level the player may play (from the level list):
// - a level already reached, again (PlayLevel): the record keeps its level, and the win of the
//   level played leads to the one after it, raising the record only past where it stood;
// - the endless harbour (PlayEndless): generated harbours, the record's endless.reached being
//   the one in play; a win or a skip leads to the next number, a restart makes the same one
//   again. Every boat must leave. A new run starts back in the campaign (the boot loads the
//   record's level); the endless progress waits in the record.
// Each boat out drops a coin: the ledger counts it under TypeResourcesValue::Coin (saved with the
// record's next save, at the latest when the level is won) and coinsGained counts this level's.
//
// Nothing the player has won is lost quietly:
// - The advance is saved the moment a level is complete, not a second after the win window's
//   button: a quit or a kill at the win window starts the next level next time. The record in
//   memory keeps the level in play until NextLevel (the win window, the skip) moves on, but every
//   save from the completion on (the pause and quit hooks, the ledger's) writes the advance.
// - A save that fails (a full disk, a folder that cannot be written) shows the player a notice
//   (Prefabs/Screens/SaveNotice) once, when saving starts to fail; every later save point tries
//   again, and the notice says so when one succeeds. The notices live on a screen frame of the
//   manager's own, so they outlast the scene that was on screen.
// - A level whose scene cannot be built (a cut-off document, a missing prefab) or does not exist
//   opens the error window (Prefabs/Screens/LevelErrorWindow) naming the level, with a retry and,
//   above level 1, the way back to the previous level; the record stays as it is. A previous
//   level played from there is played again below the record's level: its win leads back up
//   without moving the saved level down.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Timers.h"
#include "flow/TypeScene.h"
#include "framework/SingletonMonoDontDestroy.h"
#include "localization/Language.h"
#include "player/DataCreatePlayer.h"

namespace Velkor::Localization {
class Localization;
}
namespace engine {
class Scene;
class UIFrame;
}  // namespace engine

class GameManager : public SingletonMonoDontDestroy<GameManager> {
  public:
    static constexpr const char* SCENE_BATTLE = "Gameplay";
    static constexpr const char* SCENE_MAIN_MENU = "MainMenu";
    // The scene of level n is this prefix followed by n in decimal.
    static constexpr const char* LEVEL_SCENE_PREFIX = "Level";

    DataCreatePlayer dataCreatePlayer;
    std::optional<engine::TimerHandle> ICheckStamina;  // nothing in the game sets or reads it
    bool isTest = false;
    bool isCheatTime = false;                   // nothing in the game sets or reads it
    engine::Ref<engine::SceneObject> reporter;  // the log viewer overlay, from the asset
    int countComplete = 0;
    int coinsGained = 0;  // coins the boats out of the level in play dropped; 0 at every load
    Velkor::Localization::Localization* localization = nullptr;  // set at boot
    std::vector<Velkor::Localization::Language> systemLanguages;

    // This game never runs inside a desktop editor.
    static bool IsEditor() { return false; }

    void Init();
    void LoadPlayerCreated();
    // Saves the record (with a completed level's advance) and flushes the store; false when it
    // could not be written (the notice is shown when saving starts to fail).
    bool SaveDataCreatePlayer();
    // Loads the scene of what is in play: the record's current level, a level played again (from
    // the level list or the error window), or the endless harbour.
    void LoadCurrentLevel();
    void RestartLevel() { LoadCurrentLevel(); }
    void NextLevel();

    // The level whose scene is played: the record's current level, unless a level below it is
    // played again (PlayLevel, PlayPreviousLevel). In the endless harbour, the campaign level it
    // was entered from.
    int LevelInPlay() const { return replayLevel_.value_or(dataCreatePlayer.currentLevel); }
    // Plays a level the player has reached (1 to the record's current level) without moving the
    // record's level. False, with an error line, for a level not reached yet.
    bool PlayLevel(int level);
    // Enters the endless harbour at the record's harbour (the first one the first time, when the
    // player's seed is chosen) and saves the record.
    void PlayEndless();
    // Whether the endless harbour is in play; its number is dataCreatePlayer.endless.reached.
    bool InEndless() const { return endless_; }
    // Whether the player may enter the endless harbour: the campaign's last level has been won,
    // or the endless harbour was entered before.
    bool EndlessOpen() const;
    // Starts the player again: level 1, no stars, no coins, the endless harbour unopened. What is
    // not progress stays: the first start's time, ads removed, the ad counters and the first
    // level's hint seen. Saves, and loads level 1.
    void ResetProgress();
    void CheckCompleteLevel();
    void LoadScene(TypeScene typeScene);
    engine::Routine LoadYourAsyncScene(std::string sceneName);
    void SetCheat();

    // The level the saved record holds once the level in play is complete (its advance, saved at
    // the completion); none before.
    std::optional<int> PendingLevel() const { return pendingLevel_; }
    // Whether the last save of the record failed (the notice is up or was shown).
    bool SaveFailing() const { return saveFailing_; }
    // The level whose scene could not be loaded, while no level has loaded since; none otherwise.
    std::optional<int> FailedLevel() const { return failedLevel_; }
    // The error window's way back: the level below the one in play, played again; the record
    // keeps its level. Does nothing at level 1.
    void PlayPreviousLevel();
    // Opens the error window for `level` (a scene that could not be loaded), naming it.
    void ShowLevelError(int level);

    static std::string LevelSceneName(int level);
    // The level of a scene name ("Level3" gives 3); none for another name or a level out of range.
    static std::optional<int> LevelOfScene(std::string_view sceneName);
    // The level this run starts at (1 to UtilityGame::MaxLevel; ArgumentOutOfRangeException
    // otherwise); nothing: the saved one. Ask before the manager loads the record (at boot).
    static void StartAtLevel(std::optional<int> level);

    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // A boat has left: one coin into the ledger and into coinsGained (the exit counter calls it
    // before the level is checked for completion).
    void CountCoin();

  private:
    bool AllBoatsHaveLeft() const;
    void ApplyStartLevel(bool once);
    void ReportMissingLevelRow();
    void LoadLevel(int level);
    void OnSceneLoaded(engine::Scene& scene);
    void NoteSave(bool saved);
    // A completed level left by another way than NextLevel (the level list, the endless harbour):
    // its advance, already saved, becomes the record's level in memory too.
    void TakePendingAdvance();
    // The manager's own screen frame (made on first use, under its object, so it survives scene
    // loads), brought above the scene's screens.
    engine::UIFrame* NoticeFrame();

    int missingRowReported_ = 0;       // the level whose missing table row was last reported
    std::optional<int> pendingLevel_;  // the level in play is complete: saves write this level
    std::optional<int> replayLevel_;   // a level below the record's played again
    bool endless_ = false;
    bool saveFailing_ = false;
    std::optional<int> failedLevel_;
    int sceneLoadedHandler_ = 0;
    engine::Ref<engine::UIFrame> noticeFrame_;
};
