/*
 * Runs the player's progress: it loads and saves the record, chooses the level to play, decides
 * when that level is won and offers a way on when one cannot be loaded. Boats leaving the board
 * arrive through the exit counter, which leads to the completion check; a win is first held as a
 * pending level and saved, and NextLevel later moves the record itself. Replays and endless mode
 * steer the same loading path through their own state. Saving goes through one method, which also
 * tells the player when saving starts to fail or works again.
 */
#include "flow/GameManager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "ads/AdsManager.h"
#include "analytics/BaseTracking.h"
#include "data/LoadResourcesController.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/ui/UIFrame.h"
#include "flow/HarbourModel.h"
#include "flow/LevelErrorWindow.h"
#include "flow/SaveNoticePanel.h"
#include "framework/EventDispatcher.h"
#include "framework/RandNumber.h"
#include "gameplay/ExitCounter.h"
#include "gameplay/LevelManager.h"
#include "player/PlayerRecordHost.h"
#include "player/ResourcesUtil.h"
#include "player/UtilityGame.h"

HARBOUR_ENUM(TypeScene, {"MainMenu", TypeScene::MainMenu}, {"Gameplay", TypeScene::Gameplay});

HARBOUR_COMPONENT(GameManager) {
    r.Field("isTest", &GameManager::isTest);
    r.Field("isCheatTime", &GameManager::isCheatTime);
    r.Field("reporter", &GameManager::reporter);
}

using engine::SystemLanguage;
using Velkor::Localization::Language;

namespace {
// The game manager as the run's player record host: the ads manager counts ads in its record, the
// resource ledger binds to that record's lists and saves through it, analytics asks IsEditor.
// Once the manager is gone the host has no record and saves nothing.
class GameManagerRecordHost : public PlayerRecordHost {
  public:
    // The host is handed out as a shared object and can outlive the manager, so it keeps a Ref and
    // looks the manager up at each call.
    explicit GameManagerRecordHost(GameManager& manager) : manager_(manager) {}
    // Points at the manager's own member. Loading or resetting assigns a new value into that
    // member, so the address stays good, while the lists inside are replaced and the ledger has to
    // be initialised again.
    DataCreatePlayer* Record() override {
        GameManager* manager = manager_.Get();
        return manager ? &manager->dataCreatePlayer : nullptr;
    }
    void SaveRecord() override {
        if (GameManager* manager = manager_.Get()) manager->SaveDataCreatePlayer();
    }
    bool IsEditor() const override { return GameManager::IsEditor(); }

  private:
    engine::Ref<GameManager> manager_;
};

// The game manager as the board's exit counter: a boat that has left the level adds one to
// countComplete, then the level is checked for completion.
class GameManagerExitCounter : public ExitCounter {
  public:
    explicit GameManagerExitCounter(GameManager& manager) : manager_(manager) {}
    // The coin comes first because the check saves the record when this boat completes the level;
    // the count must also be raised before the check compares it.
    void CountExit() override {
        GameManager* manager = manager_.Get();
        if (!manager) return;
        manager->CountCoin();
        ++manager->countComplete;
        manager->CheckCompleteLevel();
    }

  private:
    engine::Ref<GameManager> manager_;
};

// The level a front-end asked this run to start at, until the first record is loaded.
struct StartLevelTag {};
std::optional<int>& StartLevel() {
    return engine::RunState<std::optional<int>, StartLevelTag>();
}
}  // namespace

void GameManager::OnCreate() {
    PlayerRecordHost::Install(std::make_shared<GameManagerRecordHost>(*this));
    ExitCounter::Install(std::make_shared<GameManagerExitCounter>(*this));
    // Content without a boot never loads a record: the fresh one starts at the level asked for.
    ApplyStartLevel(false);
    // The scene callback holds a Ref and not a bare pointer, so a scene loaded after the manager
    // is gone does nothing.
    engine::Ref<GameManager> self(this);
    sceneLoadedHandler_ =
        engine::SceneManager::AddSceneLoaded([self](engine::Scene& scene, engine::LoadSceneMode) {
            if (GameManager* manager = self.Get()) manager->OnSceneLoaded(scene);
        });
}

// Stores the request for ApplyStartLevel; an empty value withdraws it. A level out of range throws
// before anything is stored, so an earlier request stays as it was.
void GameManager::StartAtLevel(std::optional<int> level) {
    if (level && (*level < 1 || *level > UtilityGame::MaxLevel))
        throw engine::ArgumentOutOfRangeException("GameManager: no level " +
                                                  std::to_string(*level) + " to start at (1 to " +
                                                  std::to_string(UtilityGame::MaxLevel) + ")");
    StartLevel() = level;
}

// Called with false at creation, which keeps the request because LoadPlayerCreated will replace
// the whole record and must apply it again. That second call passes true and uses the request up,
// so a later load keeps the level the player has reached.
void GameManager::ApplyStartLevel(bool once) {
    std::optional<int>& level = StartLevel();
    if (!level) return;
    dataCreatePlayer.currentLevel = *level;
    if (once) level.reset();
}

void GameManager::OnDestroy() {
    // Zero stands for no handler, so a second call removes nothing.
    if (sceneLoadedHandler_) engine::SceneManager::RemoveSceneLoaded(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
    SingletonMonoDontDestroy<GameManager>::OnDestroy();
}

void GameManager::Init() {
    systemLanguages = {
        Language("en", "English", SystemLanguage::English),
        Language("fr", "Français", SystemLanguage::French),
        Language("ja", "日本語", SystemLanguage::Japanese),
        Language("ko", "한국어", SystemLanguage::Korean),
        Language("zhcn", "简体中文", SystemLanguage::ChineseSimplified),
        Language("zhtw", "繁體中文", SystemLanguage::ChineseTraditional),
        Language("ru", "Русский", SystemLanguage::Russian),
        Language("pt", "Português", SystemLanguage::Portuguese),
        Language("id", "Indonesia", SystemLanguage::Indonesian),
        Language("sp", "Español", SystemLanguage::Spanish),
        Language("vi", "Tiếng Việt", SystemLanguage::Vietnamese),
        Language("th", "ไทย", SystemLanguage::Thai),
    };
}

void GameManager::LoadPlayerCreated() {
    // The order matters: the loaded record overwrites currentLevel, so the requested level is
    // applied after it, and the ledger is initialised last because it binds to the lists of the
    // record now in place.
    dataCreatePlayer = UtilityGame::LoadDataCreatePlayer();
    ApplyStartLevel(true);
    if (ResourcesUtil* ledger = ResourcesUtil::Instance())
        ledger->InitResources();
    else
        engine::Logger::Error("GameManager: no resource ledger (Managers/ResourcesUtil)");
}

bool GameManager::SaveDataCreatePlayer() {
    // Between a win and NextLevel the record in memory still names the old level. With
    // currentLevel 3 and a pending 4, the copy written to disk says 4 while memory keeps 3, so any
    // save in between, such as one on pause, keeps the win.
    if (pendingLevel_ && *pendingLevel_ != dataCreatePlayer.currentLevel) {
        // The level in play is complete: the saved record is already at the next one.
        DataCreatePlayer record = dataCreatePlayer;
        record.currentLevel = *pendingLevel_;
        UtilityGame::SaveUserData(record);
    } else {
        UtilityGame::SaveUserData(dataCreatePlayer);
    }
    const bool saved = engine::Preferences::Save();
    NoteSave(saved);
    return saved;
}

void GameManager::NoteSave(bool saved) {
    // Only a change gets past here: the first failure after working saves, or the first success
    // after a failure. Repeated results of the same kind show nothing new.
    if (saved == !saveFailing_) return;  // no change: the notice said it already
    // Set before the notice is tried, so a notice that cannot be shown is logged once per change
    // and not at every save.
    saveFailing_ = !saved;
    engine::UIFrame* frame = NoticeFrame();
    auto* notice =
        frame ? dynamic_cast<SaveNoticePanel*>(frame->ShowPanel(SaveNoticePanel::kScreenId))
              : nullptr;
    if (!notice) {
        engine::Logger::Error("GameManager: the save notice (" +
                              std::string(SaveNoticePanel::kScreenId) + ") cannot be shown");
        return;
    }
    if (saved)
        notice->ShowSaved();
    else
        notice->ShowFailed();
}

// Makes the frame for notices and the error window on first use, as a child of the manager's
// object, and returns the same one afterwards. Null means the manager's object is inactive; both
// callers then log that their screen cannot be shown.
engine::UIFrame* GameManager::NoticeFrame() {
    if (engine::UIFrame* frame = noticeFrame_.Get()) {
        // Enabled again, so it is drawn above the screens of a scene loaded since.
        frame->SetEnabled(false);
        frame->SetEnabled(true);
        return frame;
    }
    if (!Owner().ActiveInHierarchy()) return nullptr;
    engine::SceneObject& holder = engine::SceneObject::Create("Notices");
    holder.GetTransform().SetParent(&GetTransform(), false);
    engine::UIFrame& frame = holder.AddComponent<engine::UIFrame>();
    noticeFrame_.Reset(&frame);
    return &frame;
}

std::string GameManager::LevelSceneName(int level) {
    return LEVEL_SCENE_PREFIX + std::to_string(level);
}

// The strict inverse of LevelSceneName: the prefix followed by "3" gives 3, while "03", "3b", "-3"
// or nothing after the prefix gives no level. A number too large for an int is refused through the
// error code.
std::optional<int> GameManager::LevelOfScene(std::string_view sceneName) {
    const std::string_view prefix = LEVEL_SCENE_PREFIX;
    if (!sceneName.starts_with(prefix)) return std::nullopt;
    const std::string_view digits = sceneName.substr(prefix.size());
    int level = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, level);
    if (ec != std::errc() || ptr != end || digits.empty() || digits[0] == '0') return std::nullopt;
    if (level < 1 || level > UtilityGame::MaxLevel) return std::nullopt;
    return level;
}

void GameManager::LoadCurrentLevel() {
    // The tallies belong to one attempt, so they go back to zero on every path that starts a
    // level, retries included.
    countComplete = 0;
    coinsGained = 0;
    if (endless_) {
        EndlessProgress& e = dataCreatePlayer.endless;
        HarbourModel::LoadEndless(static_cast<std::uint64_t>(e.seed), e.reached);
        return;
    }
    LoadLevel(LevelInPlay());
}

void GameManager::LoadLevel(int level) {
    const std::string scene = LevelSceneName(level);
    // A scene that doesn't exist is caught here, before loading. One that exists but fails while
    // loading is caught in OnSceneLoaded, and both end in ShowLevelError.
    if (!engine::SceneManager::Exists(scene)) {
        engine::Logger::Error("GameManager: there is no scene " + scene + " to play");
        ShowLevelError(level);
        return;
    }
    engine::SceneManager::LoadScene(scene);
}

void GameManager::NextLevel() {
    if (endless_) {
        engine::SceneManager::UnloadSceneAsync(HarbourModel::kEndlessScene);
        EndlessProgress& e = dataCreatePlayer.endless;
        // Stops at the largest 32-bit value, since one more would overflow.
        if (e.reached < std::numeric_limits<std::int32_t>::max()) ++e.reached;
        SaveDataCreatePlayer();
        LoadCurrentLevel();
        return;
    }
    // Read before replayLevel_ or currentLevel changes below, because the scene to unload is the
    // one just played.
    const int played = LevelInPlay();
    engine::SceneManager::UnloadSceneAsync(LevelSceneName(played));
    // Up one from the level played, below MaxLevel only (level 6 plays again). A level played
    // again (from the level list or the error window) leads on toward the record's level, which
    // moves only once the player passes it.
    const int next = played < UtilityGame::MaxLevel ? played + 1 : played;
    // With the record at 5, finishing a replay of 2 leads to a replay of 3 and leaves the record
    // alone. Finishing a replay of 4 gives 5, which is the record's own level, so the replay ends
    // and normal play resumes.
    if (replayLevel_ && next < dataCreatePlayer.currentLevel) {
        replayLevel_ = next;
    } else {
        replayLevel_.reset();
        dataCreatePlayer.currentLevel = std::max(dataCreatePlayer.currentLevel, next);
    }
    pendingLevel_.reset();
    SaveDataCreatePlayer();
    LoadCurrentLevel();
}

bool GameManager::PlayLevel(int level) {
    // A win still pending counts as reached: with the record at 3 and a pending 4, level 4 can be
    // chosen straight away.
    TakePendingAdvance();
    // A refused level returns before the mode or the replay is touched, so play goes on as it was.
    if (level < 1 || level > std::min(dataCreatePlayer.currentLevel, UtilityGame::MaxLevel)) {
        engine::Logger::Error("GameManager: level " + std::to_string(level) +
                              " has not been reached (the record is at level " +
                              std::to_string(dataCreatePlayer.currentLevel) + ")");
        return false;
    }
    endless_ = false;
    // The record's own level is not a replay, so winning it moves the record on as usual.
    if (level == dataCreatePlayer.currentLevel)
        replayLevel_.reset();
    else
        replayLevel_ = level;
    LoadCurrentLevel();
    return true;
}

// Having reached anything in endless mode is enough by itself, since PlayEndless raises that count
// to at least 1; otherwise the last level needs a stars entry.
bool GameManager::EndlessOpen() const {
    return dataCreatePlayer.endless.reached > 0 ||
           dataCreatePlayer.StarsOf(UtilityGame::MaxLevel) != nullptr;
}

void GameManager::PlayEndless() {
    EndlessProgress& e = dataCreatePlayer.endless;
    // The player's own harbours: a seed of the run's random source, never 0 (0 is "not chosen").
    while (e.seed == 0) e.seed = RandNumber::Random(1, std::numeric_limits<int>::max());
    e.reached = std::max(e.reached, 1);
    // A win waiting in the numbered levels is put into the record before the mode changes, so it
    // isn't left pending during endless play.
    TakePendingAdvance();
    replayLevel_.reset();
    endless_ = true;
    // Saved before loading, so a newly chosen seed is written out before its first harbour is
    // played. The seed is then reused until the progress is reset.
    SaveDataCreatePlayer();
    LoadCurrentLevel();
}

void GameManager::ResetProgress() {
    // A reference to the record about to be replaced, so everything worth keeping is copied into
    // the fresh one before the move below. Fields not copied go back to their defaults.
    const DataCreatePlayer& was = dataCreatePlayer;
    DataCreatePlayer fresh;
    fresh.createdTimestamp = was.createdTimestamp;
    fresh.lastTimeLogin = was.lastTimeLogin;
    fresh.interstitialAds = was.interstitialAds;
    fresh.numberAds = was.numberAds;
    fresh.isRemoveAds = was.isRemoveAds;
    fresh.firstHintSeen = was.firstHintSeen;
    dataCreatePlayer = std::move(fresh);
    // The move replaced the lists the ledger was bound to, so it is initialised again before
    // anything counts a coin.
    if (ResourcesUtil* ledger = ResourcesUtil::Find()) ledger->InitResources();
    replayLevel_.reset();
    // Must be empty before the save below: with a pending 4 left over, SaveDataCreatePlayer would
    // write level 4 in place of the fresh record's level.
    pendingLevel_.reset();
    failedLevel_.reset();
    endless_ = false;
    engine::Logger::Info("GameManager: the player's progress was reset");
    SaveDataCreatePlayer();
    LoadCurrentLevel();
}

void GameManager::CountCoin() {
    // The tally for the level is kept even when no ledger exists to receive the coin.
    ++coinsGained;
    if (ResourcesUtil* ledger = ResourcesUtil::Find())
        ledger->AddResource(TypeResources::Resources,
                            static_cast<std::int32_t>(TypeResourcesValue::Coin), 1, false);
}

void GameManager::PlayPreviousLevel() {
    const int level = LevelInPlay();
    if (level <= 1) return;
    // Played as a replay, so going back a level doesn't lower the record.
    replayLevel_ = level - 1;
    endless_ = false;
    LoadCurrentLevel();
}

// Moves a pending win into the record in memory, never downwards. It doesn't save, because
// CheckCompleteLevel already did so when it set the pending level.
void GameManager::TakePendingAdvance() {
    if (!pendingLevel_) return;
    dataCreatePlayer.currentLevel = std::max(dataCreatePlayer.currentLevel, *pendingLevel_);
    pendingLevel_.reset();
}

void GameManager::ShowLevelError(int level) {
    // Noted before the window is tried, so the failed level is known even if the window cannot be
    // shown.
    failedLevel_ = level;
    engine::UIFrame* frame = NoticeFrame();
    auto* window =
        frame ? dynamic_cast<LevelErrorWindow*>(frame->OpenWindow(LevelErrorWindow::kScreenId))
              : nullptr;
    if (!window) {
        engine::Logger::Error("GameManager: the error window (" +
                              std::string(LevelErrorWindow::kScreenId) + ") cannot be shown for " +
                              LevelSceneName(level));
        return;
    }
    window->Show(level);
}

void GameManager::OnSceneLoaded(engine::Scene& scene) {
    // Scenes that aren't numbered levels are ignored. A level that loads properly clears the
    // earlier failure.
    const std::optional<int> level = LevelOfScene(scene.Name());
    if (!level) return;
    if (scene.LoadFailure().empty()) {
        failedLevel_.reset();
        return;
    }
    engine::Logger::Error(
        "GameManager: " + scene.Name() + " could not be loaded; the player is offered a retry" +
        (*level > 1 ? " and the previous level" : "") + ", and the record stays at level " +
        std::to_string(dataCreatePlayer.currentLevel));
    ShowLevelError(*level);
}

// Runs after every counted exit and returns early until the level is won. A numbered level is won
// by the count its table row asks for, or, without a row, once all boats have left.
void GameManager::CheckCompleteLevel() {
    // Endless play has no table row and sets no pending level; its progress moves in NextLevel.
    if (endless_) {
        if (!AllBoatsHaveLeft()) return;
        if (AdsManager* ads = AdsManager::Instance()) ads->RequestInterstitial();
        EventDispatcher::Instance()->PostEvent(EventID::LevelComplete, this);
        if (BaseTracking* tracking = BaseTracking::Instance())
            if (auto* firebase = tracking->firebase())
                firebase->CompleteLevel("endless_" +
                                        std::to_string(dataCreatePlayer.endless.reached));
        return;
    }
    const int level = LevelInPlay();
    const LevelElement* row = nullptr;
    const std::shared_ptr<const LevelData> table =
        LoadResourcesController::Instance()->LoadLevelData();
    if (table)
        for (const LevelElement& e : table->levelElements)
            if (e.level == level) {
                row = &e;
                break;
            }
    if (row) {
        // With numberRequire at 5 the first four boats return here and the fifth goes on, even if
        // other boats are still on the board.
        if (countComplete < row->numberRequire) return;
    } else {
        ReportMissingLevelRow();
        if (!AllBoatsHaveLeft()) return;
    }

    // The win is saved before anything reacts to it, so a quit or a kill at the win window keeps
    // it: the next start loads the next level.
    if (!pendingLevel_) {
        // Winning level 3 with the record at 3 gives 4. Winning a replay of 2 with the record at 5
        // gives 5, so a replay never lowers the saved level, and the last level leads to itself.
        pendingLevel_ = std::max(dataCreatePlayer.currentLevel,
                                 level < UtilityGame::MaxLevel ? level + 1 : level);
        SaveDataCreatePlayer();
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->RequestInterstitial();
    EventDispatcher::Instance()->PostEvent(EventID::LevelComplete, this);
    if (BaseTracking* tracking = BaseTracking::Instance())
        if (auto* firebase = tracking->firebase()) firebase->CompleteLevel(std::to_string(level));
}

// Boats whose reference is empty count as gone, and so does a missing board, so neither can hold a
// level open.
bool GameManager::AllBoatsHaveLeft() const {
    const LevelManager* board = LevelManager::Find();
    if (!board) return true;
    for (const auto& boat : board->boatMovements)
        if (BoatMovement* b = boat.Get(); b && !b->HasLeft()) return false;
    return true;
}

void GameManager::ReportMissingLevelRow() {
    const int level = LevelInPlay();
    // The check runs for every boat that leaves, so the level last reported is remembered and the
    // log gets one line for it instead of one per boat.
    if (missingRowReported_ == level) return;
    missingRowReported_ = level;
    engine::Logger::Error(
        "GameManager: the level table (Configuration/LevelData) has no row for "
        "level " +
        std::to_string(level) + "; the level is complete once every boat has left");
}

void GameManager::LoadScene(TypeScene typeScene) {
    const char* name = nullptr;
    switch (typeScene) {
        case TypeScene::Gameplay:
            name = SCENE_BATTLE;
            break;
        case TypeScene::MainMenu:
            name = SCENE_MAIN_MENU;
            break;
    }
    // The name stays null for a value outside the enum, and nothing is loaded.
    if (!name) return;
    StartRoutine(LoadYourAsyncScene(name));
}

// The name is taken by value because the routine is suspended while the scene loads and needs its
// own copy after LoadScene has returned.
engine::Routine GameManager::LoadYourAsyncScene(std::string sceneName) {
    auto op = engine::SceneManager::LoadSceneAsync(sceneName);
    engine::WaitUntil loaded{[op] { return op->isDone; }};
    co_await loaded;
}

void GameManager::SetCheat() {
    isTest = true;
    if (engine::SceneObject* overlay = reporter.Get()) overlay->SetActive(true);
}

void GameManager::OnApplicationPause(bool paused) {
    // Saves on the way into the background only, since a mobile system may end a paused app
    // without a quit call.
    if (paused) SaveDataCreatePlayer();
}

void GameManager::OnApplicationQuit() {
    SaveDataCreatePlayer();
}
