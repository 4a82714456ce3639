#pragma once
// AudioMixer: the engine's one software mixer. Every frame, in the present phase, the frame loop
// asks it to render every playing AudioSource into one float stereo buffer at the platform's rate,
// and hands that buffer to the platform with the frame (the headless platform keeps it for tests;
// the desktop sends it to the device).
//
// Design note: MixFrame renders round(unscaled frame time × rate) frames and carries the
// fractional remainder, so over any run the audio written matches real time to within half a
// frame. Sources join the mixer's list when they start playing and leave it when nothing of
// theirs sounds any more (or they are destroyed), so the cost of a frame follows the number of
// playing voices, not the number of sources in the scene. The list and the remainder are run
// state and are reset with each run.
#include <cstddef>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

class AudioMixer {
  public:
    // Renders `frames` frames of every playing source into `out` (interleaved stereo, overwritten)
    // at `sampleRate`, advancing the voices. Samples are limited to -1..1. With `out` null the
    // voices only advance, exactly as far and to the same state as rendering would take them.
    static void Render(float* out, std::size_t frames, int sampleRate);

    // Renders this frame's share of real time at `sampleRate` into `out` (resized to it; empty
    // when the share rounds to no frame).
    static void MixFrame(std::vector<float>& out, float frameSeconds, int sampleRate);
    // The same share of real time, the voices moved on as MixFrame would move them, nothing
    // rendered: the frame of a platform that does not want its sound.
    static void AdvanceFrame(float frameSeconds, int sampleRate);

    // Sources being rendered (those with a voice that sounds or is paused).
    static std::size_t SourceCount();
    // Voices that sound (not paused) on those sources.
    static std::size_t VoiceCount();

    static void Reset();

  private:
    friend class AudioSource;
    friend class AudioListener;
    static void Add(AudioSource& source);
    static void AddListener(AudioListener& listener);
};

}  // namespace engine
