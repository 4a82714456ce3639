#include "flow/GameManager.h"

#include "ads/AdsManager.h"
#include "analytics/BaseTracking.h"
#include "data/LoadResourcesController.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "framework/EventDispatcher.h"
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
    explicit GameManagerRecordHost(GameManager& manager) : manager_(manager) {}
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
    void CountExit() override {
        GameManager* manager = manager_.Get();
        if (!manager) return;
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
}

void GameManager::StartAtLevel(std::optional<int> level) {
    if (level && (*level < 1 || *level > UtilityGame::MaxLevel))
        throw engine::ArgumentOutOfRangeException("GameManager: no level " +
                                                  std::to_string(*level) + " to start at (1 to " +
                                                  std::to_string(UtilityGame::MaxLevel) + ")");
    StartLevel() = level;
}

void GameManager::ApplyStartLevel(bool once) {
    std::optional<int>& level = StartLevel();
    if (!level) return;
    dataCreatePlayer.currentLevel = *level;
    if (once) level.reset();
}

void GameManager::OnDestroy() {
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
    dataCreatePlayer = UtilityGame::LoadDataCreatePlayer();
    ApplyStartLevel(true);
    if (ResourcesUtil* ledger = ResourcesUtil::Instance())
        ledger->InitResources();
    else
        engine::Logger::Error("GameManager: no resource ledger (Managers/ResourcesUtil)");
}

void GameManager::SaveDataCreatePlayer() {
    UtilityGame::SaveUserData(dataCreatePlayer);
    engine::Preferences::Save();
}

std::string GameManager::LevelSceneName(int level) {
    return LEVEL_SCENE_PREFIX + std::to_string(level);
}

void GameManager::LoadCurrentLevel() {
    countComplete = 0;
    engine::SceneManager::LoadScene(LevelSceneName(dataCreatePlayer.currentLevel));
}

void GameManager::NextLevel() {
    engine::SceneManager::UnloadSceneAsync(LevelSceneName(dataCreatePlayer.currentLevel));
    if (dataCreatePlayer.currentLevel < UtilityGame::MaxLevel) ++dataCreatePlayer.currentLevel;
    SaveDataCreatePlayer();
    LoadCurrentLevel();
}

void GameManager::CheckCompleteLevel() {
    const int level = dataCreatePlayer.currentLevel;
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
        if (countComplete < row->numberRequire) return;
    } else {
        ReportMissingLevelRow();
        if (!AllBoatsHaveLeft()) return;
    }

    if (AdsManager* ads = AdsManager::Instance()) ads->RequestInterstitial();
    EventDispatcher::Instance()->PostEvent(EventID::LevelComplete, this);
    if (BaseTracking* tracking = BaseTracking::Instance())
        if (auto* firebase = tracking->firebase()) firebase->CompleteLevel(std::to_string(level));
}

bool GameManager::AllBoatsHaveLeft() const {
    const LevelManager* board = LevelManager::Find();
    if (!board) return true;
    for (const auto& boat : board->boatMovements)
        if (BoatMovement* b = boat.Get(); b && !b->HasLeft()) return false;
    return true;
}

void GameManager::ReportMissingLevelRow() {
    const int level = dataCreatePlayer.currentLevel;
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
    if (!name) return;
    StartRoutine(LoadYourAsyncScene(name));
}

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
    if (paused) SaveDataCreatePlayer();
}

void GameManager::OnApplicationQuit() {
    SaveDataCreatePlayer();
}
