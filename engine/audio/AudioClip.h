#pragma once
// AudioClip: decoded sound, as 32-bit float samples interleaved by channel, at its own rate.
// Loaded as an asset ("Sounds/Coin" reads content/Sounds/Coin.wav); the mixer resamples it to the
// output rate. Clips are immutable once decoded: voices share them while they play.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;            // the asset path it came from
    int channels = 1;            // 1 or 2
    int sampleRate = 48000;      // frames per second
    std::vector<float> samples;  // interleaved, -1 to 1

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

// Longest clip the decoder accepts, in frames (about six hours at 48 kHz); the mixer's fixed-point
// play position relies on it.
inline constexpr std::size_t kMaxClipFrames = std::size_t{1} << 30;

// Decodes a RIFF/WAVE file of 16-bit PCM, mono or stereo, at a rate from 8000 to 192000 Hz.
// Anything else, and any truncated or malformed file, raises FormatException with a message that
// begins with `fileName` and says what is wrong. The clip's name is `clipName`.
std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, std::string_view fileName,
                                     std::string clipName = {});

}  // namespace engine
