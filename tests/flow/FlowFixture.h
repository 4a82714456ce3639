#pragma once
// A run with the game's persistent services from their assets, quick ad and analytics stand-ins,
// and helpers to read what reached the disk: the player record as the next start would load it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "flow/GameManager.h"
#include "player/UtilityGame.h"
#include "tests/support/game/LevelScenes.h"
#include "tests/support/game/SavedRecord.h"
#include "tests/support/game/StandIns.h"

namespace flowtest {

class FlowTest : public testing::Test {
  protected:
    GameManager& Manager() {
        GameManager* manager = GameManager::Instance();
        if (!manager) throw std::runtime_error("no game manager from Managers/GameManager");
        return *manager;
    }

    // The record in the store's file on disk, as the next start would read it; none when the
    // store has never been written or holds no record.
    std::optional<DataCreatePlayer> StoredOnDisk() const {
        return support::StoredRecord(run.Storage());
    }

    // Scenes "Level1".."Level6" built by code: each holds one object named after the scene, and
    // each build is counted.
    void RegisterLevelScenes() {
        support::RegisterLevelScenes(
            builds, [](const std::string& name) { engine::SceneObject::Create(name + " marker"); });
    }

    std::string ActiveScene() const { return engine::SceneManager::ActiveScene().Name(); }

    engine::HeadlessRun run;
    support::StandIns standIns;
    std::shared_ptr<sdk::AdMediationStandIn> ads = standIns.ads;
    std::shared_ptr<sdk::AnalyticsStandIn> analytics = standIns.analytics;
    std::map<std::string, int> builds;
};

}  // namespace flowtest
