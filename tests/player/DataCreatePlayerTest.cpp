// The player record: its saved form, load and save through the preferences store, the reading
// rules for missing and unknown members, and unreadable stored texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Json.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

namespace {

// Record texts are tested in both directions: ToJson output is compared character by character,
// and FromJson is fed complete, sparse, rearranged and damaged texts, with engine::Json as a
// second judge of what is valid. FromJson raises FormatException on a bad text, whereas
// UtilityGame::LoadDataCreatePlayer keeps that text aside and returns a new record. Tests that use
// the preferences store open a HeadlessRun first; pure conversions need none. The sample built
// here gives each top-level member a value other than its default, so one lost on the way shows up
// as an inequality.
DataCreatePlayer SampleRecord() {
    DataCreatePlayer r;
    r.createdTimestamp = 1700000123;
    r.lastTimeLogin = TimeInGame(2024, 2, 29, 13, 45, 7);
    r.interstitialAds = 12;
    r.numberAds = 3;
    r.currentLevel = 5;
    r.isRemoveAds = true;
    // The ids are out of order on purpose of the comparison: 0, 3, 1 must come back in that order.
    // The value 1 << 40 is 1099511627776, too large for 32 bits, so it also shows that values stay
    // 64-bit throughout.
    r.inventoryNew.resources = {{TypeResources::Resources, 0, 150},
                                {TypeResources::Resources, 3, std::int64_t{1} << 40},
                                {TypeResources::Resources, 1, -2}};
    // The second artifact gives no level and takes 1, as the saved form below shows. Its fragment
    // count of -1 must survive as it is.
    r.inventoryNew.artifacts = {{TypeResources::Artifact, 12, 3, 2},
                                {TypeResources::Artifact, 4, -1}};
    // The constructor calls above leave idOnInventory at 0, so one entry gets a distinct value
    // here to prove that the member is saved and loaded.
    r.inventoryNew.artifacts[1].idOnInventory = 77;
    r.inventoryNew.fragments = {{TypeResources::Fragment, 9, 2147483647}};
    r.levelStars = {{1, 3, 2}, {2, 1, 11}};
    r.endless = {917, 4, 3};
    r.firstHintSeen = true;
    return r;
}

// The members every record had before the progress members were added, in their order.
const std::vector<std::string> kFirstMembers = {
    "createdTimestamp", "lastTimeLogin", "interstitialAds", "numberAds",
    "currentLevel",     "isRemoveAds",   "inventoryNew"};

TEST(DataCreatePlayer, NewRecordAndFirstStart) {
    engine::HeadlessRun run;
    // Nothing has been stored in this run yet, so this is the path of a player's first start.
    DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
    EXPECT_EQ(r.currentLevel, 1);
    EXPECT_EQ(r.createdTimestamp, 0);
    EXPECT_EQ(r.interstitialAds, 0);
    EXPECT_EQ(r.numberAds, 0);
    EXPECT_FALSE(r.isRemoveAds);
    EXPECT_FALSE(r.lastTimeLogin.has_value());
    EXPECT_TRUE(r.inventoryNew.resources.empty());
    EXPECT_TRUE(r.inventoryNew.artifacts.empty());
    EXPECT_TRUE(r.inventoryNew.fragments.empty());
    // Covers the members not checked one by one above, such as the progress members; the single
    // checks are there to name the member that differs.
    EXPECT_EQ(r, DataCreatePlayer());

    engine::Preferences::SetString(UtilityGame::DataCreatePlayerObscured, "");
    engine::LogCapture log;
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), DataCreatePlayer());
    EXPECT_TRUE(log.Lines().empty());  // an empty stored text is a first start, not an error
}

TEST(DataCreatePlayer, Accessors) {
    DataCreatePlayer r;
    r.SetCreatedTimestamp(44);
    r.SetNumberAds(2);
    r.SetInterstititialAdsCount(9);
    EXPECT_EQ(r.createdTimestamp, 44);
    EXPECT_EQ(r.CreatedTimestamp(), 44);
    EXPECT_EQ(r.numberAds, 2);
    EXPECT_EQ(r.NumberAds(), 2);
    EXPECT_EQ(r.interstitialAds, 9);
    EXPECT_EQ(r.InterstititialAdsCount(), 9);
    // Inventory() hands out access to the record's own inventory, so an entry added through it
    // must appear in inventoryNew.
    r.Inventory().resources.emplace_back(TypeResources::Resources, 0, 1);
    EXPECT_EQ(r.inventoryNew.resources.size(), 1u);
    Inventory other;
    other.artifacts.emplace_back(TypeResources::Artifact, 1, 1);
    // The inventory is replaced, not merged: the resource added above is gone afterwards, since
    // other has none.
    r.SetInventory(other);
    EXPECT_EQ(r.inventoryNew, other);
}

TEST(DataCreatePlayer, SavedFormIsCompactAndOrdered) {
    DataCreatePlayer r;
    // Exact text is compared, so spacing and member order count as well as values. An unset login
    // time is written as null, while empty lists and the endless progress are written out in full.
    EXPECT_EQ(
        r.ToJson(),
        R"({"createdTimestamp":0,"lastTimeLogin":null,"interstitialAds":0,"numberAds":0,)"
        R"("currentLevel":1,"isRemoveAds":false,)"
        R"("inventoryNew":{"resources":[],"artifacts":[],"fragments":[]},)"
        R"("levelStars":[],"endless":{"seed":0,"reached":0,"best":0},"firstHintSeen":false})");
    // The login time's members are saved in an order of their own, Day, Month, Year, Minutes,
    // Hours, Second, which is not the order of the constructor's arguments (2024, 2, 29, 13, 45,
    // 7).
    EXPECT_EQ(
        SampleRecord().ToJson(),
        R"({"createdTimestamp":1700000123,)"
        R"("lastTimeLogin":{"Day":29,"Month":2,"Year":2024,"Minutes":45,"Hours":13,"Second":7},)"
        R"("interstitialAds":12,"numberAds":3,"currentLevel":5,"isRemoveAds":true,)"
        R"("inventoryNew":{"resources":[{"type":1,"idItem":0,"value":150},)"
        R"({"type":1,"idItem":3,"value":1099511627776},{"type":1,"idItem":1,"value":-2}],)"
        R"("artifacts":[{"type":2,"idItem":12,"idOnInventory":0,"fragment":3,"level":2},)"
        R"({"type":2,"idItem":4,"idOnInventory":77,"fragment":-1,"level":1}],)"
        R"("fragments":[{"type":3,"idItem":9,"idOnInventory":0,"fragment":2147483647,"level":1}]},)"
        R"("levelStars":[{"level":1,"stars":3,"swipes":2},{"level":2,"stars":1,"swipes":11}],)"
        R"("endless":{"seed":917,"reached":4,"best":3},"firstHintSeen":true})");
}

TEST(DataCreatePlayer, SaveThenLoadThroughTheStoreAndDisk) {
    engine::RunSettings settings;
    std::filesystem::path folder;
    DataCreatePlayer saved = SampleRecord();
    {
        engine::HeadlessRun run;
        // This first run only supplies a path. The path outlives the scope, and the next two runs
        // share it as their storage folder, which lets the second one read what the first of them
        // wrote.
        folder = run.Storage() / "keep";
        settings.storageFolder = folder;
    }
    {
        engine::HeadlessRun run(settings);
        UtilityGame::SaveUserData(saved);
        // Puts the store on disk and checks that this worked; the load right after it is still
        // served within the same run, so only the next block proves the file.
        ASSERT_TRUE(engine::Preferences::Save());
        DataCreatePlayer again = UtilityGame::LoadDataCreatePlayer();
        EXPECT_EQ(again, saved);
    }
    {
        engine::HeadlessRun run(settings);  // a new run reads the file
        DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer();
        EXPECT_EQ(loaded, saved);
        // Never set stays none.
        loaded.lastTimeLogin.reset();
        // Saves over a record that did have a login time, so this also shows that null replaces
        // the earlier value.
        UtilityGame::SaveUserData(loaded);
        EXPECT_FALSE(UtilityGame::LoadDataCreatePlayer().lastTimeLogin.has_value());
    }
    std::filesystem::remove_all(folder.parent_path());  // the first run's folder, made again
}

TEST(DataCreatePlayer, ExtremeValuesRoundTrip) {
    DataCreatePlayer r;
    r.createdTimestamp = DataCreatePlayer::kMinTimestamp;
    r.currentLevel = std::numeric_limits<std::int32_t>::min();
    r.numberAds = std::numeric_limits<std::int32_t>::max();
    // All zeros is no calendar date, but the login time is carried without a calendar check,
    // unlike createdTimestamp.
    r.lastTimeLogin = TimeInGame(0, 0, 0, 0, 0, 0);
    // Type numbers such as -7 and 99 are not among the named values the other tests use. They have
    // to be kept as numbers, so that loading and saving a record does not alter its entries.
    r.inventoryNew.resources = {
        {static_cast<TypeResources>(-7), -1, std::numeric_limits<std::int64_t>::max()},
        {TypeResources::Resources, 0, std::numeric_limits<std::int64_t>::min()}};
    r.inventoryNew.fragments = {
        {static_cast<TypeResources>(99), 0, std::numeric_limits<std::int32_t>::min()}};
    EXPECT_EQ(DataCreatePlayer::FromJson(r.ToJson()), r);
    // Both bounds are inclusive: the lowest timestamp was accepted above and the highest is
    // accepted here.
    r.createdTimestamp = DataCreatePlayer::kMaxTimestamp;
    EXPECT_EQ(DataCreatePlayer::FromJson(r.ToJson()), r);
}

// The first-start time is a date the clock can show: years 1 to 9999, from a saved record or a
// setter alike.
TEST(DataCreatePlayer, CreatedTimestampStaysWithinTheCalendar) {
    // One second past each bound catches a comparison that is off by one, and the 64-bit extremes
    // catch arithmetic that would overflow.
    for (std::int64_t outside :
         {DataCreatePlayer::kMaxTimestamp + 1, DataCreatePlayer::kMinTimestamp - 1,
          std::int64_t{9300000000000}, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()}) {
        DataCreatePlayer r;
        EXPECT_THROW(r.SetCreatedTimestamp(outside), engine::ArgumentOutOfRangeException)
            << outside;
        // The setter checks before it assigns, so a refused value leaves the old one in place.
        EXPECT_EQ(r.createdTimestamp, 0);
        std::string text = R"({"createdTimestamp":)" + std::to_string(outside) + "}";
        try {
            DataCreatePlayer::FromJson(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const engine::FormatException& e) {
            EXPECT_EQ(std::string(e.what()).rfind("createdTimestamp: out of range", 0), 0u)
                << e.what();
        }
        // Set past the check, the value is saved clamped: what is written reads back.
        engine::LogCapture log;
        // Writing to the public member goes round the setter's check, which makes ToJson the last
        // place to keep the range. Otherwise a record could be saved that FromJson then refuses.
        r.createdTimestamp = outside;
        const DataCreatePlayer back = DataCreatePlayer::FromJson(r.ToJson());
        // The nearer bound is taken: 9300000000000 is saved as kMaxTimestamp, and the lowest
        // 64-bit value as kMinTimestamp. A sign test is enough to choose because the lower bound
        // lies before 1970.
        EXPECT_EQ(back.createdTimestamp,
                  outside > 0 ? DataCreatePlayer::kMaxTimestamp : DataCreatePlayer::kMinTimestamp);
        EXPECT_EQ(
            log.Count(engine::LogLevel::Warning, "createdTimestamp " + std::to_string(outside)), 1);
    }
    DataCreatePlayer r;
    r.SetCreatedTimestamp(-5);  // not stamped yet: the boot stamps it
    EXPECT_EQ(r.CreatedTimestamp(), -5);
    r.SetCreatedTimestamp(DataCreatePlayer::kMaxTimestamp);
    // Ties the constant to the clock: the highest timestamp is the last second of the year 9999.
    EXPECT_EQ(DateTimeUtil::FromUnixSeconds(r.CreatedTimestamp()),
              DateTimeUtil::Make(9999, 12, 31, 23, 59, 59));
}

// The reference JSON library reads our text as the same document, member for member.
TEST(DataCreatePlayer, SavedFormMatchesTheReferenceLibrary) {
    DataCreatePlayer r = SampleRecord();
    engine::Json doc = engine::Json::parse(r.ToJson());
    // Parsing and dumping gives the same text only because engine::Json keeps members in document
    // order; a parser that sorted them would put "artifacts" before "resources".
    EXPECT_EQ(doc.dump(), r.ToJson());
    std::vector<std::string> order;
    for (auto& [key, value] : doc.items()) order.push_back(key);
    std::vector<std::string> expected = kFirstMembers;
    for (const char* later : {"levelStars", "endless", "firstHintSeen"}) expected.push_back(later);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(doc["inventoryNew"]["resources"][1]["value"].get<std::int64_t>(),
              std::int64_t{1} << 40);
}

// Documents written by any JSON writer (spaced, reordered, with extra members) read the same.
TEST(DataCreatePlayer, ReadsAnyLayoutAndSkipsUnknownMembers) {
    DataCreatePlayer r = SampleRecord();
    engine::Json doc = engine::Json::parse(r.ToJson());
    // An unknown member has to be skipped as a whole, whatever it holds: nested arrays and
    // objects, fractions, escaped quotes and backslashes, null and true.
    doc["future"] = {{"nested", {1, 2.5, "x\"y\\u00e9", nullptr, true, {{"deep", {{}}}}}}};
    // Characters of two and four bytes in UTF-8, placed in an unknown member inside a list entry,
    // so skipping must also work below the top level.
    doc["inventoryNew"]["resources"][0]["note"] = "caf\xC3\xA9 \xF0\x9F\x98\x80";
    doc["inventoryNew"]["extra"] = engine::Json::array({1, -2e-3});
    engine::Json reordered = engine::Json::object();
    for (auto it = doc.items().begin(); it != doc.items().end(); ++it)
        reordered[it.key()] = it.value();
    std::vector<std::string> texts = {doc.dump(), doc.dump(4), doc.dump(1, '\t')};
    // Members in reverse order.
    engine::Json reversed = engine::Json::object();
    std::vector<std::string> keys;
    for (auto& [key, value] : doc.items()) keys.push_back(key);
    // Members arrive last to first, which fails if the reader expects them in the order ToJson
    // writes.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed[*k] = doc[*k];
    texts.push_back(reversed.dump(2));
    texts.push_back("\n\t " + doc.dump() + " \r\n");
    for (const std::string& text : texts) EXPECT_EQ(DataCreatePlayer::FromJson(text), r) << text;
    // An escaped member name is still that member.
    EXPECT_EQ(DataCreatePlayer::FromJson(R"({"current\u004cevel":4})").currentLevel, 4);
}

TEST(DataCreatePlayer, MissingMembersTakeNewRecordValues) {
    DataCreatePlayer fresh;
    // An empty object is a valid record made only of defaults, whereas an empty text given to
    // FromJson is refused.
    EXPECT_EQ(DataCreatePlayer::FromJson("{}"), fresh);
    DataCreatePlayer r = DataCreatePlayer::FromJson(R"({"createdTimestamp":55,"numberAds":2})");
    EXPECT_EQ(r.currentLevel, 1);  // no currentLevel: level 1
    EXPECT_EQ(r.createdTimestamp, 55);
    EXPECT_EQ(r.numberAds, 2);
    // A null is treated like a missing member, so currentLevel becomes 1 and not 0. The same rule
    // reaches into lists: an entry of {} still counts as an entry and takes its own defaults.
    r = DataCreatePlayer::FromJson(
        R"({"currentLevel":null,"isRemoveAds":null,"inventoryNew":{"artifacts":[{"idItem":5},{}]},)"
        R"("lastTimeLogin":{"Year":2020}})");
    EXPECT_EQ(r.currentLevel, 1);
    EXPECT_FALSE(r.isRemoveAds);
    ASSERT_EQ(r.inventoryNew.artifacts.size(), 2u);
    EXPECT_EQ(r.inventoryNew.artifacts[0].idItem, 5);
    EXPECT_EQ(r.inventoryNew.artifacts[0].level, 1);
    EXPECT_EQ(r.inventoryNew.artifacts[1].type, TypeResources::None);
    EXPECT_TRUE(r.inventoryNew.resources.empty());
    // One member is enough to make the login time present; the others then come from a default
    // TimeInGame, as the Month check shows.
    ASSERT_TRUE(r.lastTimeLogin.has_value());
    EXPECT_EQ(r.lastTimeLogin->Year, 2020);
    EXPECT_EQ(r.lastTimeLogin->Month, TimeInGame().Month);
}

TEST(DataCreatePlayer, RefusesWhatItCannotTrust) {
    // A case names the path at which its message must start. List positions count from 0, so a
    // fault in the third fragment reads "inventoryNew.fragments[2].level". Faults outside any
    // member, such as a second document after the first, are reported for "the record".
    struct Case {
        const char* text;
        const char* where;  // expected in the message
    } cases[] = {
        {R"({"currentLevel":"3"})", "currentLevel"},
        {R"({"currentLevel":3.0})", "currentLevel"},
        {R"({"currentLevel":2147483648})", "currentLevel"},
        {R"({"numberAds":-2147483649})", "numberAds"},
        {R"({"createdTimestamp":9223372036854775808})", "createdTimestamp"},
        {R"({"isRemoveAds":1})", "isRemoveAds"},
        {R"({"lastTimeLogin":5})", "lastTimeLogin"},
        {R"({"inventoryNew":[]})", "inventoryNew"},
        {R"({"inventoryNew":{"resources":[{"value":"x"}]}})", "inventoryNew.resources[0].value"},
        {R"({"inventoryNew":{"fragments":[{},{},{"level":true}]}})",
         "inventoryNew.fragments[2].level"},
        {R"({"inventoryNew":{"artifacts":[1]}})", "inventoryNew.artifacts[0]"},
        {R"({"levelStars":{}})", "levelStars"},
        {R"({"levelStars":[{"level":2},{"stars":"3"}]})", "levelStars[1].stars"},
        {R"({"endless":{"seed":1.5}})", "endless.seed"},
        {R"({"endless":{"reached":2147483648}})", "endless.reached"},
        {R"({"firstHintSeen":"yes"})", "firstHintSeen"},
        {R"([1,2])", "the record"},
        {R"({"currentLevel":3}{})", "the record"},
        {R"({"currentLevel":03})", "currentLevel"},
        {R"({"a":[1,]})", "a"},
        {R"({"a":"\x"})", "a"},
        // The encoding and the texts' characters are checked before any member is read.
        {"{\"a\":\"\xC3\"}", "the record"},
        {"{\"a\":\"\x01\"}", "the record"},
        {R"({"a":tru})", "a"},
        {R"({"a":-})", "a"},
        {R"({"a":1.})", "a"},
        {R"({"a":"\ud800"})", "a"},
        {R"({"a" 1})", "the record"},
        {R"({"a":1,})", "a"},
        // Names with escapes, nested and growing, then a fault: the message still names them.
        {R"({"inventory\u004eew":{"resour\u0063es":[{"a\u0061aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa":1,)"
         R"("v\u0061lue":"x"}]}})",
         "inventoryNew.resources[0].value"},
        {R"({"inventory\u004eew":{"\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061\u0061":[],)"
         R"("artifacts":[{"lev\u0065l":true}]}})",
         "inventoryNew.artifacts[0].level"},
    };
    for (const Case& c : cases) {
        try {
            DataCreatePlayer::FromJson(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const engine::FormatException& e) {
            // The path must open the message, not merely occur in it. Integer members take no
            // other notation and no wider value: 3.0 is refused though it is whole, and 2147483648
            // because it is one above the 32-bit maximum.
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << c.text << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find("column"), std::string::npos) << e.what();
        }
    }
    // Three hundred open brackets under an unknown member: skipping such a value must end in the
    // ordinary FormatException however deep it goes.
    std::string deep(300, '[');
    EXPECT_THROW(DataCreatePlayer::FromJson("{\"a\":" + deep), engine::FormatException);
}

// Every cut of a valid document, and random damage to it, is refused exactly when the
// reference library refuses it, and read to the same values when it is accepted.
TEST(DataCreatePlayer, AgreesWithTheReferenceLibraryOnDamagedTexts) {
    const std::string text = SampleRecord().ToJson();
    // The closing brace of the record is its last character, so no shorter piece can be a complete
    // document. Length 0 is included: FromJson refuses an empty text, although loading an empty
    // stored text counts as a first start.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        std::string part = text.substr(0, cut);
        EXPECT_THROW(DataCreatePlayer::FromJson(part), engine::FormatException) << part;
    }
    // A fixed seed makes the generator yield the same sequence on each run, so a failing text can
    // be produced again.
    std::mt19937 random(7);
    // JSON punctuation, digits and the letters of true, false and null keep many damaged texts
    // close to valid. The control character and the two UTF-8 bytes, which are inserted singly,
    // test the character checks.
    const std::string alphabet = "{}[]\",:0123456789-.eE+ntrufalsx\\ \x01\xC3\xA9";
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = text;
        int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // At most three characters are erased from a text of several hundred, so the size
            // never reaches 0 and the remainder is defined.
            std::size_t at = random() % damaged.size();
            char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    damaged[at] = c;
                    break;
                case 1:
                    damaged.insert(at, 1, c);
                    break;
                default:
                    damaged.erase(at, 1);
            }
        }
        bool referenceAccepts = engine::Json::accept(damaged);
        bool ours = true;
        DataCreatePlayer read;
        try {
            read = DataCreatePlayer::FromJson(damaged);
        } catch (const engine::FormatException&) {
            ours = false;
        }
        // The agreement is strict in one direction only: whatever the reference refuses must be
        // refused here too, while the reverse is allowed for wrong types and ranges.
        if (!referenceAccepts) {
            EXPECT_FALSE(ours) << "accepted text the reference refuses: " << damaged;
            continue;
        }
        // Valid JSON may still be refused for a wrong type or range; when read, values agree.
        if (!ours) continue;
        ++accepted;
        engine::Json doc = engine::Json::parse(damaged);
        // Damage may have renamed the member or turned its value into something other than an
        // integer. The record then holds a default, and there is nothing to compare.
        if (doc.contains("currentLevel") && doc["currentLevel"].is_number_integer()) {
            EXPECT_EQ(read.currentLevel, doc["currentLevel"].get<std::int64_t>()) << damaged;
        }
        if (doc.contains("createdTimestamp") && doc["createdTimestamp"].is_number_integer()) {
            EXPECT_EQ(read.createdTimestamp, doc["createdTimestamp"].get<std::int64_t>())
                << damaged;
        }
    }
    EXPECT_GT(accepted, 100);  // the comparison of accepted texts did run
}

// A stored text that is no record, named for the listing.
struct Unreadable {
    const char* name;
    std::string text;
};
// GoogleTest finds this function by its name and argument type and uses it to print the parameter.
// Without it, the report would show the raw bytes of the struct.
void PrintTo(const Unreadable& u, std::ostream* os) {
    *os << u.name;
}

class UnreadableRecord : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableRecord, IsKeptAsideLoggedAndReplacedByANewRecord) {
    engine::HeadlessRun run;
    const std::string stored = GetParam().text;
    // Stored directly because SaveUserData can only write well-formed records.
    engine::Preferences::SetString(UtilityGame::DataCreatePlayerObscured, stored);
    engine::LogCapture log;
    DataCreatePlayer r;
    // The record is declared outside the macro so that its value can still be checked afterwards.
    ASSERT_NO_THROW(r = UtilityGame::LoadDataCreatePlayer());
    EXPECT_EQ(r, DataCreatePlayer());

    // The text is kept under the backup key and in a file beside the store.
    EXPECT_EQ(engine::Preferences::GetString(UtilityGame::DataCreatePlayerBackup), stored);
    std::vector<std::filesystem::path> files;
    // The storage folder may hold other files, so only names that begin with the backup prefix are
    // counted.
    for (auto& entry : std::filesystem::directory_iterator(run.Storage()))
        if (entry.path().filename().string().rfind("dataCreatePlayerObscured.bad-", 0) == 0)
            files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    // Binary mode keeps the bytes as they are, which matters for the parameter that is not text.
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), stored);

    // One error line that says what was wrong and where the text went.
    auto lines = log.Lines();
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a valid record"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "dataCreatePlayerObscured.bad"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, files[0].string()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "column"));

    // The store still holds the old text until the game saves the new record over it, and a
    // second failed load keeps a second file instead of overwriting the first.
    EXPECT_EQ(engine::Preferences::GetString(UtilityGame::DataCreatePlayerObscured), stored);
    // The bad text is still in the store, so this load fails in the same way; only the file it
    // leaves behind is of interest.
    UtilityGame::LoadDataCreatePlayer();
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(run.Storage()))
        if (entry.path().filename().string().rfind("dataCreatePlayerObscured.bad-", 0) == 0)
            ++count;
    EXPECT_EQ(count, 2);
    // Saving puts a valid text in place of the bad one, and from then on loading works normally
    // again.
    UtilityGame::SaveUserData(r);
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(), r);
}

// Half of a valid record starts correctly but leaves its braces open, like a write that was broken
// off.
std::string Truncated() {
    std::string text = SampleRecord().ToJson();
    return text.substr(0, text.size() / 2);
}

// Three blanks are a bad record, unlike the empty text of a first start, and "LevelIsText" is
// valid JSON that fails only on a member's type. The binary literal is split after \x7F because
// the E that follows is a hexadecimal digit and would be read as part of the escape. The last
// argument turns each name into a test name suffix, so names must be made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableRecord,
                         testing::Values(Unreadable{"HalfARecord", Truncated()},
                                         Unreadable{"Binary",
                                                    "\x7F"
                                                    "ELF\x02\x01 garbage \xFF\xFE"},
                                         Unreadable{"NotJson", "not json at all"},
                                         Unreadable{"Blank", "   "},
                                         Unreadable{"LevelIsText", R"({"currentLevel":"two"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A record saved before the progress members existed: the preferences file an earlier game left
// (three levels played), and the fullest form it could write. Each loads with every member it has
// unchanged and the progress of a player who has none yet; saved again, its members keep their
// names, values and order, and the progress members follow.
TEST(DataCreatePlayer, ARecordSavedBeforeTheProgressMembersLoadsUnchanged) {
    // The fixture is found relative to this source file's path at compile time, so the source tree
    // has to be present when the test runs.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" /
                     "prefs-before-stars.json");
    ASSERT_TRUE(in) << "the fixture is missing";
    std::stringstream file;
    file << in.rdbuf();
    // The preferences file wraps each entry: the record's JSON is itself a string, held under
    // "values", the key and "s". It is therefore parsed once here and again when the record is
    // loaded.
    const std::string stored =
        engine::Json::parse(file.str())["values"][UtilityGame::DataCreatePlayerObscured]["s"];

    DataCreatePlayer played;  // what that game had saved
    played.createdTimestamp = 1735689600;
    played.interstitialAds = 3;
    played.currentLevel = 3;
    DataCreatePlayer full = SampleRecord();
    // Clearing the three progress members leaves the sample as the older text describes it, so the
    // expected record takes defaults for exactly those.
    full.levelStars.clear();
    full.endless = {};
    full.firstHintSeen = false;
    // Written out because ToJson now adds the progress members and can no longer produce this
    // form.
    const std::string fullText =
        R"({"createdTimestamp":1700000123,)"
        R"("lastTimeLogin":{"Day":29,"Month":2,"Year":2024,"Minutes":45,"Hours":13,"Second":7},)"
        R"("interstitialAds":12,"numberAds":3,"currentLevel":5,"isRemoveAds":true,)"
        R"("inventoryNew":{"resources":[{"type":1,"idItem":0,"value":150},)"
        R"({"type":1,"idItem":3,"value":1099511627776},{"type":1,"idItem":1,"value":-2}],)"
        R"("artifacts":[{"type":2,"idItem":12,"idOnInventory":0,"fragment":3,"level":2},)"
        R"({"type":2,"idItem":4,"idOnInventory":77,"fragment":-1,"level":1}],)"
        R"("fragments":[{"type":3,"idItem":9,"idOnInventory":0,"fragment":2147483647,"level":1}]}})";
    struct Case {
        const char* name;
        std::string text;
        DataCreatePlayer expected;
    } cases[] = {{"the preferences file", stored, played}, {"the fullest form", fullText, full}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A run for each case, so that neither starts with what the other stored.
        engine::HeadlessRun run;
        engine::Preferences::SetString(UtilityGame::DataCreatePlayerObscured, c.text);
        engine::LogCapture log;
        const DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer();
        // Missing progress members are normal for such a record and must not be reported.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(loaded, c.expected);
        EXPECT_TRUE(loaded.levelStars.empty());
        EXPECT_EQ(loaded.endless, EndlessProgress{});
        EXPECT_FALSE(loaded.firstHintSeen);

        const engine::Json before = engine::Json::parse(c.text);
        const engine::Json after = engine::Json::parse(loaded.ToJson());
        std::vector<std::string> order;
        for (auto& [key, value] : after.items()) order.push_back(key);
        // Guards the next check, which steps seven entries into the list and would run past the
        // end of a shorter one.
        ASSERT_GE(order.size(), kFirstMembers.size());
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + kFirstMembers.size()),
                  kFirstMembers);
        // Values are compared as parsed JSON, so a difference in layout between the two texts
        // would not matter here.
        for (const std::string& name : kFirstMembers) EXPECT_EQ(after[name], before[name]) << name;
        EXPECT_TRUE(after["levelStars"].empty());
        EXPECT_EQ(after["endless"]["reached"], 0);
        EXPECT_EQ(after["firstHintSeen"], false);
    }
}

TEST(DataCreatePlayer, TheProgressMembersAreReadByNameAndHeldWithinTheirRanges) {
    // Expected stars are listed as level, stars, swipes and endless progress as seed, reached,
    // best. Stars are held within 0 to 3, so 7 becomes 3 and -1 becomes 0, and negative reached or
    // best counts become 0. The seed has no such limit: -9 stays -9.
    struct Case {
        const char* text;
        std::vector<LevelStars> stars;
        EndlessProgress endless;
        bool hintSeen;
    } cases[] = {
        {R"({"firstHintSeen":true,"endless":{"best":2,"seed":-9,"reached":5},)"
         R"("levelStars":[{"swipes":4,"level":2,"stars":2,"note":"x"}]})",
         {{2, 2, 4}},
         {-9, 5, 2},
         true},
        {R"({"levelStars":[{"level":1,"stars":7},{"level":3,"stars":-1}]})",
         {{1, 3, 0}, {3, 0, 0}},
         {},
         false},
        {R"({"endless":{"reached":-4,"best":-1},"levelStars":null,"firstHintSeen":null})",
         {},
         {0, 0, 0},
         false},
        {R"({"endless":{"seed":12}})", {}, {12, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DataCreatePlayer r = DataCreatePlayer::FromJson(c.text);
        EXPECT_EQ(r.levelStars, c.stars);
        EXPECT_EQ(r.endless, c.endless);
        EXPECT_EQ(r.firstHintSeen, c.hintSeen);
        // Values already brought into range must not change again when the record is saved and
        // read back.
        EXPECT_EQ(DataCreatePlayer::FromJson(r.ToJson()), r);
    }
}

TEST(DataCreatePlayer, KeepBestKeepsTheMostStarsAndTheFewestSwipesOfEachLevel) {
    // The steps share one record and build on each other, so their order matters. Stars and swipes
    // are kept separately: after 3 stars in 6 swipes, a clearing with 2 stars in 5 swipes gives 3
    // stars and 5 swipes, a pair that no single play achieved.
    struct Step {
        int level, stars, swipes;
        bool changed;
        LevelStars best;  // of that level afterwards
    } steps[] = {
        {3, 2, 8, true, {3, 2, 8}},    // first clearing
        {3, 1, 12, false, {3, 2, 8}},  // worse on both
        {3, 3, 6, true, {3, 3, 6}},    // better on both
        {3, 2, 5, true, {3, 3, 5}},    // fewer swipes alone
        {1, 9, 2, true, {1, 3, 2}},    // stars held within 1 to 3
        {2, 0, 4, true, {2, 1, 4}},
    };
    DataCreatePlayer r;
    // A level without an entry gives a null pointer, so callers must check before they read
    // through it.
    EXPECT_EQ(r.StarsOf(3), nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.level << " " << s.stars << " " << s.swipes);
        // The return value tells whether either figure improved. The second step, 1 star in 12
        // swipes against 2 in 8, changes nothing and returns false.
        EXPECT_EQ(r.KeepBest(s.level, s.stars, s.swipes), s.changed);
        ASSERT_NE(r.StarsOf(s.level), nullptr);
        EXPECT_EQ(*r.StarsOf(s.level), s.best);
    }
    // Kept in level order, one entry per level.
    ASSERT_EQ(r.levelStars.size(), 3u);
    // The levels were first cleared in the order 3, 1, 2, so finding 1 in front and 3 at the end
    // shows that new entries are put in their place and not appended.
    EXPECT_EQ(r.levelStars[0].level, 1);
    EXPECT_EQ(r.levelStars[2].level, 3);
}
