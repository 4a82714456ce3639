// The saved record survives the process being killed at any moment of a save.
//
// A child process loads the record, then saves a changing record in a loop (SaveUserData and
// the store's write to disk), telling the parent through a pipe the number of each record that
// is safely on disk. The parent kills it with SIGKILL at a random moment, then opens the store
// as the next run would and checks that it holds a whole record: the last one reported, or the
// one after it (saved, but killed before it could tell). The next child carries on from what is
// stored, so every round also exercises loading a record written by a killed process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "player/UtilityGame.h"

namespace {

// Record number n: every field and the list lengths follow n, so a record that is torn or
// mixed from two saves cannot pass for a whole one.
DataCreatePlayer Numbered(std::int64_t n) {
    DataCreatePlayer r;
    r.createdTimestamp = n;
    r.currentLevel = static_cast<int>(1 + n % 6);
    r.numberAds = static_cast<int>(n * 3);
    r.interstitialAds = static_cast<int>(n % 17);
    r.isRemoveAds = n % 5 == 0;
    if (n % 2)
        r.lastTimeLogin = TimeInGame(2000 + n % 50, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 59);
    for (int i = 0; i < n % 40; ++i)
        r.inventoryNew.resources.emplace_back(TypeResources::Resources, i, n * 1000 + i);
    for (int i = 0; i < (n * 7) % 30; ++i)
        r.inventoryNew.artifacts.emplace_back(TypeResources::Artifact, i, static_cast<int>(n + i),
                                              1 + i % 3);
    for (int i = 0; i < (n * 11) % 25; ++i)
        r.inventoryNew.fragments.emplace_back(TypeResources::Fragment, i, static_cast<int>(n - i));
    return r;
}

[[noreturn]] void RunSaver(const std::filesystem::path& folder, int reportFd) {
    try {
        engine::Logger::SetEcho(false);
        engine::RunSettings settings;
        settings.storageFolder = folder;
        engine::HeadlessRun run(settings);
        std::int64_t n = UtilityGame::LoadDataCreatePlayer().createdTimestamp;
        if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
        for (;;) {
            ++n;
            UtilityGame::SaveUserData(Numbered(n));
            if (!engine::Preferences::Save()) _exit(5);
            if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

TEST(PlayerSave, SurvivesKillAtAnyMomentOfASave) {
    char pattern[] = "/tmp/harbour-kill-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    engine::RunSettings settings;
    settings.storageFolder = folder;

    constexpr int kKills = 250;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 12000);
    std::int64_t reported = 0;  // the last record known to be on disk
    int kills = 0, bad = 0, unchanged = 0;
    std::int64_t firstReported = -1;

    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunSaver(folder, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended by itself failed to save: that is a fault, not a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "saver ended with status " << status;
        ++kills;
        std::int64_t value;
        std::int64_t lastThisRound = -1;
        while (::read(fds[0], &value, sizeof value) == sizeof value) lastThisRound = value;
        ::close(fds[0]);
        if (lastThisRound >= 0) {
            reported = lastThisRound;
            if (firstReported < 0) firstReported = lastThisRound;
        } else {
            ++unchanged;  // killed before it had even loaded
        }

        // Open the store as the next start would: it must read without complaint, and hold
        // record `reported` or `reported + 1`.
        engine::LogCapture log;
        engine::HeadlessRun check(settings);
        std::string text = engine::Preferences::GetString(UtilityGame::DataCreatePlayerObscured);
        bool whole = log.Count(engine::LogLevel::Error) == 0;
        if (whole && !(text.empty() && reported == 0)) {
            try {
                DataCreatePlayer stored = DataCreatePlayer::FromJson(text);
                whole = stored == Numbered(reported) || stored == Numbered(reported + 1);
                if (stored.createdTimestamp == reported + 1) reported += 1;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "round " << round << ": " << e.what();
                whole = false;
            }
        }
        if (!whole) ++bad;
        EXPECT_TRUE(whole) << "round " << round << ", expected record " << reported << " or "
                           << reported + 1;
    }
    std::printf(
        "[ kill test ] kills: %d, bad files: %d, records saved: %lld, rounds killed before "
        "loading: %d\n",
        kills, bad, static_cast<long long>(reported), unchanged);
    RecordProperty("kills", kills);
    RecordProperty("bad_files", bad);
    EXPECT_EQ(kills, kKills);
    EXPECT_EQ(bad, 0);
    EXPECT_GT(reported, 0);  // the children did save (how often depends on the disk)
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
