/*
 * Starts, holds and ends the voices that the mixer renders. Play and PlayOneShot set up a voice,
 * then add the source to the mixer's list; from there Render advances the voices and removes
 * finished one-shots. Nothing here takes a source off that list: Stop only ends the voices, and
 * the next Render drops the source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/Logger.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

bool AudioSource::CanPlay(const char* operation) {
    if (IsActiveAndEnabled()) return true;
    Logger::Warning(std::string("AudioSource: cannot ") + operation +
                        " on a disabled audio source (enable it and its object first)",
                    Owner().Name());
    return false;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!CanPlay("Play")) return;
    // Direction comes from the pitch's sign at this moment and sets just the starting end; the
    // mixer reads pitch anew for each block.
    main_.Start(clip, pitch < 0.0f);
    paused_ = false;
    AudioMixer::Add(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Logger::Warning("AudioSource: PlayOneShot was called without a clip", Owner().Name());
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // One-shots are appended, so the front is the oldest; the 33rd shot pushes it out.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    AudioVoice& v = oneShots_.emplace_back();
    v.Start(std::move(oneShot), pitch < 0.0f);
    v.volumeScale = volumeScale;
    AudioMixer::Add(*this);
}

void AudioSource::Pause() {
    // Ignored without voices; otherwise the flag would linger and hold back a later one-shot,
    // which does not lift a pause.
    if (HasVoices()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::Stop() {
    main_.active = false;
    main_.position = 0;
    oneShots_.clear();
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    return HasVoices() && !paused_;
}

float AudioSource::PlaybackTime() const {
    // A voice that ran out keeps its final position, so the active flag decides.
    return main_.active ? static_cast<float>(main_.Seconds()) : 0.0f;
}

void AudioSource::OnStart() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

HARBOUR_ENUM(AudioRolloffMode, {"Logarithmic", AudioRolloffMode::Logarithmic},
             {"Linear", AudioRolloffMode::Linear}, {"Custom", AudioRolloffMode::Custom});

HARBOUR_COMPONENT(AudioSource) {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("pitch", &AudioSource::pitch);
    r.Field("panStereo", &AudioSource::panStereo);
    r.Field("spatialBlend", &AudioSource::spatialBlend);
    r.Field("minDistance", &AudioSource::minDistance);
    r.Field("maxDistance", &AudioSource::maxDistance);
    r.Field("rolloffMode", &AudioSource::rolloffMode);
    r.Field("loop", &AudioSource::loop);
    r.Field("mute", &AudioSource::mute);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("priority", &AudioSource::priority);
    r.Field("reverbZoneMix", &AudioSource::reverbZoneMix);
    r.Field("dopplerLevel", &AudioSource::dopplerLevel);
    r.Field("spread", &AudioSource::spread);
}

}  // namespace engine
