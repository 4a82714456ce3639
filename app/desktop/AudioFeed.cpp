/*
 * Decides, from the frame's samples and the queue's length, what to drop, pad or queue, and
 * remembers whether the last frame sounded.
 */
#include "app/desktop/AudioFeed.h"

#include <algorithm>

namespace harbour {

// With period 1024 and rate 48000 the target starts at 2048, may grow to 9600, and the backlog is
// 12000.
AudioFeed::AudioFeed(std::size_t period, int rate)
    : period_(std::max<std::size_t>(period, 1)),
      target_(2 * period_),
      maxTarget_(std::max(target_, static_cast<std::size_t>(rate / 5))),
      backlog_(static_cast<std::size_t>(rate / 4)) {}

AudioFeed::Step AudioFeed::Next(std::span<const float> frame, std::size_t queued) {
    Step step;
    const bool sound = std::any_of(frame.begin(), frame.end(), [](float s) { return s != 0; });
    if (!sound) {
        step.silence = queued < target_ ? target_ - queued : 0;
        sounding_ = false;
        return step;
    }
    if (sounding_ && queued == 0) {
        ++dryRuns_;
        target_ = std::min(target_ + period_, maxTarget_);
    }
    if (queued > target_ + backlog_) {
        step.clear = true;
        queued = 0;
    }
    // Queued 500 against 2048 pads 1548.
    if (!sounding_ && queued < target_) step.silence = target_ - queued;
    step.samples = true;
    sounding_ = true;
    return step;
}

}  // namespace harbour
