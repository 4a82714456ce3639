#pragma once
// AudioVoice: one clip being played, and the mixer's inner loop that renders it.
//
// Design note: the play position is a signed 32.32 fixed-point frame index, so a voice advances
// by exact integer steps (no drift over long loops) and the inner loop needs no float-to-int
// conversion per sample. The step is clip frames per output frame (pitch × clip rate / output
// rate); samples between frames are interpolated linearly. Gains move linearly across a block
// from the last ones applied to the new ones at its last frame, so per-frame volume changes (fades)
// do not click.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    std::int64_t position = 0;         // clip frames, 32.32 fixed point
    float volumeScale = 1.0f;          // one-shots: the scale they were fired with
    float gainL = 0.0f, gainR = 0.0f;  // gains of the last block rendered (ramp start)
    bool fresh = true;                 // no block rendered yet: start at the target gains
    bool active = false;

    // Starts `c` at its first frame (its last, when the voice will play backwards).
    void Start(std::shared_ptr<const AudioClip> c, bool backwards);
    double Seconds() const;
};

inline constexpr std::int64_t kAudioFixedOne = std::int64_t{1} << 32;

// Adds `frames` frames of the voice into `out` (interleaved stereo), advancing it by `step` clip
// frames per output frame and moving its gains to (gainL, gainR). A non-looping voice that runs
// off either end of its clip stops there: it becomes inactive and the rest of the block is left
// as it was. Returns whether the voice is still active.
bool MixVoice(AudioVoice& voice, double step, bool loop, float gainL, float gainR, float* out,
              std::size_t frames);
// The same as MixVoice for everything it leaves in the voice (position, gains, whether it is
// still active), without rendering a sample: for frames whose sound nobody hears.
bool AdvanceVoice(AudioVoice& voice, double step, bool loop, float gainL, float gainR,
                  std::size_t frames);

}  // namespace engine
