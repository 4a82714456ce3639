/*
 * Runs the engine's platform interface from scripted state instead of a device. NextFrameTime
 * steps the frame counter and, unless switched off, the real clock; PollEvents then compares that
 * counter with the scheduled events to pick those that are due. The wall clock is not stored as a
 * running value but derived from a base reading plus the real time passed since it was set.
 * Present records what the engine hands over, for callers to inspect afterwards.
 */
#include "engine/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Errors.h"

namespace engine {

namespace {
// A clock set by hand (a test, a replay's record) must be a reading a clock can give.
void CheckClock(const WallClock& clock, const char* what) {
    if (clock.InRange()) return;
    throw ArgumentOutOfRangeException(
        std::string("HeadlessPlatform: ") + what + " " + std::to_string(clock.utcMicroseconds) +
        " us, zone " + std::to_string(clock.utcOffsetSeconds) +
        " s, is not a reading within years 1 to 9999 in a zone up to a day from UTC");
}

// `base` moved on by `seconds`, kept within years 1 to 9999 whatever the span (the real clock of
// a long run, a hand-set advance): the sum is made in floating point and bounded before it
// becomes an integer again.
std::int64_t MovedOn(std::int64_t base, double seconds) {
    const double moved = static_cast<double>(base) + seconds * 1e6;
    // Both bounds are tested in negated form so that a NaN, which fails every comparison, returns
    // the minimum here and never reaches llround.
    if (!(moved > static_cast<double>(WallClock::kMinUtcMicroseconds)))
        return WallClock::kMinUtcMicroseconds;
    if (!(moved < static_cast<double>(WallClock::kMaxUtcMicroseconds)))
        return WallClock::kMaxUtcMicroseconds;
    // The sum is redone in integers because a double cannot hold every microsecond near year 9999;
    // the clamp catches a result that this rounding let past the tests above.
    return std::clamp<std::int64_t>(base + std::llround(seconds * 1e6),
                                    WallClock::kMinUtcMicroseconds, WallClock::kMaxUtcMicroseconds);
}
}  // namespace

// storage_ is built from settings_, not from the moved-from parameter, so settings_ must stay
// declared before storage_.
HeadlessPlatform::HeadlessPlatform(HeadlessSettings settings)
    : settings_(std::move(settings)), storage_(settings_.storageFolder) {
    if (settings_.storageFolder.empty())
        throw ArgumentException(
            "HeadlessPlatform: a storage folder is required (HeadlessSettings::storageFolder)");
    CheckClock(settings_.wallClock, "the starting wall clock");
    wallBase_ = settings_.wallClock;
}

void HeadlessPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    // upper_bound takes in every frame up to and including the current one, so late entries are
    // delivered too. Scheduled events go ahead of pushed ones, and out is appended to, not
    // cleared.
    const auto due = scheduled_.upper_bound(frame_);
    for (auto it = scheduled_.begin(); it != due; ++it) out.push_back(it->second);
    scheduled_.erase(scheduled_.begin(), due);
    while (!events_.empty()) {
        out.push_back(events_.front());
        events_.pop_front();
    }
}

bool HeadlessPlatform::QuitDue() const {
    const auto isQuit = [](const PlatformEvent& e) { return e.type == PlatformEvent::Type::Quit; };
    // Looks one frame ahead since NextFrameTime has yet to step the counter: with frame_ at 39, a
    // quit scheduled for 40 is found. Nothing is removed from either queue.
    const auto due = scheduled_.upper_bound(frame_ + 1);
    for (auto it = scheduled_.begin(); it != due; ++it)
        if (isQuit(it->second)) return true;
    return std::any_of(events_.begin(), events_.end(), isQuit);
}

float HeadlessPlatform::NextFrameTime() {
    ++frame_;
    if (realFollowsFrames_) realTime_.store(realTime_.load() + settings_.frameTime);
    return settings_.frameTime;
}

WallClock HeadlessPlatform::WallTime() {
    std::lock_guard lock(wallMutex_);
    WallClock now = wallBase_;
    // With a base set at real time 2.0 and the real clock now at 5.5, this adds 3,500,000
    // microseconds.
    now.utcMicroseconds = MovedOn(now.utcMicroseconds, realTime_.load() - wallBaseRealTime_);
    return now;
}

void HeadlessPlatform::SetWallClock(WallClock now) {
    // Checked before anything is assigned, so a rejected reading leaves the old clock running.
    CheckClock(now, "the wall clock");
    std::lock_guard lock(wallMutex_);
    wallBase_ = now;
    wallBaseRealTime_ = realTime_.load();
}

void HeadlessPlatform::AdvanceWallClock(double seconds) {
    std::lock_guard lock(wallMutex_);
    // Shifts only the base; real time already passed since the base was set is still added by
    // WallTime.
    wallBase_.utcMicroseconds = MovedOn(wallBase_.utcMicroseconds, seconds);
}

void HeadlessPlatform::Present(const DrawList& frame, std::span<const float> audio) {
    ++presented_;
    lastFrame_ = frame;
    if (settings_.keepAudio) audio_.insert(audio_.end(), audio.begin(), audio.end());
    if (presenter_) presenter_(frame, audio);
}

TextMetrics HeadlessPlatform::MeasureText(std::string_view utf8, float fontSize, bool bold) {
    if (measure_) return measure_(utf8, fontSize, bold);
    int codePoints = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
    return {0.5f * fontSize * static_cast<float>(codePoints), 1.2f * fontSize, 0.9f * fontSize, 0};
}

// ---------------------------------------------------------------- scheduling

void HeadlessPlatform::Schedule(int frame, PlatformEvent event) {
    scheduled_.emplace(frame, event);
}

void HeadlessPlatform::SchedulePointer(int frame, PlatformEvent::Type type, Vector2 pixels,
                                       int pointerId) {
    Schedule(frame, PlatformEvent::Pointer(type, pixels, pointerId));
}

void HeadlessPlatform::Tap(int frame, Vector2 pixels, int pointerId) {
    SchedulePointer(frame, PlatformEvent::Type::PointerDown, pixels, pointerId);
    SchedulePointer(frame + 1, PlatformEvent::Type::PointerUp, pixels, pointerId);
}

void HeadlessPlatform::Swipe(int frame, Vector2 from, Vector2 to, int frames, int pointerId) {
    if (frames < 1)
        throw ArgumentOutOfRangeException(
            "HeadlessPlatform::Swipe: a swipe takes at least one "
            "frame, not " +
            std::to_string(frames));
    SchedulePointer(frame, PlatformEvent::Type::PointerDown, from, pointerId);
    // Over 6 frames from y 500 to 1400, k = 3 gives t = 0.5 and y 950. With frames = 1 there are
    // no moves, just down and up.
    for (int k = 1; k < frames; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(frames);
        SchedulePointer(frame + k, PlatformEvent::Type::PointerMove, from + (to - from) * t,
                        pointerId);
    }
    SchedulePointer(frame + frames, PlatformEvent::Type::PointerUp, to, pointerId);
}

void HeadlessPlatform::ScheduleCancel(int frame, int pointerId) {
    Schedule(frame, {PlatformEvent::Type::PointerCancel, pointerId, {}, {}, 1});
}

void HeadlessPlatform::SchedulePause(int frame) {
    Schedule(frame, PlatformEvent::Of(PlatformEvent::Type::Pause));
}

void HeadlessPlatform::ScheduleResume(int frame) {
    Schedule(frame, PlatformEvent::Of(PlatformEvent::Type::Resume));
}

void HeadlessPlatform::ScheduleQuit(int frame) {
    Schedule(frame, PlatformEvent::Of(PlatformEvent::Type::Quit));
}

void HeadlessPlatform::ScheduleResize(int frame, Vector2 pixels, float density) {
    // Only queues the event: ScreenSize() keeps its value until SetScreenSize is called.
    Schedule(frame, PlatformEvent::Resized(pixels, density));
}

}  // namespace engine
