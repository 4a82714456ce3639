// The record's saved form. Written directly (the member order is fixed by the format, and a tree
// costs several times the time on a record with a large inventory) and read with simdjson's
// on-demand parser through FastJson, which checks every value it reads or skips. Reading follows
// the rules in the header: missing or null members keep the new-record values, unknown members
// are skipped, anything else wrong is an error with its path and position.
#include "player/DataCreatePlayer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/Errors.h"
#include "engine/FastJson.h"
#include "engine/Logger.h"
#include "player/DateTime.h"

// ---------------------------------------------------------------- writing

namespace {

// Writes the digits straight to the end of out, with no temporary string. The longest 64-bit
// value, -9223372036854775808, takes 20 characters, so 24 bytes always suffice and the result's
// error code needs no check. to_chars adds no terminator, hence the append by pointer range.
void AppendInt(std::string& out, std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// `"name":` followed by the integer.
void Member(std::string& out, std::string_view name, std::int64_t value) {
    // The name goes out without escaping, so it must hold no quote, backslash or control
    // character. No comma is written either: the caller puts one between members.
    out.push_back('"');
    out.append(name);
    out.append("\":");
    AppendInt(out, value);
}

// Writes the brackets too, so an empty list gives "[]". The names here must match those in
// ReadStacks: a name changed on one side only would be skipped as unknown on reading, and the
// field would silently fall back to its default.
void AppendStacks(std::string& out, const std::vector<ItemStack>& list) {
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ItemStack& e = list[i];
        if (i) out.push_back(',');
        out.append("{\"type\":");
        AppendInt(out, static_cast<std::int32_t>(e.type));
        out.append(",\"idItem\":");
        AppendInt(out, e.idItem);
        out.append(",\"idOnInventory\":");
        AppendInt(out, e.idOnInventory);
        out.append(",\"fragment\":");
        AppendInt(out, e.fragment);
        out.append(",\"level\":");
        AppendInt(out, e.level);
        out.push_back('}');
    }
    out.push_back(']');
}

}  // namespace

// Appends behind whatever out already holds and never clears it. Commas and brackets are placed by
// hand, partly inside the literals, so a member added or moved here needs its neighbours'
// punctuation checked as well.
void DataCreatePlayer::AppendJson(std::string& out) const {
    const ::Inventory& inv = inventoryNew;
    // An estimate that saves regrowing the string; a record that turns out longer is still written
    // in full. With 10 resources, 5 artifacts, 5 fragments and 20 levels it asks for 320 + 480 +
    // 800 + 800 = 2400 bytes. One stack entry has 57 fixed characters and a comma, which leaves 22
    // of its 80 for digits.
    out.reserve(out.size() + 320 + inv.resources.size() * 48 +
                (inv.artifacts.size() + inv.fragments.size()) * 80 + levelStars.size() * 40);
    out.push_back('{');
    // The reader refuses a time outside years 1 to 9999, and with it the whole record: such a
    // value (set in memory past SetCreatedTimestamp's check) is saved as the nearest end of the
    // range, so a save never writes what the next start cannot read.
    const std::int64_t created = std::clamp(createdTimestamp, kMinTimestamp, kMaxTimestamp);
    // Only the saved text gets the clamped value. The method is const and the record keeps its
    // own, so the warning comes again with each save until the field is set within the range.
    if (created != createdTimestamp)
        engine::Logger::Warning(
            "DataCreatePlayer: createdTimestamp " + std::to_string(createdTimestamp) +
            " lies outside years 1 to 9999; saved as " + std::to_string(created));
    Member(out, "createdTimestamp", created);
    out.append(",\"lastTimeLogin\":");
    // An absent time is written as null rather than left out; ReadTime turns that null back into
    // an absent time.
    if (lastTimeLogin) {
        const TimeInGame& t = *lastTimeLogin;
        out.push_back('{');
        Member(out, "Day", t.Day);
        out.push_back(',');
        Member(out, "Month", t.Month);
        out.push_back(',');
        Member(out, "Year", t.Year);
        out.push_back(',');
        Member(out, "Minutes", t.Minutes);
        out.push_back(',');
        Member(out, "Hours", t.Hours);
        out.push_back(',');
        Member(out, "Second", t.Second);
        out.push_back('}');
    } else {
        out.append("null");
    }
    out.push_back(',');
    Member(out, "interstitialAds", interstitialAds);
    out.push_back(',');
    Member(out, "numberAds", numberAds);
    out.push_back(',');
    Member(out, "currentLevel", currentLevel);
    // Each literal brings its own leading comma, since no Member call precedes it that could be
    // followed by one.
    out.append(isRemoveAds ? ",\"isRemoveAds\":true" : ",\"isRemoveAds\":false");
    out.append(",\"inventoryNew\":{\"resources\":[");
    for (std::size_t i = 0; i < inv.resources.size(); ++i) {
        const ItemResources& e = inv.resources[i];
        if (i) out.push_back(',');
        out.append("{\"type\":");
        AppendInt(out, static_cast<std::int32_t>(e.type));
        out.append(",\"idItem\":");
        AppendInt(out, e.idItem);
        out.append(",\"value\":");
        AppendInt(out, e.value);
        out.push_back('}');
    }
    // The first character closes the resources array opened in the literal before the loop. The
    // two stack lists get no brackets here because AppendStacks writes them.
    out.append("],\"artifacts\":");
    AppendStacks(out, inv.artifacts);
    out.append(",\"fragments\":");
    AppendStacks(out, inv.fragments);
    // The brace closes inventoryNew, so levelStars and what follows are members of the record
    // itself.
    out.append("},\"levelStars\":[");
    for (std::size_t i = 0; i < levelStars.size(); ++i) {
        const LevelStars& e = levelStars[i];
        if (i) out.push_back(',');
        out.push_back('{');
        Member(out, "level", e.level);
        out.push_back(',');
        Member(out, "stars", e.stars);
        out.push_back(',');
        Member(out, "swipes", e.swipes);
        out.push_back('}');
    }
    out.append("],\"endless\":{");
    Member(out, "seed", endless.seed);
    out.push_back(',');
    Member(out, "reached", endless.reached);
    out.push_back(',');
    Member(out, "best", endless.best);
    // The first brace closes endless and the last one closes the record.
    out.append(firstHintSeen ? "},\"firstHintSeen\":true}" : "},\"firstHintSeen\":false}");
}

std::string DataCreatePlayer::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

// ---------------------------------------------------------------- reading

namespace {

using engine::FastJson;

// The accepted ranges for json_.Integer. The 32-bit limits are held as 64-bit values so that a
// number is compared before it is narrowed: 2147483648 is seen as too large instead of wrapping to
// a negative.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Where the reader is, for the error message; built into text only on failure. The member name
// is a view the parser handed out, valid for as long as the reader (see FastJson).
struct Context {
    // A bare pointer, so it must name text that outlives the reader; the callers pass string
    // literals. That keeps moving the context free of copies for every member read.
    const char* section = "";  // "inventoryNew.resources"
    int index = -1;            // element of the section's array, or -1
    std::string_view member;   // the member being read

    // Section "inventoryNew.resources", index 2 and member "value" give
    // "inventoryNew.resources[2].value". An empty section with member "numberAds" gives just
    // "numberAds", without a leading dot, and with nothing set the result is "the record".
    std::string Path() const {
        std::string path = section;
        if (index >= 0) path += "[" + std::to_string(index) + "]";
        if (!member.empty()) path += (path.empty() ? "" : ".") + std::string(member);
        return path.empty() ? "the record" : path;
    }
};

// Reads the text once, front to back. Each member's value must be either read or handed to Skip
// before the loop moves on, which is why every chain of names ends in a Skip. The context is moved
// along before each value, so a failure at any depth can be located without the inner methods
// catching anything.
class RecordReader {
  public:
    explicit RecordReader(std::string_view text) : json_(text) {}

    // Starts from a new record and overwrites only what the text names, so absent members need no
    // handling. The record is returned only after End has passed; a failure part way gives the
    // caller no half-read record.
    DataCreatePlayer Read() {
        DataCreatePlayer record;
        for (auto field : json_.RootObject()) {
            FastJson::Value value = Member(field, "");
            std::string_view key = context_.member;
            if (key == "createdTimestamp")
                json_.Integer(value, DataCreatePlayer::kMinTimestamp,
                              DataCreatePlayer::kMaxTimestamp, record.createdTimestamp);
            else if (key == "lastTimeLogin")
                ReadTime(value, record.lastTimeLogin);
            else if (key == "interstitialAds")
                Int32(value, record.interstitialAds);
            else if (key == "numberAds")
                Int32(value, record.numberAds);
            else if (key == "currentLevel")
                Int32(value, record.currentLevel);
            else if (key == "isRemoveAds")
                json_.Bool(value, record.isRemoveAds);
            else if (key == "inventoryNew")
                ReadInventory(value, record.inventoryNew);
            else if (key == "levelStars")
                ReadLevelStars(value, record.levelStars);
            else if (key == "endless")
                ReadEndless(value, record.endless);
            else if (key == "firstHintSeen")
                json_.Bool(value, record.firstHintSeen);
            else
                json_.Skip(value);
        }
        // Clears the place first, so that a failure raised by End is reported against "the record"
        // and not against the last member read.
        At("", {});
        json_.End();
        return record;
    }

    // The member name in it points into the parser's data, so it may be used only while this
    // reader exists.
    const Context& Where() const { return context_; }

  private:
    // Sets all three parts together. Leaving out the index resets it to -1, so no element number
    // from an earlier list can linger in a later path.
    void At(const char* section, std::string_view member, int index = -1) {
        context_.section = section;
        context_.index = index;
        context_.member = member;
    }

    // The member's value, with the context pointing at it.
    template <class Field>
    FastJson::Value Member(Field& field, const char* section, int index = -1) {
        // The name has to be taken before the value: value_unsafe on the next line does not look
        // at the field's error state and relies on this call having come first.
        At(section, json_.Key(field), index);
        return field.value_unsafe().value();
    }

    // A template because the targets differ: besides plain integers it fills the type fields,
    // which the writer casts to 32-bit integers. Only the 32-bit range is enforced here, not
    // whether a type number is a known one.
    template <class T>
    void Int32(FastJson::Value& value, T& out) {
        json_.Integer(value, kInt32Min, kInt32Max, out);
    }

    // null (or a missing member) leaves none.
    void ReadTime(FastJson::Value& value, std::optional<TimeInGame>& out) {
        // Fills a local time and stores it only at the end. An object with just "Day":5 therefore
        // gives a present time whose other parts have their defaults, and even {} gives a present
        // time, unlike null.
        FastJson::Object object;
        if (!json_.ObjectOrNull(value, object)) {
            out.reset();
            return;
        }
        TimeInGame time;
        for (auto field : object) {
            FastJson::Value member = Member(field, "lastTimeLogin");
            std::string_view key = context_.member;
            // Picks the field to fill by name; an unknown name gives a null pointer, and the value
            // is then skipped.
            std::int32_t* target = key == "Day"       ? &time.Day
                                   : key == "Month"   ? &time.Month
                                   : key == "Year"    ? &time.Year
                                   : key == "Minutes" ? &time.Minutes
                                   : key == "Hours"   ? &time.Hours
                                   : key == "Second"  ? &time.Second
                                                      : nullptr;
            if (target)
                Int32(member, *target);
            else
                json_.Skip(member);
        }
        out = time;
    }

    // With null the inventory stays as the new record has it. The three lists are independent: one
    // that is missing or null keeps its initial content while the others are replaced.
    void ReadInventory(FastJson::Value& value, ::Inventory& inventory) {
        FastJson::Object object;
        if (!json_.ObjectOrNull(value, object)) return;
        for (auto field : object) {
            // Context keeps no stack of parents, so the list readers below pass their full dotted
            // section name themselves.
            FastJson::Value member = Member(field, "inventoryNew");
            std::string_view key = context_.member;
            if (key == "resources")
                ReadResources(member, inventory.resources);
            else if (key == "artifacts")
                ReadStacks(member, inventory.artifacts, "inventoryNew.artifacts");
            else if (key == "fragments")
                ReadStacks(member, inventory.fragments, "inventoryNew.fragments");
            else
                json_.Skip(member);
        }
    }

    // Reads an array of objects (or null: the list stays as it is) into `list`, one element an
    // object; `read(key, member, element)` reads a member it knows and returns false for one it
    // does not, which is skipped.
    template <class T, class ReadMember>
    void ReadList(FastJson::Value& value, std::vector<T>& list, const char* section,
                  ReadMember&& read) {
        FastJson::Array array;
        if (!json_.ArrayOrNull(value, array)) return;
        // Cleared only once an array is known to be there: [] empties a list that a new record
        // starts with, while null has already returned and keeps it.
        list.clear();
        int index = 0;
        for (auto element : array) {
            // The index is set before the element is looked at, so an element that is not an
            // object is reported as, say, "levelStars[3]".
            At(section, {}, index);
            FastJson::Value entry;
            json_.Check(element.get(entry));
            // The element starts with its defaults, so members it lacks need no handling. The
            // reference stays valid because nothing is added to the list until this element is
            // finished.
            T& e = list.emplace_back();
            for (auto field : json_.AsObject(entry, "expected an object")) {
                FastJson::Value member = Member(field, section, index);
                // A reader that returns false must not have touched the value, since Skip then
                // consumes it.
                if (!read(std::string_view(context_.member), member, e)) json_.Skip(member);
            }
            ++index;
        }
    }

    // The value takes the full 64-bit range, while type and idItem are held to 32 bits.
    void ReadResources(FastJson::Value& value, std::vector<ItemResources>& list) {
        ReadList(value, list, "inventoryNew.resources",
                 [this](std::string_view key, FastJson::Value& member, ItemResources& e) {
                     if (key == "type")
                         Int32(member, e.type);
                     else if (key == "idItem")
                         Int32(member, e.idItem);
                     else if (key == "value")
                         json_.Integer(member, kInt64Min, kInt64Max, e.value);
                     else
                         return false;
                     return true;
                 });
    }

    // Serves both artifacts and fragments, which share one element form; the section only tells
    // them apart in error paths.
    void ReadStacks(FastJson::Value& value, std::vector<ItemStack>& list, const char* section) {
        ReadList(value, list, section,
                 [this](std::string_view key, FastJson::Value& member, ItemStack& e) {
                     if (key == "type")
                         Int32(member, e.type);
                     else if (key == "idItem")
                         Int32(member, e.idItem);
                     else if (key == "idOnInventory")
                         Int32(member, e.idOnInventory);
                     else if (key == "fragment")
                         Int32(member, e.fragment);
                     else if (key == "level")
                         Int32(member, e.level);
                     else
                         return false;
                     return true;
                 });
    }

    // Elements keep the order of the text, and a level listed twice stays listed twice; StarsOf
    // and KeepBest then use the first one they meet.
    void ReadLevelStars(FastJson::Value& value, std::vector<LevelStars>& list) {
        ReadList(value, list, "levelStars",
                 [this](std::string_view key, FastJson::Value& member, LevelStars& e) {
                     if (key == "level")
                         Int32(member, e.level);
                     else if (key == "stars")
                         Int32(member, e.stars);
                     else if (key == "swipes")
                         Int32(member, e.swipes);
                     else
                         return false;
                     return true;
                 });
        // Stars out of their range (a hand-edited record) are held within it, not refused:
        // refusing would cost the player the whole record.
        for (LevelStars& e : list) e.stars = std::clamp(e.stars, 0, LevelStars::kMaxStars);
    }

    void ReadEndless(FastJson::Value& value, EndlessProgress& out) {
        FastJson::Object object;
        if (!json_.ObjectOrNull(value, object)) return;
        for (auto field : object) {
            FastJson::Value member = Member(field, "endless");
            std::string_view key = context_.member;
            if (key == "seed")
                json_.Integer(member, kInt64Min, kInt64Max, out.seed);
            else if (key == "reached")
                Int32(member, out.reached);
            else if (key == "best")
                Int32(member, out.best);
            else
                json_.Skip(member);
        }
        // Negative counts are raised to 0, so -3 reads as 0, without refusing the record. The seed
        // may be any 64-bit value and is left as read.
        out.reached = std::max(out.reached, 0);
        out.best = std::max(out.best, 0);
    }

    FastJson json_;
    Context context_;
};

}  // namespace

// The reader is declared outside the try block so the handler can still ask it for the path, and
// built inside so that a failure while building it gets a path too. Only FormatException is
// reworded, for example to "levelStars[2].stars: " and the parser's message; other exceptions pass
// through unchanged.
DataCreatePlayer DataCreatePlayer::FromJson(std::string_view text) {
    std::optional<RecordReader> reader;
    try {
        reader.emplace(text);
        return reader->Read();
    } catch (const engine::FormatException& failure) {
        // The path is built while the reader (and the names it points to) is still alive.
        std::string path = reader ? reader->Where().Path() : std::string("the record");
        throw engine::FormatException(path + ": " + failure.what());
    }
}

// Searches from the front and returns null for a level with no entry. The pointer leads into
// levelStars, so a KeepBest call that adds a level can leave it dangling or pointing at another
// level; use it before changing the list.
const LevelStars* DataCreatePlayer::StarsOf(int level) const {
    for (const LevelStars& e : levelStars)
        if (e.level == level) return &e;
    return nullptr;
}

// Merges a result into the level's entry, judging stars and swipes separately, so the two kept
// values may come from different plays. The return value tells whether anything changed. With 1
// star and 10 swipes held, a result of 1 and 8 stores 8 and returns true; a following 1 and 12
// changes nothing and returns false.
bool DataCreatePlayer::KeepBest(int level, int stars, int swipes) {
    // A result counts as at least one star, although an entry read from a save may hold 0.
    stars = std::clamp(stars, 1, LevelStars::kMaxStars);
    for (LevelStars& e : levelStars)
        if (e.level == level) {
            // A copy, because e refers to the stored entry that the next lines change.
            const LevelStars before = e;
            e.stars = std::max(e.stars, stars);
            // A held count of 0 or less means none is known yet, so the new one is taken; a plain
            // minimum of 0 and 12 would stay at 0 for good.
            e.swipes = e.swipes > 0 ? std::min(e.swipes, swipes) : swipes;
            return !(e == before);
        }
    levelStars.push_back({level, stars, swipes});
    // Puts the new entry in its place by level: 3 added to 1, 2, 5 gives 1, 2, 3, 5. The whole
    // list is sorted, so one that was read out of order is put right here as well.
    std::sort(levelStars.begin(), levelStars.end(),
              [](const LevelStars& a, const LevelStars& b) { return a.level < b.level; });
    return true;
}

// Both ends of the range are accepted. The check comes before the assignment, so a refused value
// leaves the old timestamp in place. The limits are those the reader enforces and AppendJson
// clamps to, and the three must stay the same.
void DataCreatePlayer::SetCreatedTimestamp(std::int64_t value) {
    if (value < kMinTimestamp || value > kMaxTimestamp)
        throw engine::ArgumentOutOfRangeException(
            "createdTimestamp must lie within years 1 to 9999 (" + std::to_string(kMinTimestamp) +
            " to " + std::to_string(kMaxTimestamp) +
            " seconds since 1970): " + std::to_string(value));
    createdTimestamp = value;
}
