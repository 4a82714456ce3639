// The player-record seam: what the game manager installs is what the ads counters, the analytics
// editor check and a save see; without a host each falls back to its own; a run starts without.
#include "player/PlayerRecordHost.h"

#include <gtest/gtest.h>

#include "ads/AdsPlayerRecord.h"
#include "analytics/BaseTracking.h"
#include "engine/Engine.h"

namespace {

struct Host : PlayerRecordHost {
    DataCreatePlayer record;
    bool loaded = true;
    bool editor = false;
    int saves = 0;
    DataCreatePlayer* Record() override { return loaded ? &record : nullptr; }
    void SaveRecord() override { ++saves; }
    bool IsEditor() const override { return editor; }
};

}  // namespace

TEST(PlayerRecordHost, TheInstalledHostIsWhatEveryReaderSees) {
    engine::HeadlessRun run;
    EXPECT_EQ(PlayerRecordHost::Current(), nullptr);
    EXPECT_EQ(AdsPlayerRecord::Get(), &AdsPlayerRecord::RunRecord());  // the stand-in record
    EXPECT_TRUE(BaseTracking::IsValidTracking());

    auto host = std::make_shared<Host>();
    PlayerRecordHost::Install(host);
    EXPECT_EQ(PlayerRecordHost::Current(), host.get());
    EXPECT_EQ(AdsPlayerRecord::Get(), &host->record);
    EXPECT_TRUE(BaseTracking::IsValidTracking());
    host->editor = true;
    EXPECT_FALSE(BaseTracking::IsValidTracking());
    host->loaded = false;
    EXPECT_EQ(AdsPlayerRecord::Get(), nullptr);  // the host's answer, not the stand-in
    PlayerRecordHost::Current()->SaveRecord();
    EXPECT_EQ(host->saves, 1);

    PlayerRecordHost::Install(nullptr);
    EXPECT_EQ(AdsPlayerRecord::Get(), &AdsPlayerRecord::RunRecord());
}

TEST(PlayerRecordHost, ANewRunStartsWithoutTheLastRunsHost) {
    {
        engine::HeadlessRun run;
        PlayerRecordHost::Install(std::make_shared<Host>());
    }
    engine::HeadlessRun run;
    EXPECT_EQ(PlayerRecordHost::Current(), nullptr);
}
