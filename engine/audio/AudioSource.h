#pragma once
// AudioSource: a component that plays clips into the engine's mixer. It has one main voice
// (Play: the source's own clip, looping if asked, restarted by each Play) and any number of
// one-shot voices (PlayOneShot: a clip fired once, overlapping whatever else the source plays).
// All its voices share the source's volume, pitch, pan and position; Pause holds all of them
// where they are and UnPause goes on from there; Stop ends all of them.
//
// A source plays only while it is enabled on an active object: disabling it (or its object)
// stops it, as a device would. The settings below are plain fields so that scene and prefab
// content can set them by name; the mixer reads and bounds them each time it renders:
// volume 0..1, pitch -3..3 (negative plays backwards), pan -1..1, spatial blend 0..1.
//
// Positional sound (spatialBlend above 0) is heard from the first enabled AudioListener on an
// active object; with no listener the source is heard as if it stood at the listener.
// `priority`, `reverbZoneMix`, `dopplerLevel` and `spread` are kept for content and for code that
// reads them back; this mixer has no voice limit, reverb zones, doppler or spread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

// How positional sound fades with distance from the listener. This mixer has no curve editor,
// so Custom falls off like Linear.
enum class AudioRolloffMode : std::int32_t { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Component {
  public:
    // ---- settings
    std::shared_ptr<AudioClip> clip;  // what Play plays
    float volume = 1.0f;
    float pitch = 1.0f;
    float panStereo = 0.0f;
    float spatialBlend = 0.0f;   // 0: heard the same everywhere; 1: fully positional
    float minDistance = 1.0f;    // world units within which positional sound is at full volume
    float maxDistance = 500.0f;  // world units beyond which it fades no further (silent for Linear)
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    bool loop = false;
    bool mute = false;         // silent, but keeps playing and advancing
    bool playOnAwake = false;  // Play when the component starts
    int priority = 128;
    float reverbZoneMix = 1.0f;
    float dopplerLevel = 1.0f;
    float spread = 0.0f;

    // Starts `clip` from its beginning (its end, for a negative pitch) and lifts a pause.
    // Does nothing without a clip; logs a warning on a disabled source.
    void Play();
    // Fires `oneShot` once at volume × volumeScale, over whatever the source already plays.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();

    // Some voice is sounding: false while paused, after Stop, and once every clip has ended.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_ && HasVoices(); }
    // Seconds into the main voice's clip; 0 when it is not playing.
    float PlaybackTime() const;
    std::size_t OneShotCount() const { return oneShots_.size(); }

    void OnStart() override;
    void OnDisable() override;

    // Most one-shots one source holds at once; a further one replaces the oldest.
    static constexpr std::size_t kMaxOneShots = 32;

  private:
    friend class AudioMixer;
    bool HasVoices() const { return main_.active || !oneShots_.empty(); }
    bool CanPlay(const char* operation);

    AudioVoice main_;
    std::vector<AudioVoice> oneShots_;
    bool paused_ = false;
    bool registered_ = false;  // in the mixer's list of sources to render
};

}  // namespace engine
