#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioVoice::Start(std::shared_ptr<const AudioClip> c, bool backwards) {
    clip = std::move(c);
    const auto n = clip ? static_cast<std::int64_t>(clip->Frames()) : 0;
    position = backwards && n > 0 ? (n - 1) * kAudioFixedOne : 0;
    fresh = true;
    active = clip != nullptr;
}

double AudioVoice::Seconds() const {
    if (!clip || clip->sampleRate <= 0) return 0.0;
    return static_cast<double>(position) / static_cast<double>(kAudioFixedOne) / clip->sampleRate;
}

namespace {

constexpr float kFracScale = 1.0f / 4294967296.0f;

// Ramp: the gains change across this block; without it (the usual case) they are constant and
// the inner loop does less work per frame.
template <int Channels, bool Ramp>
bool Mix(AudioVoice& v, std::int64_t step, bool loop, float gainL, float gainR, float* out,
         std::size_t frames) {
    const AudioClip& clip = *v.clip;
    const float* s = clip.samples.data();
    const auto n = static_cast<std::int64_t>(clip.Frames());
    if (n == 0) {
        v.active = false;
        return false;
    }
    const std::int64_t end = n * kAudioFixedOne;
    // Positions below `safe` have a next frame to interpolate towards without any check.
    const std::int64_t safe = (n - 1) * kAudioFixedOne;

    const float l0 = v.fresh ? gainL : v.gainL;
    const float r0 = v.fresh ? gainR : v.gainR;
    const float inv = frames > 0 ? 1.0f / static_cast<float>(frames) : 0.0f;
    const float dl = (gainL - l0) * inv;
    const float dr = (gainR - r0) * inv;
    v.gainL = gainL;
    v.gainR = gainR;
    v.fresh = false;

    // Gains land on the new ones at the block's last frame. (Blocks are far below 2^31 frames;
    // the int conversion is one instruction where a 64-bit unsigned one is a branchy sequence.)
    auto frame = [&](std::size_t i, std::int64_t idx, std::int64_t next, float frac) {
        float gl = gainL, gr = gainR;
        if constexpr (Ramp) {
            const float k = static_cast<float>(static_cast<std::int32_t>(i + 1));
            gl = l0 + dl * k;
            gr = r0 + dr * k;
        }
        if constexpr (Channels == 1) {
            const float a = s[idx];
            const float x = a + (s[next] - a) * frac;
            out[2 * i] += x * gl;
            out[2 * i + 1] += x * gr;
        } else {
            const float al = s[2 * idx], ar = s[2 * idx + 1];
            out[2 * i] += (al + (s[2 * next] - al) * frac) * gl;
            out[2 * i + 1] += (ar + (s[2 * next + 1] - ar) * frac) * gr;
        }
    };

    std::int64_t pos = v.position;
    std::size_t i = 0;
    while (i < frames) {
        if (pos < 0 || pos >= end) {
            if (!loop) {
                v.position = std::clamp<std::int64_t>(pos, 0, end);
                v.active = false;
                return false;
            }
            pos %= end;
            if (pos < 0) pos += end;
        }
        // Frames that stay inside [0, safe): the fast run without bounds checks.
        std::size_t run = 0;
        if (pos < safe) {
            if (step > 0)
                run = static_cast<std::size_t>((safe - 1 - pos) / step + 1);
            else if (step < 0)
                run = static_cast<std::size_t>(pos / -step + 1);
            else
                run = frames - i;
            run = std::min(run, frames - i);
        }
        if (run > 0) {
            for (std::size_t k = 0; k < run; ++k, ++i, pos += step) {
                const std::int64_t idx = pos >> 32;
                frame(i, idx, idx + 1,
                      static_cast<float>(static_cast<std::uint32_t>(pos)) * kFracScale);
            }
        } else {
            // The last frame of the clip: interpolate towards the start when looping.
            const std::int64_t idx = pos >> 32;
            frame(i, idx, loop ? 0 : idx,
                  static_cast<float>(static_cast<std::uint32_t>(pos)) * kFracScale);
            ++i;
            pos += step;
        }
    }
    v.position = pos;
    // A non-looping voice that has just run out ends now rather than on the next block.
    if (!loop && (pos < 0 || pos >= end)) {
        v.position = std::clamp<std::int64_t>(pos, 0, end);
        v.active = false;
        return false;
    }
    return true;
}

std::int64_t FixedStep(double step) {
    if (!std::isfinite(step)) step = 0.0;
    return static_cast<std::int64_t>(std::llround(step * static_cast<double>(kAudioFixedOne)));
}

}  // namespace

bool MixVoice(AudioVoice& voice, double step, bool loop, float gainL, float gainR, float* out,
              std::size_t frames) {
    if (!voice.active || !voice.clip) {
        voice.active = false;
        return false;
    }
    const std::int64_t fixedStep = FixedStep(step);
    const bool ramp = !voice.fresh && (voice.gainL != gainL || voice.gainR != gainR);
    if (voice.clip->channels == 2)
        return ramp ? Mix<2, true>(voice, fixedStep, loop, gainL, gainR, out, frames)
                    : Mix<2, false>(voice, fixedStep, loop, gainL, gainR, out, frames);
    return ramp ? Mix<1, true>(voice, fixedStep, loop, gainL, gainR, out, frames)
                : Mix<1, false>(voice, fixedStep, loop, gainL, gainR, out, frames);
}

bool AdvanceVoice(AudioVoice& voice, double step, bool loop, float gainL, float gainR,
                  std::size_t frames) {
    if (!voice.active || !voice.clip) {
        voice.active = false;
        return false;
    }
    const auto n = static_cast<std::int64_t>(voice.clip->Frames());
    if (n == 0) {
        voice.active = false;
        return false;
    }
    voice.gainL = gainL;
    voice.gainR = gainR;
    voice.fresh = false;
    const std::int64_t s = FixedStep(step);
    const std::int64_t end = n * kAudioFixedOne;
    const auto out = [&](std::int64_t p) { return p < 0 || p >= end; };
    // Mix checks the position before each frame. Without a loop the voice stops at the first
    // frame that finds it outside the clip; the positions move one way, so that is the case
    // exactly when the start or the position after the last frame is outside, and it stops at
    // the clip's end on that side.
    const auto k = static_cast<std::int64_t>(frames);
    if (!loop) {
        const std::int64_t last = out(voice.position) ? voice.position : voice.position + k * s;
        if (out(last)) {
            voice.position = std::clamp<std::int64_t>(last, 0, end);
            voice.active = false;
            return false;
        }
        voice.position = last;
        return true;
    }
    // Looping, the position before each frame is wrapped into the clip, so before frame i it is
    // (start + i * step) modulo the clip's length; the last frame then adds one step unwrapped.
    if (k == 0) return true;
    std::int64_t before = (voice.position + (k - 1) * s) % end;
    if (before < 0) before += end;
    voice.position = before + s;
    return true;
}

}  // namespace engine
