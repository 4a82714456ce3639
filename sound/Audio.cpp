/*
 * Carries one sound from preparation to silence. Settings are kept on the channel and copied to an
 * engine output, which is taken over or added when the channel first needs its own. Play, Stop and
 * SetVolume only set a target and a start volume; Update moves the volume between them and writes
 * it to the output. Update also carries out a stop and notices the end of a clip, so a channel
 * that is not stepped neither fades nor stops.
 */
#include "sound/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "sound/SoundManager.h"

namespace Velkor::Sound {

namespace {

[[maybe_unused]] const bool kCounterReset = [] {
    engine::Engine::AddRunReset([] { Audio::audioCounter = 0; });
    return true;
}();

// The first disabled output on `object` or below it, among active objects, depth first. The
// manager's shared one-shot output is never taken.
engine::AudioSource* FindDisabledOutput(engine::SceneObject& object,
                                        const engine::AudioSource* shared) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return nullptr;
    for (auto* s : object.GetComponents<engine::AudioSource>())
        if (!s->Enabled() && s != shared) return s;
    for (auto* child : object.GetTransform().Children())
        if (auto* found = FindDisabledOutput(child->Owner(), shared)) return found;
    return nullptr;
}

// A volume that is not a number (or infinite) would never compare equal to where the fade is
// heading, so the fade would never end and a stop would never stop: it counts as silence.
float FiniteVolume(float volume) {
    return std::isfinite(volume) ? volume : 0.0f;
}

}  // namespace

// The number is taken here and never changes: the first channel of a run is 0, the next 1. Callers
// can keep using it after the channel is reused.
Audio::Audio(AudioType audioType, ClipPtr clip, bool loop, bool persist, float volume,
             float fadeInValue, float fadeOutValue, engine::SceneObject* sourceTransform) {
    IsIgnoreDuplicateAudio = true;
    audioID_ = audioCounter++;
    InitAllVariable(audioType, std::move(clip), loop, persist, volume, fadeInValue, fadeOutValue,
                    sourceTransform);
}

// Serves the constructor and reuse by SoundManager::PrepareAudio. The duplicate and basic flags
// are not touched, so they carry over unless the caller sets them.
void Audio::InitAllVariable(AudioType audioType, ClipPtr clip, bool loop, bool persist,
                            float volume, float fadeInValue, float fadeOutValue,
                            engine::SceneObject* sourceTransform) {
    // The values are those of the setters (bounded the same way); they reach the output, if the
    // channel has one, in one pass at the end rather than setter by setter.
    engine::SceneObject* manager = SoundManager::ManagerObject();
    type_ = audioType;
    this->clip = std::move(clip);
    this->sourceTransform = sourceTransform ? sourceTransform : manager;
    this->loop = loop;

    // Both take the requested volume unclamped. Play() goes back to initTargetVolume even after
    // SetVolume has moved targetVolume.
    targetVolume = initTargetVolume = FiniteVolume(volume);
    FadeInSeconds = fadeInValue;
    FadeOutSeconds = fadeOutValue;
    // A reused channel rises from silence again, not from where it was.
    volume_ = 0;
    Persist = persist;
    // -1 means no one-off fade time, so Update picks FadeInSeconds or FadeOutSeconds.
    tempFadeSeconds = -1;
    Pooled = false;

    mute = false;
    priority = 128;
    pitch = 1;
    stereoPan = 0;

    if (sourceTransform && sourceTransform != manager) spatialBlend = 1;

    reverbZoneMix = 1;
    dopplerLevel = 1;
    spread = 0;
    rolloffMode = engine::AudioRolloffMode::Logarithmic;
    min3DDistance = 1;
    max3DDistance = 500;

    isPlaying_ = false;
    paused_ = false;
    activated_ = false;
    // Keeps UpdateAllAudio from moving the channel to the pool before it is played; Play clears
    // it.
    awaitingPlay_ = true;

    if (engine::AudioSource* o = Output()) ApplyPlaybackSettings(*o);
}

// ---------------------------------------------------------------- settings

void Audio::SetClip(ClipPtr value) {
    clip = std::move(value);
    if (auto* o = Output()) o->clip = clip;
}
void Audio::SetLoop(bool value) {
    loop = value;
    if (auto* o = Output()) o->loop = loop;
}
void Audio::SetMute(bool value) {
    mute = value;
    if (auto* o = Output()) o->mute = mute;
}
void Audio::SetPriority(int value) {
    priority = std::clamp(value, 0, 256);
    if (auto* o = Output()) o->priority = priority;
}
void Audio::SetPitch(float value) {
    pitch = std::clamp(value, -3.0f, 3.0f);
    if (auto* o = Output()) o->pitch = pitch;
}
void Audio::SetStereoPan(float value) {
    stereoPan = std::clamp(value, -1.0f, 1.0f);
    if (auto* o = Output()) o->panStereo = stereoPan;
}
void Audio::SetSpatialBlend(float value) {
    spatialBlend = std::clamp(value, 0.0f, 1.0f);
    if (auto* o = Output()) o->spatialBlend = spatialBlend;
}
void Audio::SetReverbZoneMix(float value) {
    reverbZoneMix = std::clamp(value, 0.0f, 1.1f);
    if (auto* o = Output()) o->reverbZoneMix = reverbZoneMix;
}
void Audio::SetDopplerLevel(float value) {
    dopplerLevel = std::clamp(value, 0.0f, 5.0f);
    if (auto* o = Output()) o->dopplerLevel = dopplerLevel;
}
void Audio::SetSpread(float value) {
    spread = std::clamp(value, 0.0f, 360.0f);
    if (auto* o = Output()) o->spread = spread;
}
void Audio::SetRolloffMode(engine::AudioRolloffMode value) {
    rolloffMode = value;
    if (auto* o = Output()) o->rolloffMode = rolloffMode;
}
void Audio::SetMax3DDistance(float value) {
    max3DDistance = std::max(0.01f, value);
    if (auto* o = Output()) o->maxDistance = max3DDistance;
}
void Audio::SetMin3DDistance(float value) {
    min3DDistance = std::max(0.0f, value);
    if (auto* o = Output()) o->minDistance = min3DDistance;
}
// Decides where the next output is looked for; an output the channel already has stays on its
// object.
void Audio::SetSourceTransform(engine::SceneObject* value) {
    sourceTransform = value ? value : SoundManager::ManagerObject();
}

void Audio::Set3DDistances(float min, float max) {
    SetMin3DDistance(min);
    SetMax3DDistance(max);
}

// ---------------------------------------------------------------- playing

void Audio::ApplyPlaybackSettings(engine::AudioSource& o) const {
    o.clip = clip;
    o.loop = loop;
    o.mute = mute;
    o.priority = priority;
    o.pitch = pitch;
    o.panStereo = stereoPan;
    o.spatialBlend = spatialBlend;
    o.reverbZoneMix = reverbZoneMix;
    o.dopplerLevel = dopplerLevel;
    o.spread = spread;
    o.rolloffMode = rolloffMode;
    o.maxDistance = max3DDistance;
    o.minDistance = min3DDistance;
}

// Takes a disabled output under the source object, or adds a new one to that object.
// UpdateAllAudio disables the outputs of finished channels, which is what makes them available
// here.
void Audio::ObtainOutput() {
    engine::SceneObject* source = SourceTransform();
    // The source object may be gone since it was set; the sound then comes from the manager's
    // object.
    if (!source) {
        SetSourceTransform(nullptr);
        source = SourceTransform();
    }
    engine::AudioSource* output = FindDisabledOutput(*source, SoundManager::OneShotOutput());
    if (output) {
        // A finished channel left it behind; that channel must not drive it any more.
        SoundManager::ReleaseOutput(output, this);
        output->SetEnabled(true);
    } else {
        output = &source->AddComponent<engine::AudioSource>();
    }
    audioSource_ = output;
    ApplyPlaybackSettings(*output);
    output->volume = volume_;
}

void Audio::Play() {
    Play(initTargetVolume);
}

void Audio::Play(float volume) {
    if (Pooled && !SoundManager::RestoreAudioFromPool(type_, audioID_)) return;

    if (IsBasicAudio) {
        engine::AudioSource* shared = SoundManager::OneShotOutput();
        audioSource_ = shared;
        if (shared && clip) shared->PlayOneShot(clip, 1.0f);
    } else {
        // The manager's shared one-shot output belongs to basic channels only.
        engine::AudioSource* o = Output();
        // A channel once played as basic still points at the shared output and must get its own
        // here.
        if (!o || o == SoundManager::OneShotOutput()) {
            audioSource_ = nullptr;
            ObtainOutput();
            o = Output();
        }
        o->SetEnabled(true);
        o->Play();
    }

    isPlaying_ = true;
    awaitingPlay_ = false;
    targetVolume = FiniteVolume(volume);
    fadeInterpolater = 0;
    // Starting from the present volume avoids a jump: replayed at 0.4 with a target of 1, the
    // channel climbs from 0.4.
    onFadeStartVolume = volume_;
}

// Only sets the goal; Update stops the output once the volume is 0. From 0.8 with a two-second
// fade, the volume is 0.6 after half a second.
void Audio::Stop() {
    fadeInterpolater = 0;
    onFadeStartVolume = volume_;
    targetVolume = 0;
    stopping_ = true;
}

// A channel that has never played has no output; pausing or resuming it does nothing.
void Audio::Pause() {
    engine::AudioSource* o = Output();
    if (!o) return;
    o->Pause();
    // Keeps the silent channel in its live map, since UpdateAllAudio does not retire paused
    // channels.
    paused_ = true;
}

void Audio::UnPause() {
    engine::AudioSource* o = Output();
    if (!o) return;
    o->UnPause();
    paused_ = false;
}

void Audio::Resume() {
    UnPause();
}

void Audio::SetVolume(float volume) {
    SetVolume(volume, volume > targetVolume ? FadeOutSeconds : FadeInSeconds);
}

void Audio::SetVolume(float volume, float fadeSeconds) {
    SetVolume(volume, fadeSeconds, volume_);
}

// Unlike the volume given to Play, this target is clamped to 0..1. fadeSeconds holds for this fade
// only; -1 falls back to the channel's own fade times.
void Audio::SetVolume(float volume, float fadeSeconds, float startVolume) {
    targetVolume = std::clamp(FiniteVolume(volume), 0.0f, 1.0f);
    fadeInterpolater = 0;
    onFadeStartVolume = FiniteVolume(startVolume);
    tempFadeSeconds = fadeSeconds;
}

void Audio::Update() {
    engine::AudioSource* o = Output();
    if (!o) return;
    activated_ = true;

    if (volume_ != targetVolume) {
        fadeInterpolater += engine::Time::UnscaledDeltaTime();
        float duration;
        if (tempFadeSeconds != -1)
            duration = tempFadeSeconds;
        else
            duration = volume_ > targetVolume ? FadeOutSeconds : FadeInSeconds;
        // A zero (or negative) duration reaches the target on the first step.
        const float t = duration > 0 ? std::clamp(fadeInterpolater / duration, 0.0f, 1.0f) : 1.0f;
        // Linear from the start volume, not from last frame's: 0.2 to 1 over 2 s gives 0.2 + 0.8 ×
        // 0.25 = 0.4 after 0.5 s. A fade to 0 ends on exactly 0, which the stop below tests for.
        volume_ = onFadeStartVolume + (targetVolume - onFadeStartVolume) * t;
    } else if (tempFadeSeconds != -1) {
        // The target is reached, so later fades use the channel's own times.
        tempFadeSeconds = -1;
    }

    float factor = 1;
    switch (type_) {
        case AudioType::Music:
            factor = SoundManager::GlobalMusicVolume;
            break;
        case AudioType::Sound:
            factor = SoundManager::GlobalSoundsVolume;
            break;
        case AudioType::UISound:
            factor = SoundManager::GlobalUISoundsVolume;
            break;
    }
    // volume_ stays free of the factors, so changing a global volume does not disturb a fade: 0.5
    // × 0.8 × 0.5 puts 0.2 on the output.
    o->volume = volume_ * factor * SoundManager::GlobalVolume;

    if (volume_ == 0 && stopping_) {
        o->Stop();
        stopping_ = false;
        isPlaying_ = false;
        paused_ = false;
    }

    // A clip that runs out ends without Stop, so the output has the last word; UpdateAllAudio
    // reads the result in the same frame.
    if (o->IsPlaying() != isPlaying_) isPlaying_ = o->IsPlaying();
}

}  // namespace Velkor::Sound
