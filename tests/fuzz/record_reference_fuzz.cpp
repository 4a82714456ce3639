// The player record's reader against a reference: the same rules (in the record's header) applied
// to the document as nlohmann/json parses it. Both must accept the same texts and, where they
// accept, read the same record; the fast reader (simdjson through FastJson) is the one the game
// runs, the reference is the plain one.
//
// The rules, as the reference applies them: the top level is an object; a known member that is
// null or missing keeps the new record's value; an integer member takes an integer token within its
// field's range (a fraction or an exponent is no integer); a flag takes true or false; an object
// or list member takes an object or a list (null keeps the value); every list element is an
// object; unknown members are skipped whatever they hold, but a skipped value nests at most
// engine::FastJson::kMaxDepth levels, counted from the skipped value itself.
//
// Known exclusions, left out before the comparison (the two readers differ there by design):
//   - NUL bytes anywhere in the text;
//   - a member name that appears twice in one object (the fast reader reads each occurrence in
//     turn, merging into what the earlier one set; the reference keeps the last one only).
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "engine/Errors.h"
#include "engine/FastJson.h"
#include "engine/Json.h"
#include "player/DataCreatePlayer.h"

namespace {

using Ordered = nlohmann::ordered_json;

struct Refused {};

// Whether an object anywhere in the value names a member twice.
bool HasDuplicateKeys(std::string_view text) {
    bool duplicate = false;
    // The parser's callback sees each member name as it is read, with the depth of its object.
    std::vector<std::vector<std::string>> names;
    Ordered::parser_callback_t seen = [&](int depth, Ordered::parse_event_t event, Ordered& value) {
        if (event == Ordered::parse_event_t::object_start) {
            names.emplace_back();
        } else if (event == Ordered::parse_event_t::object_end) {
            if (!names.empty()) names.pop_back();
        } else if (event == Ordered::parse_event_t::key && !names.empty()) {
            const std::string key = value.get<std::string>();
            for (const std::string& n : names.back()) duplicate = duplicate || n == key;
            names.back().push_back(key);
        }
        (void)depth;
        return true;
    };
    (void)Ordered::parse(text, seen, false);
    return duplicate;
}

void Require(bool holds) {
    if (!holds) throw Refused{};
}

template <class T>
void Integer(const Ordered& v, std::int64_t min, std::int64_t max, T& out) {
    if (v.is_null()) return;
    Require(v.is_number_integer());  // signed or unsigned, never a float
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        Require(u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    }
    const std::int64_t n = v.get<std::int64_t>();
    Require(n >= min && n <= max);
    out = static_cast<T>(n);
}

template <class T>
void Int32(const Ordered& v, T& out) {
    Integer(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
            out);
}

// A skipped value: anything, nested at most kMaxDepth levels from itself.
void Skip(const Ordered& v, int depth = 1) {
    Require(depth <= engine::FastJson::kMaxDepth);
    if (v.is_structured())
        for (const Ordered& child : v) Skip(child, depth + 1);
}

template <class Fields>
void Members(const Ordered& object, Fields fields) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!fields(it.key(), it.value())) Skip(it.value());
}

void Stacks(const Ordered& v, std::vector<ItemStack>& list) {
    if (v.is_null()) return;
    Require(v.is_array());
    list.clear();
    for (const Ordered& element : v) {
        Require(element.is_object());
        ItemStack& e = list.emplace_back();
        Members(element, [&](const std::string& key, const Ordered& m) {
            if (key == "type") return Int32(m, e.type), true;
            if (key == "idItem") return Int32(m, e.idItem), true;
            if (key == "idOnInventory") return Int32(m, e.idOnInventory), true;
            if (key == "fragment") return Int32(m, e.fragment), true;
            if (key == "level") return Int32(m, e.level), true;
            return false;
        });
    }
}

DataCreatePlayer Reference(const Ordered& doc) {
    Require(doc.is_object());
    DataCreatePlayer r;
    Members(doc, [&](const std::string& key, const Ordered& v) {
        if (key == "createdTimestamp")
            return Integer(v, DataCreatePlayer::kMinTimestamp, DataCreatePlayer::kMaxTimestamp,
                           r.createdTimestamp),
                   true;
        if (key == "interstitialAds") return Int32(v, r.interstitialAds), true;
        if (key == "numberAds") return Int32(v, r.numberAds), true;
        if (key == "currentLevel") return Int32(v, r.currentLevel), true;
        if (key == "isRemoveAds") {
            if (!v.is_null()) {
                Require(v.is_boolean());
                r.isRemoveAds = v.get<bool>();
            }
            return true;
        }
        if (key == "lastTimeLogin") {
            if (v.is_null()) {
                r.lastTimeLogin.reset();
                return true;
            }
            Require(v.is_object());
            TimeInGame t;
            Members(v, [&](const std::string& k, const Ordered& m) {
                std::int32_t* target = k == "Day"       ? &t.Day
                                       : k == "Month"   ? &t.Month
                                       : k == "Year"    ? &t.Year
                                       : k == "Minutes" ? &t.Minutes
                                       : k == "Hours"   ? &t.Hours
                                       : k == "Second"  ? &t.Second
                                                        : nullptr;
                if (!target) return false;
                Int32(m, *target);
                return true;
            });
            r.lastTimeLogin = t;
            return true;
        }
        if (key == "inventoryNew") {
            if (v.is_null()) return true;
            Require(v.is_object());
            Members(v, [&](const std::string& k, const Ordered& m) {
                if (k == "artifacts") return Stacks(m, r.inventoryNew.artifacts), true;
                if (k == "fragments") return Stacks(m, r.inventoryNew.fragments), true;
                if (k != "resources") return false;
                if (m.is_null()) return true;
                Require(m.is_array());
                r.inventoryNew.resources.clear();
                for (const Ordered& element : m) {
                    Require(element.is_object());
                    ItemResources& e = r.inventoryNew.resources.emplace_back();
                    Members(element, [&](const std::string& f, const Ordered& x) {
                        if (f == "type") return Int32(x, e.type), true;
                        if (f == "idItem") return Int32(x, e.idItem), true;
                        if (f == "value")
                            return Integer(x, std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max(), e.value),
                                   true;
                        return false;
                    });
                }
                return true;
            });
            return true;
        }
        return false;
    });
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    if (text.find('\0') != std::string_view::npos) return 0;  // excluded (see above)
    if (HasDuplicateKeys(text)) return 0;                     // excluded (see above)

    std::optional<DataCreatePlayer> fast;
    try {
        fast = DataCreatePlayer::FromJson(text);
    } catch (const engine::FormatException&) {
    }
    std::optional<DataCreatePlayer> reference;
    const Ordered doc = Ordered::parse(text, nullptr, false);
    if (!doc.is_discarded()) {
        try {
            reference = Reference(doc);
        } catch (const Refused&) {
        }
    }
    fuzz::Require(fast.has_value() == reference.has_value(),
                  fast ? "the reader accepts what the reference refuses"
                       : "the reader refuses what the reference accepts");
    if (fast) fuzz::Require(*fast == *reference, "both read the same record");
    return 0;
}
