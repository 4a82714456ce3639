// UtilityGame: pause, network reachability, item lists, date parsing, enemy ids, abbreviations.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Time.h"
#include "player/UtilityGame.h"

namespace {

// The strings are keys as well as names: the saved record is read back from the preferences under
// DataCreatePlayerObscured, so a changed key would leave existing saves unfound. The campaign
// tests run their levels from 1 to MaxLevel.
TEST(UtilityGame, Constants) {
    EXPECT_STREQ(UtilityGame::DataCreatePlayerObscured, "dataCreatePlayerObscured");
    EXPECT_STREQ(UtilityGame::LanguageSetting, "LanguageSetting");
    EXPECT_STREQ(UtilityGame::VolumeMusic, "VolumeMusic");
    EXPECT_STREQ(UtilityGame::VolumeSoundFx, "VolumeSoundFx");
    EXPECT_EQ(UtilityGame::MaxLevel, 6);
}

// The first run sits in its own scope so that it ends, still paused, before the next one starts.
// The pause flag is static, so without a reset it would carry over into the new run.
TEST(UtilityGame, PauseStopsGameTimeAndResetsWithTheRun) {
    {
        engine::HeadlessRun run;
        EXPECT_FALSE(UtilityGame::IsGamePause);
        run.Step();
        UtilityGame::PauseGame();
        EXPECT_TRUE(UtilityGame::IsGamePause);
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        // Read after the pause. With a time scale of 0 the ten steps below add nothing, so the two
        // doubles can be compared exactly.
        double before = engine::Time::GameTime();
        run.Step(10);
        EXPECT_EQ(engine::Time::GameTime(), before);
        UtilityGame::UnPauseGame();
        EXPECT_FALSE(UtilityGame::IsGamePause);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        run.Step(2);
        EXPECT_GT(engine::Time::GameTime(), before);
        UtilityGame::PauseGame();  // left paused at the end of the run
    }
    engine::HeadlessRun next;
    EXPECT_FALSE(UtilityGame::IsGamePause);
}

// Only NotReachable counts as having no connection; mobile data and a local network both count as
// connected.
TEST(UtilityGame, IsNoneConnectInternet) {
    engine::HeadlessRun run;
    auto& device = run.Platform().Device();
    device.reachability = engine::NetworkReachability::NotReachable;
    EXPECT_TRUE(UtilityGame::IsNoneConnectInternet());
    device.reachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_FALSE(UtilityGame::IsNoneConnectInternet());
    device.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    EXPECT_FALSE(UtilityGame::IsNoneConnectInternet());
}

TEST(UtilityGame, GetItemsFromString) {
    // Pieces are split at '~' and their fields at ':'. The type may be a name or a number (3 is
    // Fragment), and so may the id (Gold is 0, 12 stands as it is). "3:7" has no third field, so
    // its last value is 0.
    std::vector<Item> items =
        UtilityGame::GetItemsFromString("Resources:Gold:100~Artifact:12:3~3:7");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], Item(TypeResources::Resources, 0, 100));
    EXPECT_EQ(items[1], Item(TypeResources::Artifact, 12, 3));
    EXPECT_EQ(items[2], Item(TypeResources::Fragment, 7, 0));
    EXPECT_EQ(UtilityGame::GetItemsFromString("Resources:Gem:5").size(), 1u);
    // An empty text is one empty piece, which is not an item.
    EXPECT_THROW(UtilityGame::GetItemsFromString(""), engine::ArgumentException);
    // The trailing '~' leaves an empty last piece, refused just as the empty text is. One bad
    // piece fails the whole list, although the first piece is good.
    EXPECT_THROW(UtilityGame::GetItemsFromString("Resources:Gold:1~"), engine::ArgumentException);
    // Here the type is valid but no id follows it, hence a different exception from the one for an
    // empty piece.
    EXPECT_THROW(UtilityGame::GetItemsFromString("Resources:Gold:1~Artifact"),
                 engine::IndexOutOfRangeException);
}

TEST(UtilityGame, ConvertStringTime) {
    // The digits are read by position: 2020, 12, 31, 23, 59, 59.
    DateTimeParts p = DateTimeUtil::Split(UtilityGame::ConvertStringTime("20201231235959"));
    EXPECT_EQ(p.year, 2020);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 31);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    // Only the first 14 characters count, and 29 February is accepted because 2024 is a leap year.
    EXPECT_EQ(UtilityGame::ConvertStringTime("20240229000000extra"),
              DateTimeUtil::Make(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(DateTimeUtil::ToUnixSeconds(UtilityGame::ConvertStringTime("19700101000100")), 60);

    // With 13 characters the seconds have one digit left, so the text is too short; this is a
    // range error, not a format error.
    EXPECT_THROW(UtilityGame::ConvertStringTime("2020123123595"),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(UtilityGame::ConvertStringTime(""), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(UtilityGame::ConvertStringTime("2020AB31235959"), engine::FormatException);
    // Blanks in the place of the hour are not taken as zero.
    EXPECT_THROW(UtilityGame::ConvertStringTime("20201231  5959"), engine::FormatException);
    // From here the digits are well formed but name no real moment: 29 February in a common year,
    // month 13, hour 24 and year 0.
    EXPECT_THROW(UtilityGame::ConvertStringTime("20210229000000"),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(UtilityGame::ConvertStringTime("20201301000000"),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(UtilityGame::ConvertStringTime("20201231240000"),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(UtilityGame::ConvertStringTime("00001231000000"),
                 engine::ArgumentOutOfRangeException);
    // The throw itself is asserted above; this looks at the message, which must quote the whole
    // text and name the part that failed.
    try {
        UtilityGame::ConvertStringTime("2020AB31235959");
    } catch (const engine::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("'2020AB31235959'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("month"), std::string::npos) << e.what();
    }
}

TEST(UtilityGame, GetEnemyID) {
    EXPECT_EQ(UtilityGame::GetEnemyID(5), 1005);
    EXPECT_EQ(UtilityGame::GetEnemyID(-1000), 0);
    // Adding 1000 wraps round: the first 1 takes the largest int to the smallest, and 999 remain.
    // Plain signed addition would be undefined here, so the wrap has to be made explicitly.
    EXPECT_EQ(UtilityGame::GetEnemyID(std::numeric_limits<int>::max()),
              std::numeric_limits<int>::min() + 999);
}

// Counts are shown with the device culture's decimal separator; whole numbers are the same
// everywhere.
TEST(UtilityGame, ConvertKMTUsesTheDeviceCulturesDecimalSeparator) {
    using engine::SystemLanguage;
    struct Case {
        SystemLanguage language;
        float num;
        const char* text;
    };
    const Case cases[] = {
        {SystemLanguage::French, 12345, "12,3K"},    {SystemLanguage::French, 2.5e9f, "2,5B"},
        {SystemLanguage::French, 12.25f, "12,25"},   {SystemLanguage::French, 10000, "10K"},
        {SystemLanguage::German, 1250000, "1,2M"},   {SystemLanguage::English, 12345, "12.3K"},
        {SystemLanguage::Japanese, 3.5e12f, "3.5T"}, {SystemLanguage::Unknown, 12345, "12.3K"},
    };
    for (const Case& c : cases) {
        // A new run for each case, with the language set only once the run exists.
        engine::HeadlessRun run;
        engine::Device::Info().language = c.language;
        EXPECT_EQ(UtilityGame::ConvertKMT(c.num), c.text)
            << engine::SystemLanguageName(c.language) << " " << c.num;
    }
}

// Values below 10000, all negative ones included, are shown unabbreviated. Above that, one decimal
// is cut off, not rounded: 19999 gives 19.9K, and 10099 gives 10.0, shown as 10K. The largest case
// is held at a bound: 3.4e38 is 3.4e27 tenths of a T, more than the 2^63 (about 9.22e18) that a
// 64-bit integer can hold, so about 9.22e17 T is shown.
TEST(UtilityGame, ConvertKMT) {
    struct Case {
        float num;
        const char* text;
    } cases[] = {
        {9999, "9999"},     {10000, "10K"},
        {12345, "12.3K"},   {19999, "19.9K"},
        {999999, "999.9K"}, {1000000, "1M"},
        {1250000, "1.2M"},  {1999999, "1.9M"},
        {2.5e9f, "2.5B"},   {999999999.0f, "1B"},
        {3.5e12f, "3.5T"},  {-50000, "-50000"},
        {0, "0"},           {9999.5f, "9999.5"},
        {12.25f, "12.25"},  {10099, "10K"},
        {1e12f, "1T"},      {123456789e6f, "123.4T"},
        {-0.5f, "-0.5"},    {3.4e38f, "922337200000000000T"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityGame::ConvertKMT(c.num), c.text) << c.num;
    // A quotient just under 2^63 still converts and is not held at the bound (the last digit
    // is the float arithmetic's own).
    EXPECT_EQ(UtilityGame::ConvertKMT(9.21e29f), "921000100000000000T");
    // 999999999 is 1e9 as a float, so it is already in the "B" range.
    EXPECT_EQ(static_cast<float>(999999999), 1e9f);
}

// Seconds since 1970 convert within years 1 to 9999 and are refused, naming the value, outside.
TEST(DateTimeUtil, UnixSecondsStayWithinTheCalendar) {
    EXPECT_EQ(DateTimeUtil::FromUnixSeconds(DateTimeUtil::kMaxUnixSeconds),
              DateTimeUtil::Make(9999, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTimeUtil::FromUnixSeconds(DateTimeUtil::kMinUnixSeconds),
              DateTimeUtil::Make(1, 1, 1));
    EXPECT_EQ(DateTimeUtil::ToUnixSeconds(DateTimeUtil::FromUnixSeconds(1700000123)), 1700000123);
    // One second past each end, then values far outside. The int64 extremes would overflow if
    // scaled to a finer unit, and 9300000000000 seconds already exceeds int64 in microseconds, so
    // the range must be checked on the seconds first.
    for (std::int64_t outside :
         {DateTimeUtil::kMaxUnixSeconds + 1, DateTimeUtil::kMinUnixSeconds - 1,
          std::int64_t{9300000000000}, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()}) {
        try {
            DateTimeUtil::FromUnixSeconds(outside);
            // Without this line a value that was wrongly accepted would pass unnoticed.
            ADD_FAILURE() << "accepted " << outside;
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(outside)), std::string::npos)
                << e.what();
        }
    }
}

// At the ends of the clock's range the local time, a zone's offset beyond it, is kept within years
// 1 to 9999 rather than overflowing.
TEST(DateTimeUtil, NowAtTheEndsOfTheClockStaysWithinYears1To9999) {
    engine::HeadlessRun run;
    // A day added to the last instant would fall in year 10000, and a day taken from the first in
    // year 0.
    const struct {
        engine::WallClock clock;
        int year;
    } cases[] = {{{engine::WallClock::kMaxUtcMicroseconds, 24 * 3600}, 9999},
                 {{engine::WallClock::kMinUtcMicroseconds, -24 * 3600}, 1}};
    for (const auto& c : cases) {
        run.Platform().SetWallClock(c.clock);
        EXPECT_EQ(DateTimeUtil::Split(DateTimeUtil::Now()).year, c.year);
        EXPECT_EQ(DateTimeUtil::Split(DateTimeUtil::UtcNow()).year, c.year);
    }
}

// "Local" is the device's zone through the C library; universal time carries no zone.
TEST(DateTimeUtil, LocalFollowsTheDeviceZone) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; the pointer itself then only
    // tells whether TZ was set at all.
    std::string saved = old ? old : "";
    // POSIX counts zone offsets westward, hence the minus sign for a zone to the east.
    setenv("TZ", "UTC-3", 1);  // three hours east of Greenwich
    tzset();
    // Taken while the test zone is in force but checked only after the old one is back, so a
    // failed check cannot leave the zone changed for later tests.
    auto difference = DateTimeUtil::Now() - DateTimeUtil::UtcNow();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The two clocks are read one after the other, so the difference is only near 10800 seconds.
    EXPECT_NEAR(std::chrono::duration<double>(difference).count(), 3 * 3600, 5);
}

}  // namespace
