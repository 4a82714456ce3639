#pragma once
// UserResourceItem<T>: one entry per id with a 64-bit amount (currencies and counters). Every
// addition or removal that finds or makes its entry calls the change handler with the id and the
// signed amount of the change asked for.
#include <limits>

#include "player/ItemResources.h"
#include "player/UserResourceInventory.h"

template <class T>
class UserResourceItem : public UserResourceInventory<T> {
  public:
    using typename UserResourceInventory<T>::List;

    // Binds to the list in `valueSet`; none leaves the container without a list.
    void SetValue(std::any valueSet) override {
        this->itemCollections = UserResourceInventory<T>::ListOf(valueSet);
    }

    void AddValue(std::int32_t idItem, std::int64_t valueAdd) override {
        List& list = this->Bound();
        if (T* entry = Find(list, idItem))
            entry->Add(valueAdd);
        else
            list.push_back(T(this->type, idItem, valueAdd));
        this->InvokeEventChange(idItem, valueAdd);
    }

    // Lowers the entry, never below 0; an id without an entry changes nothing and says nothing.
    void SubValue(std::int32_t id, std::int64_t value) override {
        T* entry = Find(this->Bound(), id);
        if (!entry) return;
        entry->Sub(value);
        // -value of the most negative amount is not representable: the change is the largest.
        this->InvokeEventChange(id, value == std::numeric_limits<std::int64_t>::min()
                                        ? std::numeric_limits<std::int64_t>::max()
                                        : -value);
    }

    std::int64_t GetValue(std::int32_t id) override {
        const T* entry = Find(this->Bound(), id);
        return entry ? entry->Value() : 0;
    }

    T* GetItemById(std::int32_t id) { return Find(this->Bound(), id); }

    void AddOrOverrideValue(std::int32_t id, std::int64_t value) {
        if (T* entry = Find(this->Bound(), id)) {
            entry->value = value;
            this->InvokeEventChange(id, value);
        } else {
            AddValue(id, value);
        }
    }

  private:
    static T* Find(List& list, std::int32_t id) {
        for (auto& e : list)
            if (e.idItem == id) return &e;
        return nullptr;
    }
};
