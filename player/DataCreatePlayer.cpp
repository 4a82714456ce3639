// The record's saved form. Written and read by hand (JsonCursor) rather than through a JSON tree:
// the member order is fixed by the format, and a tree costs ten times the time on a record with
// a large inventory. Reading follows the rules in the header: missing or null members keep the
// new-record values, unknown members are skipped, anything else wrong is an error with its path.
#include "player/DataCreatePlayer.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "engine/Errors.h"
#include "player/JsonCursor.h"

// ---------------------------------------------------------------- writing

namespace {

void AppendInt(std::string& out, std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// `"name":` followed by the integer.
void Member(std::string& out, std::string_view name, std::int64_t value) {
    out.push_back('"');
    out.append(name);
    out.append("\":");
    AppendInt(out, value);
}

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

void DataCreatePlayer::AppendJson(std::string& out) const {
    const ::Inventory& inv = inventoryNew;
    out.reserve(out.size() + 256 + inv.resources.size() * 48 +
                (inv.artifacts.size() + inv.fragments.size()) * 80);
    out.push_back('{');
    Member(out, "createdTimestamp", createdTimestamp);
    out.append(",\"lastTimeLogin\":");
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
    out.append("],\"artifacts\":");
    AppendStacks(out, inv.artifacts);
    out.append(",\"fragments\":");
    AppendStacks(out, inv.fragments);
    out.append("}}");
}

std::string DataCreatePlayer::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

// ---------------------------------------------------------------- reading

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Where the reader is, for the error message; kept as cheap views and built only on failure.
// The member name is a view into the text, or into the cursor's scratch for a name with escapes
// (which only the next escaped name would overwrite, after the member has been read).
struct Context {
    const char* section = "";  // "inventoryNew.resources"
    int index = -1;            // element of the section's array, or -1
    std::string_view member;   // the member being read

    std::string Path() const {
        std::string path = section;
        if (index >= 0) path += "[" + std::to_string(index) + "]";
        if (!member.empty()) path += (path.empty() ? "" : ".") + std::string(member);
        return path.empty() ? "the record" : path;
    }
};

class RecordReader {
  public:
    explicit RecordReader(std::string_view text) : cursor_(text) {}

    DataCreatePlayer Read() {
        DataCreatePlayer record;
        std::string_view key;
        cursor_.BeginObject();
        while (cursor_.NextMember(key)) {
            At("", key);
            if (cursor_.TryNull()) {
                if (key == "lastTimeLogin") record.lastTimeLogin.reset();
                continue;
            }
            if (key == "createdTimestamp")
                record.createdTimestamp = cursor_.ReadInteger(kInt64Min, kInt64Max);
            else if (key == "lastTimeLogin")
                record.lastTimeLogin = ReadTime();
            else if (key == "interstitialAds")
                record.interstitialAds = Int32();
            else if (key == "numberAds")
                record.numberAds = Int32();
            else if (key == "currentLevel")
                record.currentLevel = Int32();
            else if (key == "isRemoveAds")
                record.isRemoveAds = cursor_.ReadBool();
            else if (key == "inventoryNew")
                ReadInventory(record.inventoryNew);
            else
                cursor_.SkipValue();
        }
        At("", {});
        cursor_.End();
        return record;
    }

    const Context& Where() const { return context_; }

  private:
    void At(const char* section, std::string_view member, int index = -1) {
        context_.section = section;
        context_.index = index;
        context_.member = member;
    }

    std::int32_t Int32() {
        return static_cast<std::int32_t>(cursor_.ReadInteger(kInt32Min, kInt32Max));
    }

    TimeInGame ReadTime() {
        TimeInGame time;
        std::string_view key;
        cursor_.BeginObject();
        while (cursor_.NextMember(key)) {
            At("lastTimeLogin", key);
            if (cursor_.TryNull()) continue;
            std::int32_t* field = key == "Day"       ? &time.Day
                                  : key == "Month"   ? &time.Month
                                  : key == "Year"    ? &time.Year
                                  : key == "Minutes" ? &time.Minutes
                                  : key == "Hours"   ? &time.Hours
                                  : key == "Second"  ? &time.Second
                                                     : nullptr;
            if (field)
                *field = Int32();
            else
                cursor_.SkipValue();
        }
        return time;
    }

    void ReadInventory(::Inventory& inventory) {
        std::string_view key;
        cursor_.BeginObject();
        while (cursor_.NextMember(key)) {
            At("inventoryNew", key);
            if (cursor_.TryNull()) continue;
            if (key == "resources")
                ReadResources(inventory.resources);
            else if (key == "artifacts")
                ReadStacks(inventory.artifacts, "inventoryNew.artifacts");
            else if (key == "fragments")
                ReadStacks(inventory.fragments, "inventoryNew.fragments");
            else
                cursor_.SkipValue();
        }
    }

    void ReadResources(std::vector<ItemResources>& list) {
        list.clear();
        cursor_.BeginArray();
        for (int index = 0; cursor_.NextElement(); ++index) {
            At("inventoryNew.resources", {}, index);
            ItemResources& e = list.emplace_back();
            std::string_view key;
            cursor_.BeginObject();
            while (cursor_.NextMember(key)) {
                At("inventoryNew.resources", key, index);
                if (cursor_.TryNull()) continue;
                if (key == "type")
                    e.type = static_cast<TypeResources>(Int32());
                else if (key == "idItem")
                    e.idItem = Int32();
                else if (key == "value")
                    e.value = cursor_.ReadInteger(kInt64Min, kInt64Max);
                else
                    cursor_.SkipValue();
            }
        }
    }

    void ReadStacks(std::vector<ItemStack>& list, const char* section) {
        list.clear();
        cursor_.BeginArray();
        for (int index = 0; cursor_.NextElement(); ++index) {
            At(section, {}, index);
            ItemStack& e = list.emplace_back();
            std::string_view key;
            cursor_.BeginObject();
            while (cursor_.NextMember(key)) {
                At(section, key, index);
                if (cursor_.TryNull()) continue;
                if (key == "type")
                    e.type = static_cast<TypeResources>(Int32());
                else if (key == "idItem")
                    e.idItem = Int32();
                else if (key == "idOnInventory")
                    e.idOnInventory = Int32();
                else if (key == "fragment")
                    e.fragment = Int32();
                else if (key == "level")
                    e.level = Int32();
                else
                    cursor_.SkipValue();
            }
        }
    }

    JsonCursor cursor_;
    Context context_;
};

}  // namespace

DataCreatePlayer DataCreatePlayer::FromJson(std::string_view text) {
    RecordReader reader(text);
    try {
        return reader.Read();
    } catch (const engine::FormatException& failure) {
        throw engine::FormatException(reader.Where().Path() + ": " + failure.what());
    }
}
