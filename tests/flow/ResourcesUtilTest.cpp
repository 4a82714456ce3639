// The resource ledger on the game manager's live record: its containers change the record's own
// lists, currency changes are posted, and the record reaches the disk exactly when a change that
// asked for saving went through.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/EventDispatcher.h"
#include "player/ResourcesUtil.h"
#include "tests/flow/FlowFixture.h"

using namespace engine;
using flowtest::FlowTest;

namespace {

// Loading the player record has to come before any ledger call, because it is what leaves the
// containers bound to lists. The tests further down that use plain FlowTest skip it, and there the
// ledger reads as empty and drops its changes.
class LedgerTest : public FlowTest {
  protected:
    LedgerTest() {
        Manager().LoadPlayerCreated();
        ledger = ResourcesUtil::Instance();
        // Only these three events are counted. A total of zero in `posted` therefore means none of
        // the three was posted, and says nothing about other events.
        for (EventID id : {EventID::ChangeGold, EventID::ChangeGem, EventID::ChangeStamina})
            EventDispatcher::Instance()->RegisterListener(
                id, [this, id](Component*, const std::any&) { ++posted[id]; });
    }
    // Goes through the manager on every call, so it follows a test that replaces the record. It
    // throws once the manager is destroyed.
    Inventory& Held() { return Manager().dataCreatePlayer.inventoryNew; }
    // Reads the amount as the next start would see it. The result is -1 when no record is stored
    // and 0 when the record lacks the id, so "never saved" and "saved without this item" can be
    // told apart.
    std::int64_t OnDisk(TypeResources kind, int id) {
        auto disk = StoredOnDisk();
        if (!disk) return -1;
        auto& inv = disk->inventoryNew;
        if (kind == TypeResources::Resources) {
            for (auto& e : inv.resources)
                if (e.idItem == id) return e.value;
        } else {
            // Any kind other than Resources and Artifact is looked up among the fragments. These
            // stacks keep their amount in `fragment`, where plain resources use `value`.
            for (auto& e : kind == TypeResources::Artifact ? inv.artifacts : inv.fragments)
                if (e.idItem == id) return e.fragment;
        }
        // An entry stored with amount 0 gives the same answer as a missing one.
        return 0;
    }

    ResourcesUtil* ledger = nullptr;
    // Indexing creates a zero count for an event that never came, so a test can expect 0 without
    // looking for the key first.
    std::map<EventID, int> posted;
};

}  // namespace

TEST_F(LedgerTest, GoldIsAddedToOneEntryOfTheRecordPostedAndSaved) {
    ledger->AddResource(TypeResources::Resources, 0, 100, true);
    ASSERT_EQ(Held().resources.size(), 1u);
    EXPECT_EQ(Held().resources[0], ItemResources(TypeResources::Resources, 0, 100));
    EXPECT_EQ(posted[EventID::ChangeGold], 1);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 100);

    // The same id again must grow the existing entry, 100 + 50 = 150, and not append a second one.
    // It also posts and saves a second time.
    ledger->AddResource(TypeResources::Resources, 0, 50, true);
    ASSERT_EQ(Held().resources.size(), 1u);
    EXPECT_EQ(Held().resources[0].value, 150);
    EXPECT_EQ(posted[EventID::ChangeGold], 2);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 150);
    EXPECT_EQ(ledger->GetResourceGold(), 150);
}

TEST_F(LedgerTest, EachResourceIdPostsItsOwnEventOrNone) {
    struct Case {
        TypeResourcesValue id;
        EventID event;  // None: no event
    };
    const Case cases[] = {
        {TypeResourcesValue::Gold, EventID::ChangeGold},
        {TypeResourcesValue::Gem, EventID::ChangeGem},
        {TypeResourcesValue::Stamina, EventID::ChangeStamina},
        {TypeResourcesValue::Exp, EventID::None},
        {TypeResourcesValue::KeyGacha, EventID::None},
        {TypeResourcesValue::Coin, EventID::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        // The counts would otherwise carry over from the previous id and spoil the total.
        posted.clear();
        ledger->AddResource(TypeResources::Resources, static_cast<int>(c.id), 3, false);
        ledger->SubResource(TypeResources::Resources, static_cast<int>(c.id), 1, false);
        // One addition and one removal post once each, hence 2 for an id that has an event.
        const int expected = c.event == EventID::None ? 0 : 2;
        int total = 0;
        // Summing over all counted events catches a post under the wrong one of them, which
        // looking up `c.event` alone would miss.
        for (auto& [id, n] : posted) total += n;
        EXPECT_EQ(total, expected);
        if (c.event != EventID::None) {
            EXPECT_EQ(posted[c.event], 2);
        }
        // 3 - 1 = 2 also for the ids without an event, so their silence does not come from a
        // dropped change.
        EXPECT_EQ(ledger->GetResource(c.id), 2);
    }
    // The loop left 2 of every id, and the named getters must read the same entries.
    EXPECT_EQ(ledger->GetResourceKey(), 2);
    EXPECT_EQ(ledger->GetResourceStamina(), 2);
}

TEST_F(LedgerTest, RemovalStopsAtZeroAndReportsTheAmountAskedFor) {
    ledger->AddResource(TypeResources::Resources, 0, 150, false);
    auto* gold = ledger->GetResource<ResourcesUtil::ResourcesContainer>(TypeResources::Resources);
    ASSERT_NE(gold, nullptr);
    std::vector<std::pair<int, std::int64_t>> seen;
    // The handler that posts the event is copied before it is replaced. The wrapper forwards to
    // the copy, and without that the ChangeGold count below would stay at 1.
    auto posting = gold->eventChangeValue;
    gold->eventChangeValue = [&](std::int32_t id, std::int64_t amount) {
        seen.emplace_back(id, amount);
        posting(id, amount);
    };
    // With 150 held and 500 asked for, the entry stops at 0 while the handler is told -500, not
    // the -150 really taken. Listeners cannot use that number to work out the new balance.
    ledger->SubResource(TypeResources::Resources, 0, 500, true);
    EXPECT_EQ(Held().resources[0].value, 0);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::int64_t>>{{0, -500}}));
    EXPECT_EQ(posted[EventID::ChangeGold], 2);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 0);
}

TEST_F(LedgerTest, RemovingWhatIsNotHeldChangesNothingAndPostsNothing) {
    // A removal does not create the missing entry, so the list stays empty and gains neither a
    // zero nor a negative amount.
    ledger->SubResource(TypeResources::Resources, 0, 10, true);
    EXPECT_TRUE(Held().resources.empty());
    EXPECT_EQ(posted[EventID::ChangeGold], 0);
    // It went through (there was nothing to take), so it saved.
    EXPECT_TRUE(StoredOnDisk());
}

TEST_F(LedgerTest, TheRecordReachesTheDiskOnlyForChangesThatAskedForSaving) {
    ledger->AddResource(TypeResources::Resources, 0, 10, true);
    ledger->AddResource(TypeResources::Resources, 0, 5, false);
    EXPECT_EQ(Held().resources[0].value, 15);
    // Memory holds 15 here and the disk still 10, because the second addition did not ask for
    // saving.
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 10);
    ledger->AddResource(TypeResources::Fragment, 7, 2, false);
    ledger->SubResource(TypeResources::Resources, 0, 1, false);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 10);
    // Zero and not -1: a record is on disk from the first save, only without this fragment.
    EXPECT_EQ(OnDisk(TypeResources::Fragment, 7), 0);
    ledger->AddResource(TypeResources::Fragment, 7, 1, true);
    // The unsaved 2 and the saved 1 arrive together.
    EXPECT_EQ(OnDisk(TypeResources::Fragment, 7), 3);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 14);  // the whole record goes each time

    // The long forms save whatever their flags say; a list saves after each item.
    ledger->AddResource(TypeResources::Resources, 1, 4, "shop", false, false);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 1), 4);
    ledger->AddResource(std::vector<Item>{Item(TypeResources::Resources, 2, 1),
                                          Item(TypeResources::Artifact, 3, 1)},
                        "chest", false, false);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 2), 1);
    EXPECT_EQ(OnDisk(TypeResources::Artifact, 3), 1);
    // This removal form does heed its false flag, unlike the additions above: the disk still shows
    // 1 after 1 was taken.
    ledger->SubResource(Item(TypeResources::Resources, 2, 1), "shop", "", false);
    EXPECT_EQ(OnDisk(TypeResources::Resources, 2), 1);
}

TEST_F(LedgerTest, AFailedChangeIsDroppedWithoutSaving) {
    // A kind without a container, and a container bound to no list.
    ledger->AddResource(TypeResources::None, 0, 10, true);
    // 9 is a kind the ledger has no container for. The call must be dropped without throwing.
    ledger->SubResource(static_cast<TypeResources>(9), 0, 10, true);
    EXPECT_FALSE(StoredOnDisk());
    // An empty value unbinds the container from the record's list.
    ledger->GetResource(TypeResources::Resources)->SetValue(std::any());
    ledger->AddResource(TypeResources::Resources, 0, 10, true);
    // On a bound list, removing an item that is not held counts as done and saves. Without a list
    // the same call fails, so nothing may be written.
    ledger->SubResource(TypeResources::Resources, 0, 10, true);
    EXPECT_FALSE(StoredOnDisk());
    EXPECT_EQ(posted[EventID::ChangeGold], 0);
    // Binding again to the record's lists brings the ledger back.
    ledger->InitResources();
    ledger->AddResource(TypeResources::Resources, 0, 10, true);
    // Exactly 10: the additions dropped while unbound are not made up for later.
    EXPECT_EQ(OnDisk(TypeResources::Resources, 0), 10);
}

TEST_F(LedgerTest, FragmentsStackUpToTheLimitAndNewEntriesStartAtLevelOne) {
    ledger->AddResource(TypeResources::Fragment, 4, 5, false);
    ASSERT_EQ(Held().fragments.size(), 1u);
    EXPECT_EQ(Held().fragments[0], ItemStack(TypeResources::Fragment, 4, 5, 1));
    auto* fragments =
        ledger->GetResource<ResourcesUtil::CollectionContainer>(TypeResources::Fragment);
    ASSERT_NE(fragments, nullptr);
    EXPECT_TRUE(fragments->isCanStack);
    // The limit holds back additions to an existing stack: 5 + 2 = 7 passes, then 7 + 2 = 9 is cut
    // to 8.
    fragments->limitStackCount = 8;
    ledger->AddResource(TypeResources::Fragment, 4, 2, false);
    EXPECT_EQ(Held().fragments[0].fragment, 7);
    ledger->AddResource(TypeResources::Fragment, 4, 2, false);
    EXPECT_EQ(Held().fragments[0].fragment, 8);
    ledger->AddResource(TypeResources::Fragment, 5, 20, false);  // a new entry is not held back
    EXPECT_EQ(Held().fragments[1].fragment, 20);
    // 8 - 10 = -2. Stacks are not stopped at zero the way plain resources are.
    ledger->SubResource(TypeResources::Fragment, 4, 10, false);  // counts may go below zero
    EXPECT_EQ(Held().fragments[0].fragment, -2);
    EXPECT_EQ(ledger->GetResourceArtifactFragment().size(), 2u);
    EXPECT_TRUE(ledger->GetResourceArtifact().empty());
}

TEST_F(LedgerTest, CheckResourceComparesWhatIsHeld) {
    ledger->AddResource(TypeResources::Resources, 0, 30, false);
    ledger->AddResource(TypeResources::Artifact, 2, 3, false);
    struct Case {
        TypeResources kind;
        int id;
        std::int64_t value;
        bool expected;
    };
    // Kind None passes whatever the amount. A missing entry or an unknown kind counts as 0 held,
    // so 0 and -5 pass where 1 fails.
    const Case cases[] = {
        {TypeResources::None, 99, 1'000'000, true},  {TypeResources::Resources, 0, 30, true},
        {TypeResources::Resources, 0, 31, false},    {TypeResources::Resources, 1, 0, true},
        {TypeResources::Resources, 1, 1, false},     {TypeResources::Resources, 1, -5, true},
        {TypeResources::Artifact, 2, 3, true},       {TypeResources::Artifact, 2, 4, false},
        {static_cast<TypeResources>(9), 0, 0, true}, {static_cast<TypeResources>(9), 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.kind) << ":" << c.id << ":" << c.value);
        EXPECT_EQ(ledger->CheckResource(c.kind, c.id, c.value), c.expected);
        EXPECT_EQ(ledger->CheckResource(Item(c.kind, c.id, static_cast<std::int32_t>(c.value))),
                  c.expected);
    }
}

TEST_F(LedgerTest, InitResourcesRebindsTheContainersToTheRecordHeldNow) {
    ledger->AddResource(TypeResources::Resources, 0, 5, false);
    auto* before = ledger->GetResource(TypeResources::Resources);
    DataCreatePlayer fresh;
    fresh.inventoryNew.resources.push_back(ItemResources(TypeResources::Resources, 0, 40));
    // Stored with kind None on purpose, so that the last check can only pass if binding wrote the
    // kind.
    fresh.inventoryNew.artifacts.push_back(ItemStack(TypeResources::None, 1, 2));
    Manager().dataCreatePlayer = fresh;
    ledger->InitResources();
    EXPECT_EQ(ledger->GetResource(TypeResources::Resources), before);  // the same container
    EXPECT_EQ(ledger->resourceDict.size(), 3u);
    // The new record's 40, with nothing left of the 5 added to the old one.
    EXPECT_EQ(ledger->GetResourceGold(), 40);
    // Binding gives the artifacts the container's kind.
    EXPECT_EQ(Held().artifacts[0].type, TypeResources::Artifact);
}

TEST_F(LedgerTest, ContainersAreMadeOncePerKind) {
    EXPECT_TRUE(ledger->ContainStat(TypeResources::Artifact));
    EXPECT_FALSE(ledger->ContainStat(TypeResources::None));
    EXPECT_THROW(
        ledger->CreateResource<ResourcesUtil::CollectionContainer>(TypeResources::Artifact),
        ArgumentException);
    // The typed lookup gives null when the container exists but is of another class.
    EXPECT_EQ(ledger->GetResource<ResourcesUtil::ResourcesContainer>(TypeResources::Artifact),
              nullptr);
    auto& made =
        ledger->CreateOrGetResource<ResourcesUtil::ResourcesContainer>(TypeResources::None);
    EXPECT_EQ(made.type, TypeResources::None);
    EXPECT_EQ(&ledger->CreateOrGetResource<ResourcesUtil::ResourcesContainer>(TypeResources::None),
              &made);
    ledger->AddResource<ResourcesUtil::ResourcesContainer>(TypeResources::None, 1, 6);
    EXPECT_EQ(made.GetValue(1), 6);  // a container of its own list, not the record's
    // The fragment container is not a ResourcesContainer, so this typed addition finds nothing to
    // change and the amount stays 0.
    ledger->AddResource<ResourcesUtil::ResourcesContainer>(TypeResources::Fragment, 1, 6);
    EXPECT_EQ(ledger->GetResource(TypeResources::Fragment)->GetValue(1), 0);
}

TEST(UserResourceContainers, TheBaseInventoryContainerImplementsNothing) {
    UserResourceInventory<ItemResources> base;
    ASSERT_NE(base.CollectionsValue(), nullptr);
    EXPECT_TRUE(base.CollectionsValue()->empty());
    EXPECT_THROW(base.SetValue(std::any()), NotImplementedException);
    EXPECT_THROW(base.AddValue(0, 1), NotImplementedException);
    EXPECT_THROW(base.SubValue(0, 1), NotImplementedException);
    EXPECT_THROW(base.GetValue(0), NotImplementedException);
}

TEST(UserResourceContainers, BindingChecksTheList) {
    UserResourceCollectionItem<ItemStack> stacks;
    EXPECT_THROW(stacks.SetValue(std::any()), ArgumentNullException);
    std::vector<ItemResources> wrong;
    // The value holds a pointer to a list of another item type. Binding must refuse it, not
    // reinterpret the list.
    EXPECT_THROW(stacks.SetValue(&wrong), InvalidCastException);
    UserResourceItem<ItemResources> items;
    items.SetValue(&wrong);
    items.AddOrOverrideValue(3, 9);
    // The second call overrides, so the entry ends at 4 and not 13, and the list keeps one
    // element.
    items.AddOrOverrideValue(3, 4);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].value, 4);
    // The result points into the bound vector itself, so growing the vector can leave such a
    // pointer dangling.
    EXPECT_EQ(items.GetItemById(3), &wrong[0]);
    EXPECT_EQ(items.GetItemById(4), nullptr);
}

// Uses the plain fixture so that the player record is never loaded.
TEST_F(FlowTest, BeforeInitResourcesTheLedgerHoldsNothing) {
    ResourcesUtil* ledger = ResourcesUtil::Instance();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->GetResourceGold(), 0);
    EXPECT_TRUE(ledger->GetResourceArtifact().empty());
    EXPECT_TRUE(ledger->CheckResource(TypeResources::Resources, 0, 0));
    EXPECT_FALSE(ledger->CheckResource(TypeResources::Resources, 0, 1));
    ledger->AddResource(TypeResources::Resources, 0, 10, true);
    EXPECT_EQ(ledger->GetResourceGold(), 0);
    EXPECT_FALSE(StoredOnDisk());
}

TEST_F(LedgerTest, OnceTheRecordIsGoneTheLedgerHoldsNothingAndChangesNothing) {
    ledger->AddResource(TypeResources::Resources, 0, 25, false);
    ledger->AddResource(TypeResources::Artifact, 1, 2, false);
    SceneObject::Destroy(Manager().Owner());
    // A frame has to pass for the destruction to finish. From here on Manager() and Held() would
    // throw, so the checks go through the ledger pointer alone.
    run.Step();
    ASSERT_EQ(GameManager::Instance(), nullptr);
    EXPECT_FALSE(ledger->RecordAlive());
    EXPECT_EQ(ledger->GetResourceGold(), 0);
    EXPECT_TRUE(ledger->GetResourceArtifact().empty());
    EXPECT_FALSE(ledger->CheckResource(TypeResources::Resources, 0, 1));
    ledger->AddResource(TypeResources::Resources, 0, 5, true);  // dropped: no list to change
    ledger->SubResource(TypeResources::Artifact, 1, 1, true);
    // Neither the two unsaved additions nor the dropped changes may reach the disk, although the
    // dropped ones asked for saving.
    EXPECT_FALSE(StoredOnDisk());
}
