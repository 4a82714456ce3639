// Run services: given in the run settings or installed later, updated once a frame after the
// components' updates in the order they were installed, replaced by kind, and shut down (last
// first) when the run ends, after the components' quit and destruction hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestComponents.h"
#include "engine/Engine.h"
#include "engine/Logger.h"

using namespace engine;
using enginetest::Scripted;

namespace {

// The list outlives each run, so the first test can read shutdown entries after its HeadlessRun is
// gone. A test that compares it has to clear it first, because it is shared by the whole file.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

struct Named : RunService {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
    bool failUpdate = false;
    void Update() override {
        Calls().push_back(name + ":update");
        // The entry is pushed before the throw, so a failing update still shows its place in the
        // order.
        if (failUpdate) throw std::runtime_error(name + " broke");
    }
    void Shutdown() override { Calls().push_back(name + ":shutdown"); }
};
// Ads and Tracking add only a distinct type. The type is what FindService and ReplaceService go
// by, while the name only labels the entries.
struct Ads : Named {
    using Named::Named;
};
struct Tracking : Named {
    using Named::Named;
};

}  // namespace

TEST(RunServices, UpdateAfterTheComponentsInInstallOrderAndShutDownLastFirst) {
    Calls().clear();
    {
        RunSettings settings;
        // The null entry must be passed over: the expected list goes straight from ads to
        // tracking.
        settings.services = {std::make_shared<Ads>("ads"), nullptr,
                             std::make_shared<Tracking>("tracking")};
        // The enclosing block ends the run before the comparison below, which therefore includes
        // both shutdown entries.
        HeadlessRun run(settings);
        SceneObject::Create("c").AddComponent<Scripted>().onUpdate = [](Scripted&) {
            Calls().push_back("component:update");
        };
        run.Step(2);
        EXPECT_EQ(Engine::FindService<Ads>()->name, "ads");
        EXPECT_EQ(Engine::FindService<Tracking>()->name, "tracking");
        EXPECT_EQ(Engine::FindService<Named>()->name, "ads");  // the first that is one
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "component:update", "ads:update", "tracking:update", "component:update",
                           "ads:update", "tracking:update", "tracking:shutdown", "ads:shutdown"}));
}

TEST(RunServices, ReplacingAKindShutsTheOldOneDownAndAFailingUpdateIsLogged) {
    Calls().clear();
    HeadlessRun run;
    EXPECT_EQ(Engine::FindService<Ads>(), nullptr);
    auto first = std::make_shared<Ads>("first");
    Engine::ReplaceService<Ads>(first);
    Engine::ReplaceService<Ads>(first);  // the same one again: kept, not shut down
    EXPECT_TRUE(Calls().empty());
    auto second = std::make_shared<Ads>("second");
    second->failUpdate = true;
    Engine::ReplaceService<Ads>(second);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first:shutdown"}));
    Engine::ReplaceService<Tracking>(std::make_shared<Tracking>("tracking"));
    // Drops "first:shutdown", so the next comparison covers just the one step.
    Calls().clear();
    LogCapture log;
    run.Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"second:update", "tracking:update"}));
    EXPECT_EQ(log.Count(LogLevel::Exception, "second broke"), 1);
    // Null takes the kind out without putting anything in its place, and the other kind stays
    // installed.
    Engine::ReplaceService<Ads>(nullptr);
    EXPECT_EQ(Engine::FindService<Ads>(), nullptr);
    EXPECT_NE(Engine::FindService<Tracking>(), nullptr);
}

TEST(RunServices, ANewRunStartsWithoutTheLastRunsServices) {
    {
        // The inner block ends this run before the next one is constructed, so the two never
        // overlap.
        HeadlessRun run;
        Engine::ReplaceService<Ads>(std::make_shared<Ads>("old"));
    }
    HeadlessRun run;
    EXPECT_EQ(Engine::FindService<Ads>(), nullptr);
}
