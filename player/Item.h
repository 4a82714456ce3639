#pragma once
// Item: an amount of something (a kind, an id and a value), used to pass rewards and costs
// around. Its text form is "kind:id:value", several joined with "~":
//   kind   a TypeResources name ("Resources") or its number ("1")
//   id     a number; for the Resources kind also a TypeResourcesValue name ("Gold")
//   value  a 32-bit number; missing or unreadable reads as 0
#include <cstdint>
#include <string_view>

#include "player/ItemBase.h"

class Item : public ItemBase {
  public:
    std::int32_t value = 0;

    // Kind None, id -1, value 0.
    Item();
    Item(const Item& item) = default;
    Item(TypeResources type, std::int32_t id, std::int32_t value);
    // From the text form. Raises engine::ArgumentException for a kind that is neither a name nor
    // a number, or a Resources id that is neither a number nor a resource name;
    // engine::IndexOutOfRangeException when there is no id piece; engine::FormatException for a
    // non-numeric id of another kind. Messages quote the text.
    explicit Item(std::string_view itemData);

    Item& operator=(const Item& item) = default;
    friend bool operator==(const Item&, const Item&) = default;
};
