// Scene and prefab documents filled through the field registry, and the scene registry that loads
// them: every field kind, references, prefab instances, placement, the errors of bad documents,
// and loading, replacing, surviving, asynchronous loads and unloads, the scene-loaded notice.
#include <gtest/gtest.h>

#include "EngineTestComponents.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

using namespace engine;
using enginetest::AllKinds;
using enginetest::BigGauge;
using enginetest::FixtureContent;
using enginetest::Gauge;
using enginetest::Journal;
using enginetest::Mood;
using enginetest::Quiet;
using enginetest::Recorder;
using enginetest::SpawnOnDestroy;

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own run over the
// fixture content. The journal lives outside the run and would carry over, which is why SetUp
// clears it.
struct LoaderFixture : ::testing::Test {
    HeadlessRun run{RunSettings{.contentRoot = FixtureContent()}};
    void SetUp() override { Journal().clear(); }

    static SceneObject& Instantiate(const std::string& path) {
        auto prefab = Assets::Load<Prefab>(path);
        // Throwing here makes a missing fixture fail the test with its path instead of
        // dereferencing a null prefab.
        if (!prefab) throw std::runtime_error("fixture missing: " + path);
        return prefab->Instantiate();
    }
    // Names come in the order of the object list, so comparing against a literal list checks order
    // and number as well as presence.
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto* o : SceneObject::AllObjects()) out.push_back(o->Name());
        return out;
    }
    // Looks at direct children only and returns the first with that name, or null. Several callers
    // use the result unchecked, so a renamed child in a fixture would crash those tests rather
    // than fail them.
    static SceneObject* Child(SceneObject& o, const std::string& name) {
        for (auto* c : o.GetTransform().Children())
            if (c->Owner().Name() == name) return &c->Owner();
        return nullptr;
    }
};

// Positions that went through a parent's rotation carry rounding errors, so each axis gets a small
// tolerance. Values that are stored and read back unchanged are compared exactly elsewhere.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

// ---------------------------------------------------------------- documents

TEST_F(LoaderFixture, ASceneDocumentFillsEveryKindOfField) {
    // LoadScene only places the request. The objects arrive during the next step, so every lookup
    // has to come after it.
    SceneManager::LoadScene("Harbour");
    run.Step();
    auto* all = SceneObject::FindObjectOfType<AllKinds>();
    ASSERT_NE(all, nullptr);
    const AllKinds& k = *all;
    EXPECT_EQ(k.text, "harbour");
    EXPECT_EQ(k.mood, Mood::Stormy);          // by name
    EXPECT_EQ(k.moodByNumber, Mood::Choppy);  // by number
    EXPECT_TRUE(k.flag);
    EXPECT_EQ(k.letter, 'z');
    // The integers sit at the ends of their types' ranges, so a detour through a narrower or
    // floating type would show. The largest 64-bit values, for example, have no exact double.
    EXPECT_EQ(k.i8, -128);
    EXPECT_EQ(k.u8, 255);
    EXPECT_EQ(k.i16, -32768);
    EXPECT_EQ(k.u16, 65535);
    EXPECT_EQ(k.i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(k.u32, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(k.i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(k.u64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(k.f, 0.25f);
    // Passes only if the number is read as a double: 0.1 rounded to float and widened again is a
    // different value. The 0.25 above is exact in both types.
    EXPECT_EQ(k.d, 0.1);
    EXPECT_EQ(k.v2, Vector2(1.5f, -2));
    EXPECT_EQ(k.v3, Vector3(1, 2, 3));
    EXPECT_EQ(k.point.name, "gate");
    EXPECT_EQ(k.point.at, Vector3(4, 0, 5));
    EXPECT_EQ(k.point.wait, 1.5f);
    EXPECT_EQ(k.point.marks, (std::vector<int>{1, 2}));
    EXPECT_EQ(k.route.id, "north");
    EXPECT_EQ(k.route.home.name, "dock");
    ASSERT_EQ(k.route.points.size(), 2u);
    EXPECT_EQ(k.route.points[1].name, "b");
    EXPECT_EQ(k.route.points[1].at, Vector3(1, 0, 2));
    EXPECT_EQ(k.weights, (std::vector<float>{0.5f, 1, 2}));
    EXPECT_EQ(k.names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(k.moods, (std::vector<Mood>{Mood::Choppy, Mood::Calm, Mood::Stormy}));
    ASSERT_EQ(k.points.size(), 1u);
    EXPECT_TRUE(k.points[0].marks.empty());
    ASSERT_NE(k.note, nullptr);
    // The trailing newline belongs to the expected text, so loading must not trim it.
    EXPECT_EQ(k.note->text, "Welcome aboard\n");

    // References by id: an object, a component on a prefab instance, a child inside an instance.
    SceneObject& board = k.Owner();
    ASSERT_TRUE(k.object);
    EXPECT_EQ(k.object->Name(), "Marker");
    ASSERT_TRUE(k.recorder);
    EXPECT_EQ(k.recorder->Owner().Name(), "Boat A");
    ASSERT_EQ(k.objects.size(), 3u);
    // A list may refer back to the very object that holds it.
    EXPECT_EQ(k.objects[0].Get(), &board);
    ASSERT_TRUE(k.objects[1]);
    EXPECT_EQ(k.objects[1]->Name(), "Hull");
    // Both boats in the scene have a child called Hull, so the name alone proves little. The
    // parent check shows that this is the hull of the same instance the recorder sits on.
    EXPECT_EQ(&k.objects[1]->GetTransform().Parent()->Owner(), &k.recorder->Owner());
    // The empty entry keeps its place in the list, giving a size of three, yet it neither converts
    // to true nor counts as set.
    EXPECT_FALSE(k.objects[2]);
    EXPECT_FALSE(k.objects[2].WasSet());

    // The object's own settings.
    EXPECT_EQ(board.Tag(), "Board");
    EXPECT_EQ(board.Layer(), 3);
    EXPECT_EQ(board.GetTransform().EulerAngles().y, 90.0f);
    SceneObject* marker = k.object.Get();
    // An inactive object and a disabled component are still created and filled, as the speed below
    // shows.
    EXPECT_FALSE(marker->ActiveSelf());
    ASSERT_NE(marker->GetComponent<Quiet>(), nullptr);
    EXPECT_FALSE(marker->GetComponent<Quiet>()->Enabled());
    EXPECT_EQ(marker->GetComponent<Quiet>()->speed, 2.5f);
}

TEST_F(LoaderFixture, PrefabInstancesTakeTheirOverridesParentsAndLocalPositions) {
    SceneManager::LoadScene("Harbour");
    run.Step();
    SceneObject* board = SceneObject::Find("Board");
    ASSERT_NE(board, nullptr);
    SceneObject* boatA = Child(*board, "Boat A");
    ASSERT_NE(boatA, nullptr);
    // Local position under a parent at (10, 0, 0) turned 90 degrees about Y.
    EXPECT_EQ(boatA->GetTransform().LocalPosition(), Vector3(1, 0, 2));
    // The turn takes local z to world x and local x to negative world z, so (1, 0, 2) becomes (2,
    // 0, -1). Adding the parent's (10, 0, 0) gives (12, 0, -1).
    ExpectNear(boatA->GetTransform().Position(), {12, 0, -1});
    SceneObject* hull = Child(*boatA, "Hull");
    ASSERT_NE(hull, nullptr);
    // The hull sits half a unit above its boat, and a turn about Y leaves height alone.
    ExpectNear(hull->GetTransform().Position(), {12, 0.5f, -1});
    EXPECT_EQ(boatA->Tag(), "Boat");  // from the prefab

    auto* rec = boatA->GetComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->value, 6);                  // overridden
    EXPECT_EQ(rec->label, "boat");             // kept from the prefab
    EXPECT_EQ(rec->target->Name(), "Marker");  // override's ref: an id of the scene
    EXPECT_EQ(rec->peer.Get(), rec);           // the prefab's own ref: an id of the prefab

    // The second instance kept its prefab's name, settings and internal references.
    SceneObject* plain = nullptr;
    // Find by name could not tell instances apart in general, so this picks the boat without a
    // parent. The other instance was renamed and hangs under the board.
    for (auto* o : SceneObject::AllObjects())
        if (o->Name() == "Boat" && !o->GetTransform().Parent()) plain = o;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTransform().Position(), Vector3(-3, 0, 0));
    auto* plainRec = plain->GetComponent<Recorder>();
    EXPECT_EQ(plainRec->value, 1);
    // Each instance must point at its own hull. A reference resolved once and shared through the
    // prefab would lead both boats to the same one.
    EXPECT_EQ(plainRec->target.Get(), Child(*plain, "Hull"));
    EXPECT_EQ(plainRec->peer.Get(), plainRec);
    EXPECT_EQ(Child(*plain, "Hull")->GetComponent<Quiet>()->speed, 9.0f);

    // Hooks ran once the document was complete: OnCreate saw the settings.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "boat:create"), 2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r:create"), 0);
}

TEST_F(LoaderFixture, APrefabIsDecodedOnceHoweverOftenItIsUsed) {
    SceneManager::LoadScene("Harbour");
    run.Step();
    // Taken after the scene has already used the boat prefab, so two more instances must leave the
    // count where it is.
    int decodes = Assets::DecodeCount();
    Instantiate("Prefabs/Boat");
    Instantiate("Prefabs/Boat");
    EXPECT_EQ(Assets::DecodeCount(), decodes);
}

TEST_F(LoaderFixture, NestedPrefabsArePlacedAndReferencedAcrossTheirDocuments) {
    auto dock = Assets::Load<Prefab>("Prefabs/Dock");
    ASSERT_NE(dock, nullptr);
    auto& parent = SceneObject::Create("Pier");
    parent.GetTransform().SetPosition({0, 1, 0});
    // The position passed here is a world position even though a parent is given. The pier is at
    // height 1 and the dock still ends up at (5, 0, 0), not (5, 1, 0).
    SceneObject& root =
        dock->Instantiate({5, 0, 0}, Quaternion::Identity(), &parent.GetTransform());
    EXPECT_EQ(root.GetTransform().Parent(), &parent.GetTransform());
    ExpectNear(root.GetTransform().Position(), {5, 0, 0});
    SceneObject* moored = Child(root, "Moored");
    ASSERT_NE(moored, nullptr);
    // The dock is not rotated, so the boat's offset of 3 along z is simply added to the root's (5,
    // 0, 0).
    ExpectNear(moored->GetTransform().Position(), {5, 0, 3});
    auto* dockRec = root.GetComponent<Recorder>();
    auto* boatRec = moored->GetComponent<Recorder>();
    EXPECT_EQ(boatRec->label, "moored");
    EXPECT_EQ(dockRec->peer.Get(), boatRec);
    ASSERT_EQ(dockRec->peers.size(), 2u);
    EXPECT_EQ(dockRec->peers[0].Get(), dockRec);
    EXPECT_EQ(dockRec->peers[1].Get(), boatRec);
    // The outer object finishes create and enable before the nested one begins. No start entry
    // appears because no frame has run yet.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"dock:create", "dock:enable", "moored:create",
                                                   "moored:enable"}));

    // Instantiate(parent): placed by the prefab's own local values under the parent.
    SceneObject& second = dock->Instantiate(&parent.GetTransform());
    // No position is passed this time, so the result is the pier's own (0, 1, 0) plus the prefab's
    // zero offset, unlike the world placement above.
    ExpectNear(second.GetTransform().Position(), {0, 1, 0});
}

TEST_F(LoaderFixture, AnUnknownFieldIsAWarningThatNamesTheDocumentObjectAndField) {
    LogCapture log;
    SceneObject& o = Instantiate("Bad/UnknownField");
    // The misspelled field is skipped and the rest of the component is still filled, so a typo
    // costs one value and not the whole document.
    EXPECT_EQ(o.GetComponent<Recorder>()->label, "buoy");
    ASSERT_EQ(log.Count(LogLevel::Warning, "valeu"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Bad/UnknownField"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Buoy'"));
}

TEST_F(LoaderFixture, ABadDocumentRaisesAnErrorNamingItAndLeavesNothingBehind) {
    // Each mention is searched for separately, so the wording and order of a message may change as
    // long as it still names the document, the object and the cause.
    struct Case {
        const char* path;
        std::vector<std::string> mentions;
    };
    // The numeric cases each break one rule: 256 is one past the largest u8, -1 is below any
    // unsigned type, and 2.5 is not whole. The InnerBroken case must name both the outer document
    // and the nested one that failed.
    const Case cases[] = {
        {"Bad/UnknownComponent", {"Bad/UnknownComponent", "'Broken'", "NoSuchThing"}},
        {"Bad/UnknownRef", {"Bad/UnknownRef", "'Ghost'", "peer", "42"}},
        {"Bad/MissingComponent",
         {"Bad/MissingComponent", "'Asker'", "recorder", "'Plain'", "Recorder"}},
        {"Bad/BadEnum", {"Bad/BadEnum", "'Weather'", "mood", "Calm, Choppy, Stormy", "Hurricane"}},
        {"Bad/OutOfRange", {"Bad/OutOfRange", "'Gauge'", "u8", "256"}},
        {"Bad/Negative", {"Bad/Negative", "'Gauge'", "u16", "-1"}},
        {"Bad/NotWhole", {"Bad/NotWhole", "'Gauge'", "i32", "2.5"}},
        {"Bad/BadRecordField", {"Bad/BadRecordField", "'Chart'", "route.points[0]", "nmae"}},
        {"Bad/InnerBroken", {"Bad/InnerBroken", "Bad/UnknownComponent", "'Broken'", "NoSuchThing"}},
        {"Bad/MissingPrefab", {"Bad/MissingPrefab", "'Lost'", "Prefabs/Nowhere"}},
        {"Bad/BadOverride", {"Bad/BadOverride", "'Skiff'", "AllKinds"}},
        {"Bad/UnknownParent", {"Bad/UnknownParent", "'Orphan'", "9"}},
        {"Bad/WrongType", {"Bad/WrongType", "'Flag'", "active"}},
    };
    // Gives the clean-up something it must not touch. An empty object list could not tell careful
    // removal of the failed objects from wiping everything.
    auto& bystander = SceneObject::Create("bystander");
    run.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Journal().clear();
        auto prefab = Assets::Load<Prefab>(c.path);
        // These documents load without trouble, since their faults only come to light when
        // Instantiate fills the objects. Text that is not JSON fails earlier, in Load, as the next
        // test shows.
        ASSERT_NE(prefab, nullptr);
        std::string message;
        try {
            prefab->Instantiate();
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "no failure";
        } catch (const FormatException& e) {
            message = e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a format failure: " << DescribeException(e);
            // The message is kept even for the wrong exception type, so the checks below also
            // report which mentions it lacks.
            message = e.what();
        }
        for (auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << m << " not in: " << message;
        EXPECT_EQ(Names(), (std::vector<std::string>{"bystander"}));
        // A second look after a full frame catches objects or hooks that the failure left queued
        // for later.
        run.Step();
        EXPECT_EQ(Names(), (std::vector<std::string>{"bystander"}));
        EXPECT_TRUE(Journal().empty());  // no hook ran on anything half made
    }
    // Later documents are not disturbed by what was left over from the failures.
    Instantiate("Prefabs/Boat");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"boat:create", "boat:enable"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"bystander", "Boat", "Hull"}));
    (void)bystander;
}

TEST_F(LoaderFixture, ADocumentThatIsNotJsonIsNoAssetAndSaysWhere) {
    LogCapture log;
    // Load reports the problem through the log and returns null instead of throwing, so callers
    // have to test the pointer.
    EXPECT_EQ(Assets::Load<Prefab>("Bad/NotJson"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Bad/NotJson"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not valid JSON"));
}

TEST_F(LoaderFixture, ASceneDocumentThatFailsIsLoggedAndLeavesNoneOfItsObjects) {
    LogCapture log;
    SceneManager::LoadScene("Broken");
    // The failure happens inside the frame and is logged there. It must not escape from Step, and
    // the objects made before the fault must be gone again.
    run.Step();
    EXPECT_EQ(log.Count(LogLevel::Exception, "Scenes/Broken"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "'Keeper'"));
    EXPECT_TRUE(SceneObject::AllObjects().empty());
    EXPECT_TRUE(Journal().empty());
}

// ---------------------------------------------------------------- the scene registry

TEST_F(LoaderFixture, ScenesExistAsDocumentsOrAsRegisteredBuilders) {
    EXPECT_TRUE(SceneManager::Exists("Small"));
    EXPECT_FALSE(SceneManager::Exists("Coded"));
    SceneManager::RegisterScene("Coded", [] { SceneObject::Create("made by code"); });
    EXPECT_TRUE(SceneManager::Exists("Coded"));
    EXPECT_FALSE(SceneManager::Exists("Nowhere"));
    // Joined onto the scene folder this would lead back to the existing Small document, but a
    // scene name must not work as a path.
    EXPECT_FALSE(SceneManager::Exists("../Scenes/Small"));
}

TEST_F(LoaderFixture, LoadingReplacesTheScenesInTheNextFrameAndSurvivorsStay) {
    auto& old = SceneObject::Create("old");
    auto& keeper = SceneObject::Create("keeper");
    auto& kid = SceneObject::Create("kid");
    // The kid is never marked itself. It survives because its parent is.
    kid.GetTransform().SetParent(&keeper.GetTransform());
    SceneObject::DontDestroyOnLoad(keeper);
    // The C++ reference to the old object dangles once the load has destroyed it. A Ref turns
    // false instead, so it can still be asked afterwards.
    Ref<SceneObject> oldRef(old), keeperRef(keeper), kidRef(kid);
    SceneManager::LoadScene("Small");
    // Nothing changes at the time of the call: the old object is still there and the new one is
    // not.
    EXPECT_TRUE(oldRef);
    EXPECT_EQ(SceneObject::Find("Buoy"), nullptr);
    run.Step();
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(kidRef);
    ASSERT_NE(SceneObject::Find("Buoy"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Small");
    EXPECT_EQ(SceneObject::Find("Buoy")->SceneHandle(), SceneManager::ActiveScene().Handle());
    // The surviving keeper and its kid do not add a second entry to the loaded scenes.
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 1u);
    // The loaded objects live the whole frame they arrive in.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"buoy:create", "buoy:enable", "buoy:start",
                                                   "buoy:update", "buoy:late"}));

    SceneManager::LoadScene("Small");
    run.Step();
    EXPECT_EQ(SceneObject::FindObjectsOfType<Recorder>().size(), 1u);  // replaced, not added
    EXPECT_TRUE(keeperRef);
}

TEST_F(LoaderFixture, AdditiveLoadsKeepTheLoadedScenesAndUnloadsTakeOnlyTheirOwn) {
    SceneManager::RegisterScene("Coded", [] { SceneObject::Create("made by code"); });
    SceneManager::LoadScene("Small");
    run.Step();
    SceneManager::LoadScene("Coded", LoadSceneMode::Additive);
    run.Step();
    EXPECT_NE(SceneObject::Find("Buoy"), nullptr);
    EXPECT_NE(SceneObject::Find("made by code"), nullptr);
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Small");
    ASSERT_NE(SceneManager::GetSceneByName("Coded"), nullptr);

    auto op = SceneManager::UnloadSceneAsync("Coded");
    ASSERT_NE(op, nullptr);
    // Unloading waits for the next frame just as loading does, so the handle is not done and the
    // object is still found until the step.
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(SceneObject::Find("made by code"), nullptr);
    run.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneObject::Find("made by code"), nullptr);
    EXPECT_NE(SceneObject::Find("Buoy"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Coded"), nullptr);
}

TEST_F(LoaderFixture, AnAsynchronousLoadCanBePolledFromARoutineOnASurvivor) {
    auto& loader = SceneObject::Create("loader");
    // The load below uses the default mode, which replaces the loaded scenes. Without this the
    // host would be destroyed along with its routine before it could see the load finish.
    SceneObject::DontDestroyOnLoad(loader);
    auto& host = loader.AddComponent<Quiet>();
    std::vector<std::string> steps;
    // The list is passed as a parameter because a coroutine keeps its parameters in its own frame,
    // while a lambda's captures stay in the lambda object. The list itself must still outlive the
    // steps below.
    auto routine = [](std::vector<std::string>& steps) -> Routine {
        auto op = SceneManager::LoadSceneAsync("Small");
        steps.push_back(op->isDone ? "done at once"
                                   : "asked at " + std::to_string(Time::FrameCount()));
        WaitUntil loaded{[op] { return op->isDone; }};  // named: see RoutineTest.cpp
        co_await loaded;
        steps.push_back("done at " + std::to_string(Time::FrameCount()) + " progress " +
                        std::to_string(static_cast<int>(op->progress * 100)));
        steps.push_back(SceneObject::Find("Buoy") ? "buoy there" : "no buoy");
    };
    run.Step(2);
    host.StartRoutine(routine(steps));
    run.Step(3);
    // The two counts are one apart: the request is made at 2 and the waiting routine sees it done
    // at 3, with the new objects already findable.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"asked at 2", "done at 3 progress 100", "buoy there"}));
}

TEST_F(LoaderFixture, TheSceneLoadedNoticeComesAfterCreationAndBeforeStart) {
    std::vector<std::string> notices;
    int id = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode mode) {
        // The journal's size at the moment of the call places the notice among the hooks. Two
        // entries mean that Buoy was created and enabled but not yet started.
        notices.push_back(s.Name() + (mode == LoadSceneMode::Single ? " single" : " additive") +
                          " after " + std::to_string(Journal().size()) + " hooks");
    });
    SceneManager::LoadScene("Small");
    EXPECT_TRUE(notices.empty());
    run.Step();
    EXPECT_EQ(notices,
              (std::vector<std::string>{"Small single after 2 hooks"}));  // created, enabled
    // A builder that makes no objects still counts as a scene and still brings a notice.
    SceneManager::RegisterScene("Coded", [] {});
    SceneManager::LoadSceneAsync("Coded", LoadSceneMode::Additive);
    run.Step();
    ASSERT_EQ(notices.size(), 2u);
    // Only the first 14 characters, the length of "Coded additive", are compared, because Buoy's
    // later hooks have changed the count that follows.
    EXPECT_EQ(notices[1].substr(0, 14), "Coded additive");
    // The id from AddSceneLoaded is what takes the callback off again. The load after it must
    // leave the list at two.
    SceneManager::RemoveSceneLoaded(id);
    SceneManager::LoadScene("Small");
    run.Step();
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(LoaderFixture, ObjectsMadeWhileASceneIsUnloadedDoNotBreakTheUnload) {
    // The spawner goes first and the object it makes outgrows the object list, so a walk over
    // the list that does not expect it would step on freed memory.
    SceneObject::Create("spawner").AddComponent<SpawnOnDestroy>();
    // Together with the spawner this makes eight objects. In a list that grows by doubling, the
    // one made during the unload is the ninth and forces the storage to move.
    for (int i = 0; i < 7; ++i) SceneObject::Create("filler " + std::to_string(i));
    SceneManager::LoadScene("Small");
    run.Step();
    ASSERT_NE(SceneObject::Find("Buoy"), nullptr);
    for (auto* o : SceneObject::AllObjects()) {
        SCOPED_TRACE(o->Name());
        EXPECT_NO_THROW(o->GetScene());  // nothing is left in a scene that is gone
    }
    run.Step();
}

// A plain TEST, because the fixture would keep its run alive until the test is over. Here the run
// has to stop in the middle, so that the next one can show that nothing was carried over.
TEST(LoaderRuns, ObjectsMadeWhileARunStopsDoNotBreakTheStop) {
    {
        HeadlessRun run;
        SceneObject::Create("spawner").AddComponent<SpawnOnDestroy>();
        for (int i = 0; i < 7; ++i) SceneObject::Create("filler " + std::to_string(i));
        run.Step();
    }
    HeadlessRun next;
    EXPECT_TRUE(SceneObject::AllObjects().empty());
}

TEST_F(LoaderFixture, AFailedInstantiateInsideAFrameLeavesThatFrameAndPendingDestroysAlone) {
    auto make = [](const std::string& label) -> Recorder& {
        auto& r = SceneObject::Create(label).AddComponent<Recorder>();
        r.label = label;
        return r;
    };
    // Creation order fixes update order, so x has already updated when a runs, while c and d are
    // still to come and show whether the frame goes on.
    auto& x = make("x");
    auto& a = SceneObject::Create("a").AddComponent<enginetest::Scripted>();
    make("c");
    make("d");
    Ref<Recorder> xRef(x);
    bool xAfterFailure = false;
    // This first frame gets the start hooks out of the way, and the journal is cleared after it,
    // so the second frame records only what the test is about.
    run.Step();
    a.onUpdate = [&](enginetest::Scripted&) {
        // The destroy is queued before the failing instantiate. Clearing up the half-made objects
        // must not carry out this pending request early, which is what the flag below records.
        SceneObject::Destroy(xRef->Owner());
        EXPECT_THROW(Instantiate("Bad/UnknownComponent"), FormatException);
        xAfterFailure = static_cast<bool>(xRef);
        Journal().push_back("a:update");
    };
    Journal().clear();
    run.Step();
    EXPECT_TRUE(xAfterFailure);  // Destroy still waits for the end of the frame
    EXPECT_FALSE(xRef);
    // x has its update but no late entry, since it was marked for destruction in between. Its
    // disable and destroy hooks come at the end of the frame, after the late hooks of c and d.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"x:update", "a:update", "c:update", "d:update",
                                                   "c:late", "d:late", "x:disable", "x:destroy"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c", "d"}));
}

// ---------------------------------------------------------------- setters

TEST_F(LoaderFixture, FieldsThatNameASetterAreWrittenThroughItByDocumentsAndCopies) {
    SceneObject& panel = Instantiate("Prefabs/Setters");
    auto* text = panel.GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Level 3");
    EXPECT_EQ(text->Revision(), 1u);  // the change counter saw the loaded text
    EXPECT_EQ(text->fontSize, 40);    // a field without a setter, written in place

    auto* gauge = panel.GetComponent<Gauge>();
    EXPECT_EQ(gauge->Level(), 10);  // clamped by the setter
    // The counter tells the ways of writing apart: 0 would mean that the field was set behind the
    // setter's back, and 2 that it was written twice.
    EXPECT_EQ(gauge->writes, 1);
    EXPECT_FLOAT_EQ(gauge->dial.angle, 10.0f);  // a record's setter, inside a component
    EXPECT_EQ(gauge->dial.writes, 1);
    auto* big = Child(panel, "Big")->GetComponent<BigGauge>();
    EXPECT_EQ(big->Level(), 0);  // a setter inherited from the registered base
    EXPECT_EQ(big->writes, 1);
    EXPECT_EQ(big->caption, "depth");

    // Changes the text after loading, so the copy has to take the current value and not the one in
    // the document.
    text->SetText("Level 4");
    SceneObject& copy = SceneObject::Instantiate(panel);
    auto* copied = copy.GetComponent<Text>();
    EXPECT_EQ(copied->GetText(), "Level 4");
    // The copy counts its own single write through the setter and does not inherit the original's
    // count, which is 2: one from the document and one from the SetText call above.
    EXPECT_EQ(copied->Revision(), 1u);
    EXPECT_EQ(text->Revision(), 2u);  // the original is only read
    EXPECT_EQ(copy.GetComponent<Gauge>()->Level(), 10);
    EXPECT_EQ(copy.GetComponent<Gauge>()->writes, 1);
    EXPECT_EQ(copy.GetComponent<Gauge>()->dial.writes, 1);
    EXPECT_EQ(Child(copy, "Big")->GetComponent<BigGauge>()->writes, 1);
}
