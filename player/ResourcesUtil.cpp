/*
 * Ties the ledger's containers to the inventory lists of the live player record and passes
 * additions, removals and questions on to them. InitResources must run once a host with a loaded
 * record is installed; it gives each container the address of a list inside that record. Those
 * addresses are good only while the record lives, so the changes and amount queries ask
 * RecordAlive before they use a container. Change callbacks post events for some currencies and
 * save the record for artifacts and fragments.
 */
#include "player/ResourcesUtil.h"

#include "engine/Logger.h"
#include "framework/EventDispatcher.h"
#include "player/PlayerRecordHost.h"

HARBOUR_COMPONENT(ResourcesUtil) {}

void ResourcesUtil::InitResources() {
    PlayerRecordHost* host = PlayerRecordHost::Current();
    DataCreatePlayer* record = host ? host->Record() : nullptr;
    if (!record) {
        engine::Logger::Error(
            "ResourcesUtil: no player record is loaded (the game manager installs it); the "
            "ledger stays unbound");
        return;
    }
    Inventory& inventory = record->Inventory();
    // Remembered so that RecordAlive can compare it with the live record; it is not followed
    // later.
    boundRecord_ = record;

    auto& resources = CreateOrGetResource<ResourcesContainer>(TypeResources::Resources);
    resources.SetValue(&inventory.resources);
    // This callback and the saving one below capture the ledger itself, so a container must not
    // raise them after the ledger is gone.
    resources.eventChangeValue = [this](std::int32_t id, std::int64_t amount) {
        OnResourcesChanged(id, amount);
    };

    // Artifacts and fragments save from their callback, whatever `save` flag the caller of the
    // change passed.
    auto saveOnChange = [this](std::int32_t, std::int64_t) { SaveRecord(); };
    auto& artifacts = CreateOrGetResource<CollectionContainer>(TypeResources::Artifact);
    artifacts.SetValue(&inventory.artifacts);
    artifacts.eventChangeValue = saveOnChange;
    auto& fragments = CreateOrGetResource<CollectionContainer>(TypeResources::Fragment);
    fragments.SetValue(&inventory.fragments);
    fragments.eventChangeValue = saveOnChange;
}

void ResourcesUtil::OnResourcesChanged(std::int32_t id, std::int64_t) {
    EventID event;
    switch (static_cast<TypeResourcesValue>(id)) {
        case TypeResourcesValue::Gold:
            event = EventID::ChangeGold;
            break;
        case TypeResourcesValue::Gem:
            event = EventID::ChangeGem;
            break;
        case TypeResourcesValue::Stamina:
            event = EventID::ChangeStamina;
            break;
        default:
            // Other ids have no event, so their changes are not announced.
            return;
    }
    if (EventDispatcher* dispatcher = EventDispatcher::Instance())
        dispatcher->PostEvent(event, this);
}

// Compares addresses only. Without a host, or with no record or a different one loaded, a bound
// ledger answers false; changes then do nothing and amounts read as 0.
bool ResourcesUtil::RecordAlive() const {
    if (!boundRecord_) return true;  // unbound: the containers (if any) hold their own lists
    PlayerRecordHost* host = PlayerRecordHost::Current();
    return host && host->Record() == boundRecord_;
}

void ResourcesUtil::SaveRecord() {
    if (PlayerRecordHost* host = PlayerRecordHost::Current()) host->SaveRecord();
}

// ---------------------------------------------------------------- changes

void ResourcesUtil::AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value,
                                bool save) {
    try {
        // RecordAlive comes first because the container may point into a record that no longer
        // exists.
        UserResource* container = RecordAlive() ? GetResource(resourcesType) : nullptr;
        if (!container) return;  // a kind without a container: nothing to change or save
        container->AddValue(id, value);
    } catch (...) {
        return;  // the ledger drops a failed change, and does not save for it
    }
    if (save) SaveRecord();
}

void ResourcesUtil::AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value,
                                const std::string&, bool, bool) {
    AddResource(resourcesType, id, value, true);
}

void ResourcesUtil::AddResource(const Item& item, const std::string& source, bool isBuy,
                                bool isSave) {
    AddResource(item.type, item.id, item.value, source, isBuy, isSave);
}

void ResourcesUtil::AddResource(const std::vector<Item>& items, const std::string& source,
                                bool isBuy, bool isSave) {
    // Each item is applied on its own: one that is dropped neither stops the rest nor undoes those
    // before it.
    for (const Item& item : items) AddResource(item, source, isBuy, isSave);
}

// Does not compare `value` with the amount held; a caller that must not overspend asks
// CheckResource first.
void ResourcesUtil::SubResource(TypeResources type, std::int32_t id, std::int64_t value,
                                bool save) {
    try {
        UserResource* container = RecordAlive() ? GetResource(type) : nullptr;
        if (!container) return;
        container->SubValue(id, value);
    } catch (...) {
        return;
    }
    if (save) SaveRecord();
}

void ResourcesUtil::SubResource(TypeResources type, std::int32_t idItemOrIdInventory,
                                std::int64_t value, const std::string&, const std::string&,
                                bool save) {
    SubResource(type, idItemOrIdInventory, value, save);
}

void ResourcesUtil::SubResource(const Item& item, const std::string& source,
                                const std::string& sourceId, bool save) {
    SubResource(item.type, item.id, item.value, source, sourceId, save);
}

// ---------------------------------------------------------------- questions and getters

bool ResourcesUtil::CheckResource(TypeResources type, std::int32_t id, std::int64_t value) {
    // Kind None stands for no cost, so it passes for any value, even when the ledger is unbound.
    if (type == TypeResources::None) return true;
    UserResource* container = RecordAlive() ? GetResource(type) : nullptr;
    // A missing container counts as 0 held, so a cost of 0 passes and a cost of 1 fails.
    const std::int64_t held = container ? container->GetValue(id) : 0;
    return held >= value;
}

bool ResourcesUtil::CheckResource(const Item& item) {
    return CheckResource(item.type, item.id, item.value);
}

// Null for a kind without a container. The ledger keeps ownership, and this lookup does not ask
// RecordAlive, so callers do that themselves.
UserResource* ResourcesUtil::GetResource(TypeResources resourceType) const {
    auto it = resourceDict.find(resourceType);
    return it == resourceDict.end() ? nullptr : it->second.get();
}

std::int64_t ResourcesUtil::GetResource(TypeResourcesValue type) {
    auto* container =
        RecordAlive() ? GetResource<ResourcesContainer>(TypeResources::Resources) : nullptr;
    return container ? container->GetValue(static_cast<std::int32_t>(type)) : 0;
}

namespace {
// Returns a reference and not a copy, so the fallback is a static empty list that outlives the
// call.
const std::vector<ItemStack>& ListOf(const ResourcesUtil& ledger, TypeResources kind) {
    static const std::vector<ItemStack> kNone;
    auto* container = ledger.RecordAlive()
                          ? ledger.GetResource<ResourcesUtil::CollectionContainer>(kind)
                          : nullptr;
    if (!container || !container->CollectionsValue()) return kNone;
    return *container->CollectionsValue();
}
}  // namespace

// Fetch the list again after a change or a new record instead of keeping the reference, which may
// no longer be valid.
const std::vector<ItemStack>& ResourcesUtil::GetResourceArtifact() {
    return ListOf(*this, TypeResources::Artifact);
}

const std::vector<ItemStack>& ResourcesUtil::GetResourceArtifactFragment() {
    return ListOf(*this, TypeResources::Fragment);
}
