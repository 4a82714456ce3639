#pragma once
// A run with the game's persistent services from their assets, quick ad and analytics stand-ins,
// and helpers to read what reached the disk: the player record as the next start would load it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "flow/GameManager.h"
#include "player/UtilityGame.h"
#include "sdk/AdMediationStandIn.h"
#include "sdk/AnalyticsStandIn.h"

namespace flowtest {

class FlowTest : public testing::Test {
  protected:
    FlowTest() {
        sdk::AdMediationStandInSettings s;
        s.loadSeconds = 0.1;
        ads = std::make_shared<sdk::AdMediationStandIn>(s);
        sdk::AdMediationSdk::Install(ads);
        sdk::AnalyticsStandInSettings a;
        a.checkSeconds = 0;
        a.writeFile = false;
        analytics = std::make_shared<sdk::AnalyticsStandIn>(a);
        sdk::AnalyticsSdk::Install(analytics);
    }

    GameManager& Manager() {
        GameManager* manager = GameManager::Instance();
        if (!manager) throw std::runtime_error("no game manager from Managers/GameManager");
        return *manager;
    }

    // The record in the store's file on disk, as the next start would read it; none when the
    // store has never been written or holds no record.
    std::optional<DataCreatePlayer> StoredOnDisk() const {
        std::ifstream in(run.Storage() / "prefs.json");
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        auto doc = engine::Json::parse(text.str());
        const auto& values = doc.at("values");
        if (!values.contains(UtilityGame::DataCreatePlayerObscured)) return std::nullopt;
        return DataCreatePlayer::FromJson(
            values.at(UtilityGame::DataCreatePlayerObscured).at("s").get<std::string>());
    }

    // Scenes "Level1".."Level6" built by code: each holds one object named after the scene, and
    // each build is counted.
    void RegisterLevelScenes() {
        for (int level = 1; level <= UtilityGame::MaxLevel; ++level) {
            const std::string name = GameManager::LevelSceneName(level);
            engine::SceneManager::RegisterScene(name, [this, name] {
                engine::SceneObject::Create(name + " marker");
                ++builds[name];
            });
        }
    }

    std::string ActiveScene() const { return engine::SceneManager::ActiveScene().Name(); }

    engine::HeadlessRun run;
    std::shared_ptr<sdk::AdMediationStandIn> ads;
    std::shared_ptr<sdk::AnalyticsStandIn> analytics;
    std::map<std::string, int> builds;
};

}  // namespace flowtest
