// LoadResourcesController: one load per path for the scene's lifetime, nones cached too, and a
// path asked for with another type answers none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/LoadResourcesController.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "sound/SoundData.h"

namespace {

namespace fs = std::filesystem;

// Tests the controller's cache against a real content folder on disk. Before each test the fixture
// fills a temporary folder with a two-row level table and a one-row sound table, then starts a
// headless run whose content root is that folder. The tests ask through Instance(), Load or
// LoadLevelData and then look straight into resourceCache, where an entry holds an asset and its
// type under a joined path. DecodeCount tells an answer from the cache apart from a fresh read.
class LoadResourcesControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side in separate folders.
        root_ = fs::temp_directory_path() /
                ("harbour-loader-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Configuration");
        Write("Configuration/LevelData.csv", "level,number_require\n1,3\n2,4\n");
        Write("Configuration/SoundData.csv",
              "sound_name,audio_type,clip,volume,loop,persist,fade_in_seconds,fade_out_seconds\n"
              "Win,Music,,0.5,true,true,1,2\n");
        engine::RunSettings s;
        s.contentRoot = root_;
        run_.emplace(s);
    }
    // The run is ended first, so no engine object is alive when the folder it reads from is
    // deleted.
    void TearDown() override {
        run_.reset();
        fs::remove_all(root_);
    }
    // Replaces a file that is already there. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk when this returns; the parent folder must exist.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root_ / path, std::ios::binary) << text;
    }
    fs::path root_;
    // Optional because the run can start only once SetUp has the content root, and must end before
    // TearDown removes the folder.
    std::optional<engine::HeadlessRun> run_;
};

TEST_F(LoadResourcesControllerTest, TwoRequestsGiveTheSameTableFromOneLoad) {
    auto* controller = LoadResourcesController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->resourceCache.empty());
    auto first = controller->Load<LevelData>("Configuration/", "LevelData");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levelElements.size(), 2u);
    // Drop the asset loader's own cache: only the controller's can answer now.
    engine::Assets::ClearCache();
    // LoadLevelData reaches the same key as the Load call above, "Configuration/" + "LevelData".
    // The check that follows compares pointers, so an equal table read a second time would not
    // pass.
    auto second = LoadResourcesController::Instance()->LoadLevelData();
    EXPECT_EQ(second, first);
    EXPECT_EQ(engine::Assets::DecodeCount(), 0);
    ASSERT_EQ(controller->resourceCache.size(), 1u);
    EXPECT_EQ(controller->resourceCache.count("Configuration/LevelData"), 1u);
}

TEST_F(LoadResourcesControllerTest, TheKeyIsPathAndNameJoinedWithNothingBetween) {
    auto* controller = LoadResourcesController::Instance();
    // "Configuration/Level" + "Data" joins to "Configuration/LevelData", the real file, although
    // the split falls in the middle of the name.
    EXPECT_NE(controller->Load<LevelData>("Configuration/Level", "Data"), nullptr);
    EXPECT_EQ(controller->Load<LevelData>("Configuration", "LevelData"),
              nullptr);  // "ConfigurationLevelData"
    // The failed request has its own entry, under the joined text without a slash.
    EXPECT_EQ(controller->resourceCache.count("ConfigurationLevelData"), 1u);
}

TEST_F(LoadResourcesControllerTest, AMissingAssetStaysNoneWithoutAskingAgain) {
    // SetUp has already written the table, so it has to go before the first request.
    fs::remove(root_ / "Configuration/LevelData.csv");
    auto* controller = LoadResourcesController::Instance();
    EXPECT_EQ(controller->LoadLevelData(), nullptr);
    ASSERT_EQ(controller->resourceCache.count("Configuration/LevelData"), 1u);
    // An entry with a null asset means asked and not found; a path not yet asked for has no entry
    // at all.
    EXPECT_EQ(controller->resourceCache.at("Configuration/LevelData").asset, nullptr);
    // The file appears later: the cached none still answers, for the controller's lifetime.
    Write("Configuration/LevelData.csv", "level,number_require\n1,3\n");
    EXPECT_EQ(controller->LoadLevelData(), nullptr);
    EXPECT_EQ(engine::Assets::DecodeCount(), 0);
}

TEST_F(LoadResourcesControllerTest, AnotherTypeForACachedPathIsNoneAndLeavesTheEntry) {
    auto* controller = LoadResourcesController::Instance();
    auto table = controller->LoadLevelData();
    ASSERT_NE(table, nullptr);
    // The key carries no type, so both wrong-type requests find the LevelData entry and are turned
    // away by its recorded type.
    EXPECT_EQ(controller->Load<SoundData>("Configuration/", "LevelData"), nullptr);
    EXPECT_EQ(controller->Load<engine::TextAsset>("Configuration/", "LevelData"), nullptr);
    // The same pointer again: the two refusals neither replaced the table nor turned the entry
    // into a none.
    EXPECT_EQ(controller->LoadLevelData(), table);
    EXPECT_EQ(controller->resourceCache.at("Configuration/LevelData").type,
              std::type_index(typeid(LevelData)));
}

TEST_F(LoadResourcesControllerTest, TheSoundCatalogueComesThroughWithItsSettings) {
    auto sounds = LoadResourcesController::Instance()->LoadSoundData();
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->soundElements.size(), 1u);
    // The expected values follow the columns of the single row in SetUp: 0.5 is the volume, the
    // two trues are loop and persist, and 1 and 2 are the fades in and out.
    const SoundElement& e = sounds->soundElements[0];
    EXPECT_EQ(e.soundName, SoundName::Win);
    EXPECT_EQ(e.audioType, Velkor::Sound::Audio::AudioType::Music);
    EXPECT_EQ(e.clip, nullptr);  // an empty clip column: no clip, and nothing to report
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    EXPECT_TRUE(e.loop);
    EXPECT_TRUE(e.persist);
    EXPECT_FLOAT_EQ(e.fadeInSeconds, 1.0f);
    EXPECT_FLOAT_EQ(e.fadeOutSeconds, 2.0f);
}

TEST_F(LoadResourcesControllerTest, EachSceneGetsANewControllerWithAnEmptyCache) {
    auto* first = LoadResourcesController::Instance();
    ASSERT_NE(first->LoadLevelData(), nullptr);
    EXPECT_EQ(first->Owner().Name(), "LoadResourcesController");
    EXPECT_FALSE(first->Owner().SurvivesSceneLoads());
    // This handle goes false when its controller is destroyed, so it can be tested after the scene
    // change, when the raw pointer must no longer be followed.
    engine::Ref<LoadResourcesController> old(first);

    // The new scene's setup is empty, so the controller found there later was not placed by it.
    engine::SceneManager::RegisterScene("NextLevel", [] {});
    engine::SceneManager::LoadScene("NextLevel");
    // The scene change gets a frame to take effect before the old handle is checked.
    run_->Step();
    EXPECT_FALSE(old);
    auto* next = LoadResourcesController::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->resourceCache.empty());
    EXPECT_NE(next->LoadLevelData(), nullptr);
}

TEST_F(LoadResourcesControllerTest, AControllerPlacedInTheSceneIsTheOneUsed) {
    // Placed before the first Instance() call, which must then find this component and not make a
    // second one.
    auto& placed = engine::SceneObject::Create("Loader").AddComponent<LoadResourcesController>();
    EXPECT_EQ(LoadResourcesController::Instance(), &placed);
}

}  // namespace
