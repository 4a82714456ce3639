#pragma once
// UserResourceCollectionItem<T>: artifact and fragment entries with ids and counts (`fragment`).
// Entries stack when T says so (ItemStack does). An addition to an existing entry is held to
// `limitStackCount`; a new entry takes the amount as it is. A removal may take a count below 0.
//
// These containers call no change handler: the ledger saves after an artifact or fragment change
// exactly when its caller asked for saving, and a handler that saved as well would also save
// changes made without that request.
#include <cstdint>
#include <limits>

#include "player/ItemStack.h"
#include "player/UserResourceInventory.h"

template <class T>
class UserResourceCollectionItem : public UserResourceInventory<T> {
  public:
    using typename UserResourceInventory<T>::List;

    std::int32_t limitStackCount = std::numeric_limits<std::int32_t>::max();
    bool isCanStack = false;

    // Binds to the list in `valueSet` and gives every entry this container's kind. Binding to
    // none is refused.
    void SetValue(std::any valueSet) override {
        List* list = UserResourceInventory<T>::ListOf(valueSet);
        if (!list) throw engine::ArgumentNullException("valueSet");
        this->itemCollections = list;
        for (auto& e : *list) e.type = this->type;
        isCanStack = T().IsCanStack();
    }

    void AddValue(std::int32_t idItem, std::int64_t valueAdd) override {
        if (!isCanStack) return;
        List& list = this->Bound();
        if (T* entry = Find(list, idItem)) {
            entry->Add(valueAdd);
            if (entry->fragment > limitStackCount) entry->fragment = limitStackCount;
        } else {
            T made;
            made.idItem = idItem;
            made.fragment = ItemArtifact::SaturateCount(valueAdd);
            made.type = this->type;
            made.level = 1;
            list.push_back(made);
        }
    }

    void SubValue(std::int32_t idItem, std::int64_t number) override {
        T* entry = Find(this->Bound(), idItem);
        if (entry && entry->IsCanStack()) entry->Sub(number);
    }

    // The count of the first entry with the id when entries stack, else the sum over them all.
    std::int64_t GetValue(std::int32_t id) override {
        std::int64_t sum = 0;
        for (const auto& e : this->Bound()) {
            if (e.idItem != id) continue;
            if (isCanStack) return e.Value();
            sum += e.Value();
        }
        return sum;
    }

    T* GetItemById(std::int32_t id) { return Find(this->Bound(), id); }

  private:
    static T* Find(List& list, std::int32_t id) {
        for (auto& e : list)
            if (e.idItem == id) return &e;
        return nullptr;
    }
};
