#pragma once
// UserResource: the base of the resource ledger's containers. A container holds one kind of
// holding and works directly on a list that lives elsewhere (inside the player record's
// inventory): it keeps no copy, so every change is already part of the record.
//
// SetValue binds the container to its list. The list travels type-erased, as a pointer to the
// container's std::vector<T> inside a std::any (an empty std::any, or a null pointer, is "none");
// a list of another type is refused with engine::InvalidCastException.
#include <any>
#include <cstdint>
#include <functional>

#include "player/TypeResources.h"

class UserResource {
  public:
    using ChangeHandler = std::function<void(std::int32_t id, std::int64_t amount)>;

    virtual ~UserResource() = default;
    UserResource(const UserResource&) = delete;
    UserResource& operator=(const UserResource&) = delete;

    TypeResources type = TypeResources::None;
    ChangeHandler eventChangeValue;

    virtual void SetValue(std::any valueSet) = 0;
    virtual void AddValue(std::int32_t idAdd, std::int64_t valueAdd) = 0;
    virtual void SubValue(std::int32_t idSub, std::int64_t valueSub) = 0;
    virtual std::int64_t GetValue(std::int32_t id) = 0;

    // Calls the change handler, when one is set.
    void InvokeEventChange(std::int32_t id, std::int64_t value) {
        if (eventChangeValue) eventChangeValue(id, value);
    }

  protected:
    UserResource() = default;
};
