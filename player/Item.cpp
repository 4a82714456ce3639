/*
 * Builds an item from its parts or from text of the form kind:id:value. The text is split at the
 * colons into views of the input, and the kind is read first because it decides whether the id may
 * be a name. A missing id, or a kind or id that can't be read, raises an engine exception quoting
 * the whole text, while a missing or unreadable value becomes 0.
 */
#include "player/Item.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/Fields.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A whole decimal 32-bit integer with an optional sign; none for anything else or out of range.
bool ParseInt32(std::string_view text, std::int32_t& out) {
    text = Trim(text);
    // from_chars reads a minus sign but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check rejects text with a number only at its start, such as "12a"; `out` has been
    // written by then.
    return error == std::errc() && end == text.data() + text.size();
}

// Fails, leaving `out` as it was, when the name is unknown or the type has no registered names.
template <typename E>
bool ParseName(std::string_view name, E& out) {
    const engine::EnumInfo* info = engine::Fields::FindEnum(typeid(E));
    if (!info) return false;
    std::optional<std::int64_t> value = info->ValueOf(Trim(name));
    if (!value) return false;
    out = static_cast<E>(*value);
    return true;
}

std::string Quote(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

Item::Item() {
    type = TypeResources::None;
    id = -1;
}

Item::Item(TypeResources type, std::int32_t id, std::int32_t value) : value(value) {
    this->type = type;
    this->id = id;
}

Item::Item(std::string_view itemData) {
    std::vector<std::string_view> pieces;
    // Yields at least one piece, even for empty text, so pieces[0] exists below. Pieces after the
    // third are ignored.
    for (std::size_t start = 0;;) {
        std::size_t colon = itemData.find(':', start);
        pieces.push_back(
            itemData.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }

    std::int32_t number = 0;
    if (ParseInt32(pieces[0], number)) {
        type = static_cast<TypeResources>(number);
    } else if (!ParseName(pieces[0], type)) {
        throw engine::ArgumentException("Item " + Quote(itemData) + ": kind " + Quote(pieces[0]) +
                                        " is not a TypeResources name or number");
    }

    if (pieces.size() < 2)
        throw engine::IndexOutOfRangeException("Item " + Quote(itemData) +
                                               ": no id after the kind (expected kind:id:value)");
    if (ParseInt32(pieces[1], id)) {
        // a plain number, whatever the kind
    } else if (type == TypeResources::Resources) {
        TypeResourcesValue resource;
        if (!ParseName(pieces[1], resource))
            throw engine::ArgumentException("Item " + Quote(itemData) + ": id " + Quote(pieces[1]) +
                                            " is not a number or a TypeResourcesValue name");
        id = static_cast<std::int32_t>(resource);
    } else {
        throw engine::FormatException("Item " + Quote(itemData) + ": id " + Quote(pieces[1]) +
                                      " is not a 32-bit number");
    }

    // The reset matters after a failed parse too: "12a" leaves 12 in `value` before ParseInt32
    // returns false.
    if (pieces.size() < 3 || !ParseInt32(pieces[2], value)) value = 0;
}
