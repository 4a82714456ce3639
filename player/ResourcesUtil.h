#pragma once
// ResourcesUtil: the resource ledger, a persistent service ("Managers/ResourcesUtil"). Every change
// of the player's holdings goes through it: currencies and counters (one entry per resource id),
// artifacts and artifact fragments, each kind in one container that works directly on its list
// inside the live player record (the game manager's, reached through the run's PlayerRecordHost).
// Changes of gold, gems and stamina are posted on the scene's event dispatcher. An addition or
// removal asked for with saving saves the record through the host once it has gone through; a
// failing one is dropped, unsaved.
//
// InitResources binds the containers to the record the host holds at that moment (it runs at boot,
// after the game manager has loaded the record). Before it has run no kind has a container: the
// getters answer 0 or an empty list, CheckResource holds only for an amount of 0 or less, and
// additions and removals do nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Errors.h"
#include "framework/SingletonMonoDontDestroy.h"
#include "player/DataCreatePlayer.h"
#include "player/Item.h"
#include "player/ItemResources.h"
#include "player/ItemStack.h"
#include "player/TypeResources.h"
#include "player/UserResourceCollectionItem.h"
#include "player/UserResourceItem.h"

class ResourcesUtil : public SingletonMonoDontDestroy<ResourcesUtil> {
  public:
    using ResourcesContainer = UserResourceItem<ItemResources>;
    using CollectionContainer = UserResourceCollectionItem<ItemStack>;

    std::map<TypeResources, std::unique_ptr<UserResource>> resourceDict;

    void InitResources();

    // ---- changes
    void AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value, bool save);
    void AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value,
                     const std::string& source, bool isBuy, bool isSave);
    void AddResource(const Item& item, const std::string& source, bool isBuy, bool isSave);
    void AddResource(const std::vector<Item>& items, const std::string& source, bool isBuy,
                     bool isSave);
    void SubResource(TypeResources type, std::int32_t id, std::int64_t value, bool save);
    void SubResource(TypeResources type, std::int32_t idItemOrIdInventory, std::int64_t value,
                     const std::string& source, const std::string& sourceId, bool save);
    void SubResource(const Item& item, const std::string& source, const std::string& sourceId,
                     bool save);

    // ---- questions
    bool CheckResource(TypeResources type, std::int32_t id, std::int64_t value);
    bool CheckResource(const Item& item);
    bool ContainStat(TypeResources statType) const { return resourceDict.count(statType) > 0; }

    // ---- containers
    UserResource* GetResource(TypeResources resourceType) const;
    template <class T>
    T* GetResource(TypeResources type) const {
        return dynamic_cast<T*>(GetResource(type));
    }
    // Raises engine::ArgumentException when the kind already has a container.
    template <class T>
    T& CreateResource(TypeResources resourceType) {
        static_assert(std::is_base_of_v<UserResource, T>, "containers derive from UserResource");
        if (resourceDict.count(resourceType))
            throw engine::ArgumentException(
                "An item with the same key has already been added. Key: " +
                std::to_string(static_cast<int>(resourceType)));
        auto made = std::make_unique<T>();
        made->type = resourceType;
        T& out = *made;
        resourceDict.emplace(resourceType, std::move(made));
        return out;
    }
    template <class T>
    T& CreateOrGetResource(TypeResources resourceType) {
        if (T* found = GetResource<T>(resourceType)) return *found;
        return CreateResource<T>(resourceType);
    }
    template <class T>
    void AddResource(TypeResources resourceType, std::int32_t id, std::int64_t value) {
        if (T* found = GetResource<T>(resourceType)) found->AddValue(id, value);
    }

    // ---- the Resources kind by id
    std::int64_t GetResource(TypeResourcesValue type);
    std::int64_t GetResourceGold() { return GetResource(TypeResourcesValue::Gold); }
    std::int64_t GetResourceGem() { return GetResource(TypeResourcesValue::Gem); }
    std::int64_t GetResourceStamina() { return GetResource(TypeResourcesValue::Stamina); }
    std::int64_t GetResourceKey() { return GetResource(TypeResourcesValue::KeyGacha); }
    std::int64_t GetResourceCoin() { return GetResource(TypeResourcesValue::Coin); }
    // The artifact and fragment lists; empty before InitResources.
    const std::vector<ItemStack>& GetResourceArtifact();
    const std::vector<ItemStack>& GetResourceArtifactFragment();

    // Whether the record the containers were bound to is still the run's live record. Once it is
    // gone (the game manager with it) the ledger holds nothing: getters answer 0 or an empty list
    // and changes are dropped, so nothing touches the lists of a freed record.
    bool RecordAlive() const;

  private:
    void SaveRecord();
    void OnResourcesChanged(std::int32_t id, std::int64_t amount);

    // The record whose lists the containers work on (see RecordAlive).
    const DataCreatePlayer* boundRecord_ = nullptr;
};
