#pragma once
// UserResourceInventory<T>: a container over a list of inventory entries of type T (an
// ItemInventory). A new container works on a new empty list of its own until SetValue binds it to
// another. This class only holds the list: its four operations raise not-implemented, and
// UserResourceItem and UserResourceCollectionItem give them their meaning.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Errors.h"
#include "engine/TypeName.h"
#include "player/ItemInventory.h"
#include "player/UserResource.h"

template <class T>
class UserResourceInventory : public UserResource {
    static_assert(std::is_base_of_v<ItemInventory, T>, "containers hold inventory entries");

  public:
    using List = std::vector<T>;

    UserResourceInventory() : own_(std::make_unique<List>()), itemCollections(own_.get()) {}

    // The list this container works on; null when it was bound to none.
    List* CollectionsValue() const { return itemCollections; }

    void SetValue(std::any) override { throw engine::NotImplementedException(); }
    void AddValue(std::int32_t, std::int64_t) override { throw engine::NotImplementedException(); }
    void SubValue(std::int32_t, std::int64_t) override { throw engine::NotImplementedException(); }
    std::int64_t GetValue(std::int32_t) override { throw engine::NotImplementedException(); }

  protected:
    // The list inside `valueSet`: null for none, raises for a list of another type.
    static List* ListOf(const std::any& valueSet) {
        if (!valueSet.has_value()) return nullptr;
        if (const auto* list = std::any_cast<List*>(&valueSet)) return *list;
        throw engine::InvalidCastException("UserResource: a " +
                                           std::string(engine::SimpleTypeName<T>()) +
                                           " container cannot be bound to a list of another type");
    }
    // The bound list, or a failure saying that there is none.
    List& Bound() const {
        if (!itemCollections)
            throw engine::InvalidOperationException("UserResource: the container of kind " +
                                                    std::to_string(static_cast<int>(type)) +
                                                    " is bound to no list");
        return *itemCollections;
    }

    std::unique_ptr<List> own_;  // the list of a new container

  public:
    List* itemCollections;
};
