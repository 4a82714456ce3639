/*
 * Pins down how three singleton bases find, make, keep and give up their instance. Instance()
 * yields the one already there or makes one, while Find() only looks. What gets made differs: a
 * persistent object built from an asset under Managers, a plain object that goes with its scene,
 * or a persistent object named by its full type. Destroying a SingletonMonoDontDestroy service, or
 * telling a Singleton of quitting, closes it for the run, so each test starts a HeadlessRun of its
 * own before asking for a service.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "framework/Singleton.h"
#include "framework/SingletonMono.h"
#include "framework/SingletonMonoDontDestroy.h"

namespace fwtest {
class PersistentService : public SingletonMonoDontDestroy<PersistentService> {
  public:
    int setting = 0;
};
class OtherService : public SingletonMonoDontDestroy<OtherService> {};
class SceneService : public SingletonMono<SceneService> {
  public:
    int created = 0;
    void OnCreate() override {
        // The base has to run first: it marks a later copy as being destroyed, and the check below
        // then keeps that copy from counting as created.
        SingletonMono<SceneService>::OnCreate();
        if (IsDestroying()) return;
        ++created;
    }
};
class UiRoot : public Singleton<UiRoot> {};
}  // namespace fwtest

HARBOUR_COMPONENT(fwtest::PersistentService) {
    // Ties the key "setting" in an asset to the member, whose default of 0 differs from the 7 that
    // the fixture gives.
    r.Field("setting", &fwtest::PersistentService::setting);
}
HARBOUR_COMPONENT(fwtest::OtherService) {}
HARBOUR_COMPONENT(fwtest::SceneService) {}
HARBOUR_COMPONENT(fwtest::UiRoot) {}

using namespace engine;
using fwtest::PersistentService;

namespace {
// Found from the path this source was compiled under, so the fixtures must still lie beside it
// when the tests run.
std::filesystem::path Fixtures() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures/content";
}
RunSettings WithFixtures() {
    RunSettings s;
    s.contentRoot = Fixtures();
    return s;
}
}  // namespace

TEST(SingletonMonoDontDestroy, MakesOnePersistentServiceFromItsManagersAsset) {
    HeadlessRun run(WithFixtures());
    PersistentService* first = PersistentService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner().Name(), "(singleton) PersistentService");
    EXPECT_TRUE(first->Owner().SurvivesSceneLoads());
    EXPECT_EQ(first->setting, 7);  // settings come from the asset
    // An unchanged decode count shows that the second call hands back the same instance without
    // reading the asset again.
    int decodes = Assets::DecodeCount();
    EXPECT_EQ(PersistentService::Instance(), first);
    EXPECT_EQ(Assets::DecodeCount(), decodes);

    SceneManager::RegisterScene("Other", [] {});
    SceneManager::LoadScene("Other");
    run.Step();
    EXPECT_EQ(PersistentService::Instance(), first);
    EXPECT_EQ(first->GetClassName(), "");  // the base never sets it
}

TEST(SingletonMonoDontDestroy, WithoutAnAssetYieldsNothingAndTriesAgainLater) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    auto root = std::filesystem::temp_directory_path() /
                ("harbour-singleton-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Managers");
    RunSettings s;
    s.contentRoot = root;
    HeadlessRun run(s);
    EXPECT_EQ(fwtest::OtherService::Instance(), nullptr);
    // The stream is a temporary, closed at the end of this statement, so the whole asset is in the
    // file before the next call reads it. The earlier miss is not remembered, and that call
    // succeeds.
    std::ofstream(root / "Managers/OtherService.json")
        << R"({"objects":[{"name":"x","components":[{"type":"fwtest::OtherService"}]}]})";
    EXPECT_NE(fwtest::OtherService::Instance(), nullptr);
    std::filesystem::remove_all(root);
}

// An asset that lacks the service's component: each call destroys what it made, logs an error
// naming the asset and yields nothing, so no persistent object piles up.
TEST(SingletonMonoDontDestroy, AnAssetWithoutTheServiceLeavesNoObjectBehind) {
    auto root = std::filesystem::temp_directory_path() /
                ("harbour-singleton-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Managers");
    std::ofstream(root / "Managers/OtherService.json")
        << R"({"objects":[{"name":"x","components":[]}]})";
    RunSettings s;
    s.contentRoot = root;
    HeadlessRun run(s);
    LogCapture log;
    const std::size_t before = SceneObject::AllObjects().size();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fwtest::OtherService::Instance(), nullptr);
    // Destruction is carried out at the end of a frame, so the objects are counted again only
    // after a Step.
    run.Step();
    EXPECT_EQ(SceneObject::AllObjects().size(), before);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "the asset 'Managers/OtherService' holds no OtherService component"),
              3);
    std::filesystem::remove_all(root);
}

TEST(SingletonMonoDontDestroy, IsOverForTheRunOnceAComponentOfItsTypeIsDestroyed) {
    HeadlessRun run(WithFixtures());
    PersistentService* service = PersistentService::Instance();
    ASSERT_NE(service, nullptr);
    SceneObject::Destroy(service->Owner());
    run.Step();
    // The asset is still there, yet nothing is made anew; the second call checks that the first
    // did not reopen the service.
    EXPECT_EQ(PersistentService::Instance(), nullptr);
    EXPECT_EQ(PersistentService::Instance(), nullptr);
}

TEST(SingletonMonoDontDestroy, WithTwoLiveCopiesAdoptsTheFirstAndKeepsBoth) {
    HeadlessRun run(WithFixtures());
    auto& a = SceneObject::Create("a").AddComponent<PersistentService>();
    auto& b = SceneObject::Create("b").AddComponent<PersistentService>();
    EXPECT_EQ(PersistentService::Instance(), &a);
    run.Step();
    // A frame has passed, in which a copy marked for destruction would have gone. Unlike
    // SingletonMono, this base leaves duplicates alone, and the adopted one keeps its name and its
    // tie to the scene.
    EXPECT_TRUE(Ref<PersistentService>(b));
    EXPECT_FALSE(a.Owner().SurvivesSceneLoads());
    EXPECT_FALSE(b.Owner().SurvivesSceneLoads());
    EXPECT_EQ(a.Owner().Name(), "a");
}

TEST(SingletonMonoDontDestroy, AdoptsASingleSceneCopyWithoutMakingItPersistent) {
    HeadlessRun run(WithFixtures());
    auto& placed = SceneObject::Create("placed").AddComponent<PersistentService>();
    EXPECT_EQ(PersistentService::Instance(), &placed);
    EXPECT_FALSE(placed.Owner().SurvivesSceneLoads());
}

TEST(SingletonMono, KeepsTheFirstCopyAndRemovesLaterOnesAsTheyAreCreated) {
    HeadlessRun run;
    auto& first = SceneObject::Create("first").AddComponent<fwtest::SceneService>();
    auto& secondObject = SceneObject::Create("second");
    secondObject.AddComponent<fwtest::SceneService>();
    // The mark is set inside AddComponent, before any frame runs, and falls on the whole object,
    // not just the component.
    EXPECT_TRUE(secondObject.IsDestroying());
    run.Step();
    EXPECT_EQ(SceneObject::Find("second"), nullptr);
    EXPECT_EQ(fwtest::SceneService::Instance(), &first);
    EXPECT_EQ(first.created, 1);
}

TEST(SingletonMono, MakesOneInEachSceneAndIsNullNeverCreates) {
    HeadlessRun run;
    EXPECT_TRUE(fwtest::SceneService::IsNull());
    // Asked twice, since a first call that made a service would turn the second answer to false.
    EXPECT_TRUE(fwtest::SceneService::IsNull());
    EXPECT_EQ(SceneObject::FindObjectOfType<fwtest::SceneService>(), nullptr);
    auto* inFirst = fwtest::SceneService::Instance();
    ASSERT_NE(inFirst, nullptr);
    EXPECT_EQ(inFirst->Owner().Name(), "SceneService");
    EXPECT_FALSE(inFirst->Owner().SurvivesSceneLoads());
    EXPECT_FALSE(fwtest::SceneService::IsNull());
    // The Ref can still be asked after the scene has gone, when the bare pointer may not be used:
    // it then tests false but keeps the instance id.
    Ref<fwtest::SceneService> old(inFirst);

    SceneManager::RegisterScene("Next", [] {});
    SceneManager::LoadScene("Next");
    run.Step();
    EXPECT_FALSE(old);
    EXPECT_TRUE(fwtest::SceneService::IsNull());
    auto* inNext = fwtest::SceneService::Instance();
    ASSERT_NE(inNext, nullptr);
    // Ids are compared, not addresses, as a new object may be given the memory of the old one.
    EXPECT_NE(inNext->GetInstanceID(), old.InstanceID());
}

TEST(Singleton, MakesAPersistentObjectNamedByTheFullTypeName) {
    HeadlessRun run;
    auto* root = fwtest::UiRoot::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Owner().Name(), "fwtest::UiRoot (Singleton)");
    EXPECT_TRUE(root->Owner().SurvivesSceneLoads());
    EXPECT_EQ(fwtest::UiRoot::Instance(), root);
}

TEST(Singleton, AfterQuittingBeganWarnsWithTheQualifiedNameAndYieldsNothing) {
    HeadlessRun run;
    auto* root = fwtest::UiRoot::Instance();
    ASSERT_NE(root, nullptr);
    // The hook is called by hand: neither the component nor the run has ended, yet Instance()
    // refuses from here on.
    root->OnApplicationQuit();
    LogCapture log;
    EXPECT_EQ(fwtest::UiRoot::Instance(), nullptr);
    EXPECT_EQ(
        log.CountExact(LogLevel::Warning,
                       "[Singleton] Instance 'fwtest::UiRoot' already destroyed. Returning null."),
        1);
}

TEST(Singleton, StateDoesNotLeakIntoTheNextRun) {
    {
        // The inner scope ends the first run before the second is built; a quit mark that outlived
        // it would make the last call yield null.
        HeadlessRun run;
        fwtest::UiRoot::Instance()->OnApplicationQuit();
    }
    HeadlessRun run;
    EXPECT_NE(fwtest::UiRoot::Instance(), nullptr);
}

// Find() is the look-up without the making, for code that only uses a service: nothing from a
// scene without one (the asset is not even read), the copy a scene holds once there is one, and
// nothing, silently, once the service is over.
TEST(SingletonFind, LooksForTheServiceAndNeverMakesIt) {
    HeadlessRun run(WithFixtures());
    const std::size_t objects = SceneObject::AllObjects().size();
    const int decodes = Assets::DecodeCount();
    EXPECT_EQ(PersistentService::Find(), nullptr);
    EXPECT_EQ(fwtest::SceneService::Find(), nullptr);
    EXPECT_EQ(fwtest::UiRoot::Find(), nullptr);
    EXPECT_EQ(SceneObject::AllObjects().size(), objects);
    EXPECT_EQ(Assets::DecodeCount(), decodes);

    auto& persistent = SceneObject::Create("p").AddComponent<PersistentService>();
    auto& scene = SceneObject::Create("s").AddComponent<fwtest::SceneService>();
    auto& root = SceneObject::Create("u").AddComponent<fwtest::UiRoot>();
    EXPECT_EQ(PersistentService::Find(), &persistent);
    EXPECT_EQ(PersistentService::Instance(), &persistent);
    EXPECT_FALSE(persistent.Owner().SurvivesSceneLoads());  // adopted as it is
    EXPECT_EQ(fwtest::SceneService::Find(), &scene);
    EXPECT_EQ(fwtest::UiRoot::Find(), &root);
    EXPECT_EQ(SceneObject::AllObjects().size(), objects + 3);

    // Two ways of ending a service: the persistent one is destroyed, while the root is only told
    // of quitting. Find() must then yield null for both, without the warning that Instance() logs.
    SceneObject::Destroy(persistent.Owner());
    root.OnApplicationQuit();
    run.Step();
    LogCapture log;
    EXPECT_EQ(PersistentService::Find(), nullptr);
    EXPECT_EQ(fwtest::UiRoot::Find(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    SceneManager::RegisterScene("Next", [] {});
    SceneManager::LoadScene("Next");
    run.Step();
    // The copy on "s" went with its scene, and looking for it has not made another in the new one.
    EXPECT_EQ(fwtest::SceneService::Find(), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<fwtest::SceneService>(), nullptr);
}
