#pragma once
// Audio: one channel of the sound manager (music, sound effect or UI sound) playing one clip on an
// audio source, with its volume, looping and fades.
//
// The channel is a plain object owned by the SoundManager; its output is an engine AudioSource on
// a scene object (the manager's own, or the source object the channel was made for), found or
// added the first time the channel plays. The channel volume moves linearly towards its target
// over a fade measured in real time (a slowed or paused game clock does not slow a fade); every
// frame the output's volume is set to channel volume × category factor × GlobalVolume.
#include <cstdint>
#include <memory>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Velkor::Sound {

class Audio {
  public:
    enum class AudioType : std::int32_t { Music = 0, Sound = 1, UISound = 2 };
    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // sourceTransform: the object to play from; null means the manager's own object (not
    // positional). volume is the target the channel fades to when played (not clamped).
    Audio(AudioType audioType, ClipPtr clip, bool loop, bool persist, float volume,
          float fadeInValue, float fadeOutValue, engine::SceneObject* sourceTransform);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Resets the channel for a new use; it keeps its number and its output.
    void InitAllVariable(AudioType audioType, ClipPtr clip, bool loop, bool persist, float volume,
                         float fadeInValue, float fadeOutValue,
                         engine::SceneObject* sourceTransform);

    // ---- state
    bool IsIgnoreDuplicateAudio = true;  // a later request for the same clip reuses this channel
    bool IsBasicAudio = false;           // Play fires the clip on the manager's one-shot output
    int AudioID() const { return audioID_; }
    AudioType Type() const { return type_; }
    bool IsPlaying() const { return isPlaying_; }
    bool Paused() const { return paused_; }
    bool Stopping() const { return stopping_; }
    bool Activated() const { return activated_; }
    bool Pooled = false;
    float Volume() const { return volume_; }
    // The output the channel plays through; null until it first plays, or once destroyed.
    engine::AudioSource* Output() const { return audioSource_.Get(); }
    bool Persist = false;
    float FadeInSeconds = 0;
    float FadeOutSeconds = 0;

    // The next channel number; numbers are never reused within a run.
    static inline int audioCounter = 0;

    // ---- playback settings: stored (bounded as noted) and applied to the output at once
    ClipPtr Clip() const { return clip; }
    void SetClip(ClipPtr value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    bool Mute() const { return mute; }
    void SetMute(bool value);
    int Priority() const { return priority; }
    void SetPriority(int value);  // 0..256
    float Pitch() const { return pitch; }
    void SetPitch(float value);  // -3..3
    float StereoPan() const { return stereoPan; }
    void SetStereoPan(float value);  // -1..1
    float SpatialBlend() const { return spatialBlend; }
    void SetSpatialBlend(float value);  // 0..1
    float ReverbZoneMix() const { return reverbZoneMix; }
    void SetReverbZoneMix(float value);  // 0..1.1
    float DopplerLevel() const { return dopplerLevel; }
    void SetDopplerLevel(float value);  // 0..5
    float Spread() const { return spread; }
    void SetSpread(float value);  // 0..360
    engine::AudioRolloffMode RolloffMode() const { return rolloffMode; }
    void SetRolloffMode(engine::AudioRolloffMode value);
    float Max3DDistance() const { return max3DDistance; }
    void SetMax3DDistance(float value);  // at least 0.01
    float Min3DDistance() const { return min3DDistance; }
    void SetMin3DDistance(float value);  // at least 0
    // The object the output lives on; never null once set (null stores the manager's object).
    engine::SceneObject* SourceTransform() const { return sourceTransform.Get(); }
    void SetSourceTransform(engine::SceneObject* value);

    // ---- fade state, for code that inspects a channel
    float TargetVolume() const { return targetVolume; }
    float InitTargetVolume() const { return initTargetVolume; }
    float TempFadeSeconds() const { return tempFadeSeconds; }
    float FadeInterpolater() const { return fadeInterpolater; }  // seconds into the current fade
    float OnFadeStartVolume() const { return onFadeStartVolume; }

    // ---- operations
    void Play();  // at the volume given at initialisation
    void Play(float volume);
    void Stop();  // fades out, then stops the output
    void Pause();
    void UnPause();
    void Resume();
    void SetVolume(float volume);
    void SetVolume(float volume, float fadeSeconds);
    void SetVolume(float volume, float fadeSeconds, float startVolume);
    void Set3DDistances(float min, float max);
    // The per-frame step; the manager calls it once per frame for every live channel.
    void Update();

    // Reinitialised or made but not played since: the manager leaves such a channel live.
    bool AwaitingPlay() const { return awaitingPlay_; }

  private:
    friend class SoundManager;
    void ObtainOutput();
    // Every stored setting but the volume, which Update sets each frame.
    void ApplyPlaybackSettings(engine::AudioSource& output) const;

    int audioID_ = 0;
    AudioType type_ = AudioType::Music;
    bool isPlaying_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    bool activated_ = false;
    float volume_ = 0;
    engine::Ref<engine::AudioSource> audioSource_;

    ClipPtr clip;
    bool loop = false;
    bool mute = false;
    int priority = 128;
    float pitch = 1;
    float stereoPan = 0;
    float spatialBlend = 0;
    float reverbZoneMix = 1;
    float dopplerLevel = 1;
    float spread = 0;
    engine::AudioRolloffMode rolloffMode = engine::AudioRolloffMode::Logarithmic;
    float max3DDistance = 500;
    float min3DDistance = 1;
    float targetVolume = 0;
    float initTargetVolume = 0;
    float tempFadeSeconds = -1;
    float fadeInterpolater = 0;
    float onFadeStartVolume = 0;
    engine::Ref<engine::SceneObject> sourceTransform;
    bool awaitingPlay_ = true;
};

}  // namespace Velkor::Sound
