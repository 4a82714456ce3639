// The board's feedback effects from the object pool, the exit sensor's finish, the timed despawn
// and the spin.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Assets.h"
#include "engine/Prefab.h"
#include "engine/Time.h"
#include "framework/SmartPool.h"
#include "gameplay/DestroyInTime.h"
#include "gameplay/Rotate.h"
#include "tests/gameplay/BoardFixture.h"

using namespace engine;
using boardtest::BoardTest;

namespace {
// The pooled copies that are out now, of the effects whose names begin with `prefix`.
std::vector<SceneObject*> Out(const std::string& prefix) {
    std::vector<SceneObject*> out;
    for (auto* o : SceneObject::AllObjects()) {
        const std::string& n = o->Name();
        // The match must be at position 0, and the text before the first '_' is taken as the
        // effect's name: a name such as "EmojiShock_x" gives "EmojiShock", which IsCopyOf then
        // checks. A name without '_' is skipped before it gets that far.
        const auto cut = n.find('_');
        if (n.rfind(prefix, 0) != 0 || cut == std::string::npos) continue;
        // An inactive copy is one resting in the pool, so only copies active in the hierarchy and
        // not about to be destroyed count as out.
        if (boardtest::BoardTest::IsCopyOf(*o, n.substr(0, cut)) && o->ActiveInHierarchy() &&
            !o->IsDestroying())
            out.push_back(o);
    }
    return out;
}
}  // namespace

TEST_F(BoardTest, EmojisAreChosenAtRandomAmongThoseConfigured) {
    Load();
    std::map<std::string, int> seen;
    // With four emojis and an even choice, 200 rounds give about 50 showings each. The bound of 20
    // below lies so far under that mean that chance alone will practically never fail the test.
    for (int i = 0; i < 200; ++i) {
        Board().ShowEmoji({1, 0, 1});
        for (auto* o : Out("Emoji")) seen[o->Name().substr(0, o->Name().find('_'))]++;
        // At 60 frames a second, 70 frames are about 1.17 s, which is past the emoji's one-second
        // delay. Each round must start with none out, or Out would count an earlier round's copy
        // again.
        run.Step(70);  // every emoji is back in its pool
        ASSERT_EQ(ActiveEmojis(), 0);
    }
    EXPECT_EQ(seen.size(), 4u);
    for (auto& [name, n] : seen) EXPECT_GT(n, 20) << name;

    // With a single entry left the random choice has one outcome. Comparing the whole map also
    // proves that no other emoji appeared and that each of the ten rounds showed one copy.
    Board().emojis = {Board().emojis[2]};
    seen.clear();
    for (int i = 0; i < 10; ++i) {
        Board().ShowEmoji({1, 0, 1});
        for (auto* o : Out("Emoji")) seen[o->Name().substr(0, o->Name().find('_'))]++;
        run.Step(70);
    }
    EXPECT_EQ(seen, (std::map<std::string, int>{{"EmojiShock", 10}}));
}

TEST_F(BoardTest, EachEffectIsPlacedAndTakenBackAfterItsDelay) {
    Load();
    struct Case {
        const char* name;
        std::function<void()> show;
        float seconds;
        Vector3 position;
        Vector3 euler;
    };
    auto& parent = SceneObject::Create("carrier");
    parent.GetTransform().SetPosition({2, 0, -1});
    // Each expected position is one unit above the point or transform passed in: {1, 0, 2} becomes
    // {1, 1, 2}, and the carrier at {2, 0, -1} gives {2, 1, -1}.
    const Case cases[] = {
        {"EmojiAngry",
         [&] {
             // Keeping only the first entry makes the random choice certain, so the copy can be
             // looked up by name. The shortened list stays in force for the later cases.
             Board().emojis.resize(1);
             Board().ShowEmoji({1, 0, 2});
         },
         1.0f,
         {1, 1, 2},
         {0, 0, 0}},
        {"Coin",
         [&] {
             Board().ShowCoin({1, 0, 2});
         },
         1.0f,
         {1, 1, 2},
         {270, 0, 0}},
        {"Firework",
         [&] {
             Board().ShowFireworkComplete({3, 0, 4});
         },
         2.0f,
         {3, 1, 4},
         {0, 0, 0}},
        {"EmojiHappy",
         [&] { Board().ShowEmojiComplete(parent.GetTransform()); },
         1.0f,
         {2, 1, -1},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        auto out = Out(c.name);
        ASSERT_EQ(out.size(), 1u);
        SceneObject* copy = out[0];
        EXPECT_LT(Vector3::Distance(copy->GetTransform().Position(), c.position), 1e-4f);
        const Vector3 e = copy->GetTransform().EulerAngles();
        EXPECT_NEAR(e.x, c.euler.x, 1e-2f);
        EXPECT_NEAR(e.y, c.euler.y, 1e-2f);
        const double shown = Time::GameTime();
        ASSERT_TRUE(StepUntil([&] { return !copy->ActiveSelf(); }, 300));
        const double after = Time::GameTime() - shown;
        // The copy may not go back early, and it can go back only on a frame, so up to one and a
        // half frames of lateness is allowed: 1.0 s must end by about 1.025 s.
        EXPECT_GE(after, c.seconds - 1e-4);
        EXPECT_LE(after, c.seconds + 1.5 / 60.0);
    }
}

TEST_F(BoardTest, TheHappyEmojiTravelsWithItsBoatAndComesBackUnattached) {
    Load();
    auto& carrier = SceneObject::Create("carrier");
    Board().ShowEmojiComplete(carrier.GetTransform());
    SceneObject* emoji = Out("EmojiHappy")[0];
    carrier.GetTransform().SetPosition({3, 0, 3});
    run.Step();
    // The emoji was shown one unit above a carrier at the origin, so moving the carrier to {3, 0,
    // 3} must bring it to {3, 1, 3}.
    EXPECT_LT(Vector3::Distance(emoji->GetTransform().Position(), {3, 1, 3}), 1e-4f);
    run.Step(70);
    ASSERT_FALSE(emoji->ActiveSelf());
    // Shown again elsewhere, the same copy no longer follows the first carrier.
    Board().ShowFireworkComplete({0, 0, 0});  // another effect in between changes nothing
    auto& other = SceneObject::Create("other");
    other.GetTransform().SetPosition({-2, 0, 0});
    Board().ShowEmojiComplete(other.GetTransform());
    // The old pointer being active again shows that the pool handed out the same copy. Without
    // that, the check on its position would say nothing about the first carrier.
    ASSERT_TRUE(emoji->ActiveSelf());
    carrier.GetTransform().SetPosition({9, 0, 9});
    run.Step();
    EXPECT_LT(Vector3::Distance(emoji->GetTransform().Position(), {-2, 1, 0}), 1e-4f);
}

TEST_F(BoardTest, ACopyTakenBackEarlyIsNotTakenBackTwice) {
    Load();
    Board().emojis.resize(1);
    Board().ShowEmoji({0, 0, 0});
    SceneObject* first = Out("EmojiAngry")[0];
    // Something else takes it back before the board's delay, and it is shown again at once.
    SmartPool::Instance()->Despawn(*first);
    // The first showing's delay ends 60 frames after it began. These 40 frames and the 25 after
    // the second showing make 65, so the old delay runs out while the second showing is only 25
    // frames old and has 35 to go.
    run.Step(40);
    Board().ShowEmoji({1, 0, 0});
    ASSERT_TRUE(first->ActiveSelf());
    // The first showing's delay ends now: it must leave the second showing alone.
    run.Step(25);
    EXPECT_TRUE(first->ActiveSelf());
    // Two showings at once get two copies.
    Board().ShowEmoji({2, 0, 0});
    // The first copy is still out, so the pool has to supply another one.
    EXPECT_EQ(Out("EmojiAngry").size(), 2u);
}

TEST_F(BoardTest, DestroyInTimeReturnsItsObjectToThePoolAfterItsTime) {
    Load();
    auto effect = Assets::Load<Prefab>("Prefabs/Effects/Impact");
    ASSERT_TRUE(effect);
    SceneObject* copy = Board().SpawnEffect(effect, {0, 0, 0}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    auto* timer = copy->GetComponent<DestroyInTime>();
    ASSERT_NE(timer, nullptr);
    // The delay is read from the prefab's own component, so the test holds whatever value is
    // configured there.
    const float time = timer->time;
    const double spawned = Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return !copy->ActiveSelf(); }, 300));
    EXPECT_NEAR(Time::GameTime() - spawned, time, 1.5 / 60.0);
    // Each spawn starts it again; SetTimeDestroy restarts it with a new time.
    SceneObject* again = Board().SpawnEffect(effect, {0, 0, 0}, Quaternion::Identity());
    // The same copy coming back also means that `timer` still belongs to the object on show, which
    // the restart below relies on.
    ASSERT_EQ(again, copy);
    // Five frames of the old countdown pass first, so the two seconds measured below must run from
    // the call and not from the spawn.
    run.Step(5);
    timer->SetTimeDestroy(2.0f);
    const double restarted = Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return !copy->ActiveSelf(); }, 300));
    EXPECT_NEAR(Time::GameTime() - restarted, 2.0, 1.5 / 60.0);
}

TEST_F(BoardTest, RotateSpinsAboutTheVerticalAndKeepsItsTilt) {
    auto& o = SceneObject::Create("spinner");
    o.GetTransform().SetEulerAngles({30, 10, 0});
    o.AddComponent<Rotate>();
    // Five frames of 0.1 s make 0.5 s, which at the expected 100 degrees a second is a turn of 50,
    // from 10 to 60. Turning about the tilted object's own axis would disturb x and z, so those
    // are checked as well.
    run.Platform().SetFrameTime(0.1f);
    run.Step();  // starts and turns once
    run.Step(4);
    const Vector3 e = o.GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(e.y, 10 + 100 * 0.5f, 1e-2f);
}
