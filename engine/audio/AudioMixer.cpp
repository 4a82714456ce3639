/*
 * Mixes the playing sources into interleaved stereo floats, or only moves their voices on when
 * there is no buffer to fill. MixFrame and AdvanceFrame turn a frame's duration into a whole
 * number of output frames and pass it to Render, which picks the listener, works out each source's
 * left and right gain and runs its voices. Sources, listeners and the leftover fraction of a frame
 * live in one shared state. Add enters a source there, Render drops it once it has no voices left,
 * and Reset empties everything.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

namespace {

struct MixerState {
    std::vector<Ref<AudioSource>> sources;  // in the order they started playing
    std::vector<Ref<AudioListener>> listeners;
    double carry = 0.0;  // output frames owed to (or ahead of) real time
};

MixerState& State() {
    static MixerState state;
    return state;
}

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

struct Placement {
    bool positional = false;
    Vector3 position;
    Vector3 right = Vector3::Right();
};

// Drops refs to listeners that are gone, then takes the first active one in list order. With none,
// `positional` stays false and SourceGains ignores distance and direction.
Placement ListenerPlacement(MixerState& st) {
    Placement p;
    auto& ls = st.listeners;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [](const Ref<AudioListener>& l) { return !l; }),
             ls.end());
    for (auto& ref : ls) {
        AudioListener* l = ref.Get();
        if (!l->IsActiveAndEnabled()) continue;
        p.positional = true;
        p.position = l->GetTransform().Position();
        p.right = l->GetTransform().Right();
        break;
    }
    return p;
}

// Distance attenuation, 1 at or inside the minimum distance.
float Rolloff(const AudioSource& s, float distance) {
    const float minD = std::max(0.0f, Finite(s.minDistance, 1.0f));
    const float maxD = std::max(minD, Finite(s.maxDistance, 500.0f));
    if (distance <= minD) return 1.0f;
    // Beyond maxD the level holds instead of falling to zero: with 1 and 500, distance 4 gives
    // 0.25 and anything past 500 gives 0.002.
    if (s.rolloffMode == AudioRolloffMode::Logarithmic) return minD / std::min(distance, maxD);
    // Equal limits leave no range to fade over, and the division below would be by zero.
    if (maxD <= minD) return 0.0f;
    return std::clamp(1.0f - (distance - minD) / (maxD - minD), 0.0f, 1.0f);
}

void SourceGains(const AudioSource& s, const Placement& listener, float& left, float& right) {
    const float volume = s.mute ? 0.0f : std::clamp(Finite(s.volume, 0.0f), 0.0f, 1.0f);
    float pan = std::clamp(Finite(s.panStereo, 0.0f), -1.0f, 1.0f);
    const float blend = std::clamp(Finite(s.spatialBlend, 0.0f), 0.0f, 1.0f);
    float gain = volume;
    if (blend > 0.0f && listener.positional) {
        const Vector3 offset = s.GetTransform().Position() - listener.position;
        const float distance = offset.Magnitude();
        const float pan3d =
            distance > 1e-4f
                ? std::clamp(Vector3::Dot(offset / distance, listener.right), -1.0f, 1.0f)
                : 0.0f;
        // The blend mixes the flat level with the attenuated one: volume 1, blend 0.5 and a
        // rolloff of 0.25 give 0.625.
        gain = volume * (1.0f - blend + blend * Rolloff(s, distance));
        pan = pan * (1.0f - blend) + pan3d * blend;
    }
    // Balance law: the centre is at full level on both sides, panning attenuates the far side.
    left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

// Clip frames to move per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz output steps by
// 0.5. A negative pitch gives a negative step.
double Step(const AudioVoice& v, float pitch, int outputRate) {
    return static_cast<double>(pitch) * v.clip->sampleRate / outputRate;
}

[[maybe_unused]] const bool kRegistered = [] {
    Engine::AddRunReset(&AudioMixer::Reset);
    return true;
}();

}  // namespace

void AudioMixer::Render(float* out, std::size_t frames, int sampleRate) {
    if (out) std::fill(out, out + 2 * frames, 0.0f);
    MixerState& st = State();
    if (st.sources.empty() || frames == 0 || sampleRate <= 0) return;
    const Placement listener = ListenerPlacement(st);

    // Compacts the list in place while walking it; `kept` never passes `k`, so no unread entry is
    // overwritten and the playing order is kept.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < st.sources.size(); ++k) {
        AudioSource* s = st.sources[k].Get();
        if (!s) continue;
        if (s->HasVoices() && s->IsActiveAndEnabled() && !s->paused_) {
            float left = 0, right = 0;
            SourceGains(*s, listener, left, right);
            const float pitch = std::clamp(Finite(s->pitch, 1.0f), -3.0f, 3.0f);
            // Without a buffer the voices move on as they would have sounded.
            auto play = [&](AudioVoice& v, bool loop, float l, float r) {
                const double step = Step(v, pitch, sampleRate);
                if (out)
                    MixVoice(v, step, loop, l, r, out, frames);
                else
                    AdvanceVoice(v, step, loop, l, r, frames);
            };
            if (s->main_.active) play(s->main_, s->loop, left, right);
            for (AudioVoice& v : s->oneShots_) {
                const float scale = std::max(0.0f, Finite(v.volumeScale, 0.0f));
                play(v, false, left * scale, right * scale);
            }
            auto& shots = s->oneShots_;
            shots.erase(std::remove_if(shots.begin(), shots.end(),
                                       [](const AudioVoice& v) { return !v.active; }),
                        shots.end());
        }
        // Paused or inactive sources still have voices and so keep their place. Clearing the flag
        // lets Add enter this source again later.
        if (!s->HasVoices()) {
            s->registered_ = false;
            continue;
        }
        st.sources[kept++] = st.sources[k];
    }
    st.sources.resize(kept);

    // Voices are summed without a limit, so the clamp has to wait until every source is in.
    if (out)
        for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

namespace {

// This frame's share of real time in output frames, carrying the remainder.
std::size_t FrameShare(float frameSeconds, int sampleRate) {
    if (sampleRate <= 0) return 0;
    MixerState& st = State();
    const double exact = static_cast<double>(frameSeconds) * sampleRate + st.carry;
    // Rounding to nearest lets the carry go negative: 801.6 frames owed gives 802 and carries
    // -0.4, so the next 801.6 becomes 801.2, giving 801 and carrying 0.2.
    const long long frames = std::max(0LL, std::llround(exact));
    st.carry = exact - static_cast<double>(frames);
    return static_cast<std::size_t>(frames);
}

}  // namespace

void AudioMixer::MixFrame(std::vector<float>& out, float frameSeconds, int sampleRate) {
    out.clear();
    const std::size_t frames = FrameShare(frameSeconds, sampleRate);
    if (frames == 0) return;
    out.resize(2 * frames);
    Render(out.data(), frames, sampleRate);
}

// Draws on the same carry as MixFrame, so a frame should go through one or the other; using both
// would advance the voices twice.
void AudioMixer::AdvanceFrame(float frameSeconds, int sampleRate) {
    const std::size_t frames = FrameShare(frameSeconds, sampleRate);
    if (frames > 0) Render(nullptr, frames, sampleRate);
}

std::size_t AudioMixer::SourceCount() {
    std::size_t n = 0;
    for (auto& ref : State().sources)
        if (ref) ++n;
    return n;
}

// Counts voices on inactive sources too; only paused ones are left out.
std::size_t AudioMixer::VoiceCount() {
    std::size_t n = 0;
    for (auto& ref : State().sources) {
        AudioSource* s = ref.Get();
        if (!s || s->paused_) continue;
        n += (s->main_.active ? 1 : 0) + s->oneShots_.size();
    }
    return n;
}

void AudioMixer::Reset() {
    MixerState& st = State();
    // A source that outlives the reset must lose its flag, or Add would return early and it would
    // never be mixed again.
    for (auto& ref : st.sources)
        if (AudioSource* s = ref.Get()) s->registered_ = false;
    st.sources.clear();
    st.listeners.clear();
    st.carry = 0.0;
}

void AudioMixer::Add(AudioSource& source) {
    if (source.registered_) return;
    source.registered_ = true;
    State().sources.emplace_back(source);
}

void AudioMixer::AddListener(AudioListener& listener) {
    auto& ls = State().listeners;
    // A listener added again keeps its earlier place, which decides who is heard first in
    // ListenerPlacement.
    for (auto& ref : ls)
        if (ref.Get() == &listener) return;
    ls.emplace_back(listener);
}

}  // namespace engine
