/*
 * Checks how SmartPool hands out copies of a template object, takes them back and forgets them. A
 * template's first Spawn, Init or Preload sets up its pool, with a container object holding the
 * copies; Despawn deactivates a copy, and a later Spawn returns a free copy before making a new
 * one. The tests tell reuse from creation by comparing addresses and by the running number in the
 * copy's name. Destroyed objects disappear at the end of a frame, so tests that depend on that
 * call Step before checking.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "framework/PoolIdentify.h"
#include "framework/SmartPool.h"

using namespace engine;

namespace {
std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->Name());
    return out;
}
}  // namespace

TEST(Pool, NamesNewCopiesWithTwoDigitsAndReusesReturnedOnes) {
    HeadlessRun run;
    auto& coin = SceneObject::Create("Coin");
    auto* pool = SmartPool::Instance();
    std::vector<SceneObject*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(&pool->Spawn(coin, {float(i), 0, 0}, Quaternion::Identity()));
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Coin_00", "Coin_01", "Coin_02"}));
    EXPECT_EQ(out[2]->GetTransform().Position(), Vector3(2, 0, 0));
    pool->Despawn(*out[1]);
    EXPECT_FALSE(out[1]->ActiveSelf());
    auto& again = pool->Spawn(coin, {5, 0, 0}, Quaternion::Identity());
    // The same address shows that the returned copy was reused, moved to the new position and
    // activated, and not replaced by a fourth one.
    EXPECT_EQ(&again, out[1]);
    EXPECT_TRUE(again.ActiveSelf());
    EXPECT_EQ(again.GetTransform().Position(), Vector3(5, 0, 0));
    // The pool already exists with three copies, so asking for three returns its container and
    // leaves the count as it was.
    SceneObject* container = pool->Init(&coin, 3);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Name(), "Coin_pool");
    EXPECT_EQ(container->GetTransform().ChildCount(), 3u);
    // All three copies are out, so the eight spawns create Coin_03 to Coin_10. The last one shows
    // the number growing into its second digit.
    for (int i = 0; i < 8; ++i) pool->Spawn(coin, {}, Quaternion::Identity());
    EXPECT_NE(SceneObject::Find("Coin_10"), nullptr);
}

TEST(Pool, SkipsAFreeCopyThatOtherCodeDestroyed) {
    HeadlessRun run;
    auto& coin = SceneObject::Create("Coin");
    auto* pool = SmartPool::Instance();
    auto& a = pool->Spawn(coin, {}, Quaternion::Identity());
    auto& b = pool->Spawn(coin, {}, Quaternion::Identity());
    pool->Despawn(a);
    pool->Despawn(b);
    // Both copies are free when b is destroyed behind the pool's back. The next spawn must pass
    // over b and return a.
    SceneObject::Destroy(b);
    run.Step();
    EXPECT_EQ(&pool->Spawn(coin, {}, Quaternion::Identity()), &a);
    // No free copy is left, so a new one is made. Its number goes on from the copies made so far;
    // the 01 of the destroyed copy is not used again.
    EXPECT_EQ(pool->Spawn(coin, {}, Quaternion::Identity()).Name(), "Coin_02");
}

TEST(Pool, DespawningAnUnpooledObjectOnlyDeactivatesIt) {
    HeadlessRun run;
    auto& loose = SceneObject::Create("loose");
    SmartPool::Instance()->Despawn(loose);
    EXPECT_FALSE(loose.ActiveSelf());
    // The object gains no pool marker and is not moved under a container, so it stays an ordinary
    // object.
    EXPECT_EQ(loose.GetComponent<PoolIdentify>(), nullptr);
    EXPECT_EQ(loose.GetTransform().Parent(), nullptr);
}

TEST(Pool, PreloadLeavesFreeCopiesAndNoActiveOne) {
    HeadlessRun run;
    auto& fx = SceneObject::Create("Fx");
    auto* pool = SmartPool::Instance();
    SceneObject* container = pool->Preload(&fx, 5);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetTransform().ChildCount(), 5u);
    for (auto* child : container->GetTransform().Children())
        EXPECT_FALSE(child->Owner().ActiveSelf());
    // Reads the pool's own list: the copies must be on record as free, not merely deactivated.
    EXPECT_EQ(pool->pools.begin()->second->inactive.size(), 5u);
    // Without a template there is nothing to pool, and the result is null instead of an exception.
    EXPECT_EQ(pool->Init(nullptr, 3), nullptr);
}

TEST(Pool, ReturnPoolAllTakesBackEveryCopyAndDestroyPoolRemovesThem) {
    HeadlessRun run;
    auto& coin = SceneObject::Create("Coin");
    auto* pool = SmartPool::Instance();
    auto& a = pool->Spawn(coin, {}, Quaternion::Identity());
    auto& b = pool->Spawn(coin, {}, Quaternion::Identity());
    pool->ReturnPoolAll();
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    // Takes the template, not a copy. The container is looked up only after a Step, when its
    // destruction has taken effect.
    pool->DestroyPool(coin);
    run.Step();
    EXPECT_TRUE(pool->pools.empty());
    EXPECT_EQ(SceneObject::Find("Coin_pool"), nullptr);
}

TEST(Pool, ASceneLoadForgetsPoolsWhoseContainerWentWithTheOldScene) {
    HeadlessRun run;
    auto& survivor = SceneObject::Create("SmartPoolHolder");
    // Added by hand to an object that survives scene loads, so the pool component outlives its
    // containers. The template is kept as well, which leaves the container as the only part to go
    // with the old scene.
    auto& pool = survivor.AddComponent<SmartPool>();
    SceneObject::DontDestroyOnLoad(survivor);
    auto& coin = SceneObject::Create("Coin");
    SceneObject::DontDestroyOnLoad(coin);
    pool.Spawn(coin, {}, Quaternion::Identity());
    // Makes sure there is a pool to forget; otherwise the final check would pass without proving
    // anything.
    ASSERT_EQ(pool.pools.size(), 1u);
    SceneManager::RegisterScene("Next", [] {});
    SceneManager::LoadScene("Next");
    run.Step();
    EXPECT_TRUE(pool.pools.empty());
}

// A copy despawned twice is free once: the second despawn is ignored with a warning, and two
// spawns never hand the same copy to two callers.
TEST(Pool, ASecondDespawnOfAFreeCopyIsIgnoredWithAWarning) {
    HeadlessRun run;
    LogCapture log;
    auto& coin = SceneObject::Create("Coin");
    auto* pool = SmartPool::Instance();
    SceneObject& a = pool->Spawn(coin, {}, Quaternion::Identity());
    pool->Despawn(a);
    pool->Despawn(a);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Coin_00' is already back in its pool"), 1);
    SceneObject& first = pool->Spawn(coin, {}, Quaternion::Identity());
    SceneObject& second = pool->Spawn(coin, {}, Quaternion::Identity());
    // Had the second despawn stored the copy again, both spawns would have returned a.
    EXPECT_NE(&first, &second);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
    // Returning everything takes back the copies that are out and leaves the free ones be.
    pool->Despawn(second);
    // Drops the warning from the double despawn above, so the count below covers only
    // ReturnPoolAll.
    log.Clear();
    pool->ReturnPoolAll();
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    SceneObject& again1 = pool->Spawn(coin, {}, Quaternion::Identity());
    SceneObject& again2 = pool->Spawn(coin, {}, Quaternion::Identity());
    // Coin_00 and Coin_01 were free and went to the two spawns before, so the third has to create
    // a copy.
    SceneObject& fresh = pool->Spawn(coin, {}, Quaternion::Identity());
    EXPECT_NE(&again1, &again2);
    EXPECT_EQ(fresh.Name(), "Coin_02");  // only two copies were free
}

// A pooled copy used as a template: its copies carry one PoolIdentify, of the pool that made
// them, and go back to that pool.
TEST(Pool, CopiesOfAPooledCopyBelongToThePoolThatMadeThem) {
    HeadlessRun run;
    auto& coin = SceneObject::Create("Coin");
    auto* pool = SmartPool::Instance();
    // This copy already carries the PoolIdentify of the coin pool. Copying it naively would give
    // the new object that marker plus one of its own.
    SceneObject& template_ = pool->Spawn(coin, {}, Quaternion::Identity());
    SceneObject& copy = pool->Spawn(template_, {}, Quaternion::Identity());
    EXPECT_EQ(copy.GetComponents<PoolIdentify>().size(), 1u);
    pool->Despawn(copy);
    EXPECT_FALSE(copy.ActiveSelf());
    // Getting the same object back shows that Despawn filed it under the pool keyed by template_,
    // not under the coin pool.
    EXPECT_EQ(&pool->Spawn(template_, {}, Quaternion::Identity()), &copy);
    EXPECT_EQ(template_.GetComponents<PoolIdentify>().size(), 1u);
    EXPECT_TRUE(template_.ActiveSelf());  // the template's own copy is still out
}
