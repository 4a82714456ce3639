#include "player/ResourcesUtil.h"

#include "engine/Logger.h"
#include "flow/GameManager.h"
#include "framework/EventDispatcher.h"

HARBOUR_COMPONENT(ResourcesUtil) {}

void ResourcesUtil::InitResources() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        engine::Logger::Error(
            "ResourcesUtil: no game manager holds a player record; the ledger stays unbound");
        return;
    }
    Inventory& inventory = manager->dataCreatePlayer.Inventory();
    recordOwner_ = manager;

    auto& resources = CreateOrGetResource<ResourcesContainer>(TypeResources::Resources);
    resources.SetValue(&inventory.resources);
    resources.eventChangeValue = [this](std::int32_t id, std::int64_t amount) {
        OnResourcesChanged(id, amount);
    };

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
            return;
    }
    if (EventDispatcher* dispatcher = EventDispatcher::Instance())
        dispatcher->PostEvent(event, this);
}

void ResourcesUtil::CheckRecordAlive() const {
    if (recordOwner_.WasSet() && !recordOwner_)
        throw engine::InvalidOperationException(
            "ResourcesUtil: the player record the ledger was bound to is gone");
}

void ResourcesUtil::SaveRecord() {
    if (GameManager* manager = GameManager::Instance()) manager->SaveDataCreatePlayer();
}

// ---------------------------------------------------------------- changes

void ResourcesUtil::AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value,
                                bool save) {
    try {
        CheckRecordAlive();
        UserResource* container = GetResource(resourcesType);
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
    for (const Item& item : items) AddResource(item, source, isBuy, isSave);
}

void ResourcesUtil::SubResource(TypeResources type, std::int32_t id, std::int64_t value,
                                bool save) {
    try {
        CheckRecordAlive();
        UserResource* container = GetResource(type);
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
    if (type == TypeResources::None) return true;
    CheckRecordAlive();
    UserResource* container = GetResource(type);
    const std::int64_t held = container ? container->GetValue(id) : 0;
    return held >= value;
}

bool ResourcesUtil::CheckResource(const Item& item) {
    return CheckResource(item.type, item.id, item.value);
}

UserResource* ResourcesUtil::GetResource(TypeResources resourceType) const {
    auto it = resourceDict.find(resourceType);
    return it == resourceDict.end() ? nullptr : it->second.get();
}

std::int64_t ResourcesUtil::GetResource(TypeResourcesValue type) {
    CheckRecordAlive();
    auto* container = GetResource<ResourcesContainer>(TypeResources::Resources);
    return container ? container->GetValue(static_cast<std::int32_t>(type)) : 0;
}

namespace {
const std::vector<ItemStack>& ListOf(const ResourcesUtil& ledger, TypeResources kind) {
    static const std::vector<ItemStack> kNone;
    auto* container = ledger.GetResource<ResourcesUtil::CollectionContainer>(kind);
    if (!container || !container->CollectionsValue()) return kNone;
    return *container->CollectionsValue();
}
}  // namespace

const std::vector<ItemStack>& ResourcesUtil::GetResourceArtifact() {
    CheckRecordAlive();
    return ListOf(*this, TypeResources::Artifact);
}

const std::vector<ItemStack>& ResourcesUtil::GetResourceArtifactFragment() {
    CheckRecordAlive();
    return ListOf(*this, TypeResources::Fragment);
}
