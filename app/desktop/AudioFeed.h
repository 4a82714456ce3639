#pragma once
// AudioFeed: how each frame's sound goes into the audio device's queue. The engine mixes a frame's
// share of real time once a frame; the device takes a period of samples at a time on its own
// thread, at its own clock. Nothing keeps the two in step, so the queue between them needs room
// for a frame that comes late and for a device that plays a little faster or slower than the
// game's clock.
//
// - The queue is kept a target ahead of the device: two device periods at first. A frame of
//   silence pads the queue up to the target, or is dropped while the queue is above it, so any
//   drift is taken up where nothing sounds. A sound that begins is queued after the padding that
//   brings the queue to the target, so it starts with that much room.
// - A frame with sound is queued whole and never split, padded or trimmed: a sound plays as the
//   mixer made it. When the device has taken all of a sound that was queued (the queue ran dry
//   while it sounded: the player heard a gap), the target grows by a period, up to a fifth of a
//   second, and the queue gets there at the next silence.
// - A queue more than a quarter of a second above its target means a device that has stopped
//   playing (or a sound that has run for long on a device far slower than the clock): what is
//   queued is dropped, so sound never lags far behind the picture.
//
// Counts are in frames of the device (one sample per channel).
#include <cstddef>
#include <span>

namespace harbour {

class AudioFeed {
  public:
    // `period`: the frames the device takes at a time; `rate`: its frames a second.
    AudioFeed(std::size_t period, int rate);

    struct Step {
        bool clear = false;       // drop what the queue holds, before the rest
        std::size_t silence = 0;  // frames of silence to queue (before the frame's samples)
        bool samples = false;     // queue the frame's samples
    };
    // What to queue for one frame's samples (interleaved stereo), with `queued` frames in the
    // device's queue now.
    Step Next(std::span<const float> frame, std::size_t queued);

    std::size_t Target() const { return target_; }
    // Times the queue ran dry while a sound played.
    int DryRuns() const { return dryRuns_; }

  private:
    std::size_t period_;
    std::size_t target_;
    std::size_t maxTarget_;
    std::size_t backlog_;
    bool sounding_ = false;  // the last frame queued held sound
    int dryRuns_ = 0;
};

}  // namespace harbour
