// How the desktop keeps its sound queue ahead of the device: silence pads it to its target or is
// dropped above it, a sound is queued whole, a sound that ran dry raises the target, and a queue
// far above its target (a device that stopped taking) is dropped.
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/AudioFeed.h"

using harbour::AudioFeed;

namespace {

constexpr std::size_t kPeriod = 1024;
constexpr int kRate = 48000;

const std::vector<float> kQuiet(2 * 800, 0.0f);
const std::vector<float> kLoud(2 * 800, 0.25f);

TEST(AudioFeed, SilencePadsTheQueueToItsTargetAndIsDroppedAboveIt) {
    AudioFeed feed(kPeriod, kRate);
    EXPECT_EQ(feed.Target(), 2 * kPeriod);
    struct Case {
        std::size_t queued, silence;
    };
    for (const Case& c : {Case{0, 2 * kPeriod}, Case{kPeriod + 24, kPeriod - 24},
                          Case{2 * kPeriod, 0}, Case{5 * kPeriod, 0}}) {
        const AudioFeed::Step step = feed.Next(kQuiet, c.queued);
        EXPECT_EQ(step.silence, c.silence) << c.queued << " queued";
        EXPECT_FALSE(step.samples) << c.queued << " queued";
        EXPECT_FALSE(step.clear) << c.queued << " queued";
    }
}

TEST(AudioFeed, ASoundStartsWithTheRoomOfTheTargetAndGoesOnWhole) {
    AudioFeed feed(kPeriod, kRate);
    AudioFeed::Step step = feed.Next(kLoud, 100);
    EXPECT_EQ(step.silence, 2 * kPeriod - 100);
    EXPECT_TRUE(step.samples);
    // Once it sounds, nothing more is put before it, however short the queue.
    step = feed.Next(kLoud, 10);
    EXPECT_EQ(step.silence, 0u);
    EXPECT_TRUE(step.samples);
    EXPECT_FALSE(step.clear);
    EXPECT_EQ(feed.DryRuns(), 0);
}

TEST(AudioFeed, ASoundThatRanDryRaisesTheTargetUpToAFifthOfASecond) {
    AudioFeed feed(kPeriod, kRate);
    feed.Next(kLoud, 0);
    for (int run = 1; run <= 20; ++run) {
        feed.Next(kLoud, 0);  // the device took all of the last frame's sound
        EXPECT_EQ(feed.DryRuns(), run);
    }
    EXPECT_EQ(feed.Target(), static_cast<std::size_t>(kRate / 5));
    // The next silence brings the queue to the new target.
    EXPECT_EQ(feed.Next(kQuiet, kPeriod).silence, kRate / 5 - kPeriod);
    // A queue that runs dry in silence is no gap the player hears.
    AudioFeed quiet(kPeriod, kRate);
    quiet.Next(kQuiet, 0);
    quiet.Next(kQuiet, 0);
    EXPECT_EQ(quiet.DryRuns(), 0);
    EXPECT_EQ(quiet.Target(), 2 * kPeriod);
}

TEST(AudioFeed, AQueueFarAboveItsTargetIsDroppedBeforeTheSound) {
    AudioFeed feed(kPeriod, kRate);
    const std::size_t limit = 2 * kPeriod + kRate / 4;
    EXPECT_FALSE(feed.Next(kLoud, limit).clear);
    const AudioFeed::Step step = feed.Next(kLoud, limit + 1);
    EXPECT_TRUE(step.clear);
    EXPECT_TRUE(step.samples);
    EXPECT_EQ(step.silence, 0u);  // the sound went on: it is not put back behind padding
}

}  // namespace
