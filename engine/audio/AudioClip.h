#pragma once
// AudioClip: decoded sound, as 32-bit float samples interleaved by channel, at its own rate.
// Loaded as an asset ("Sounds/Coin"); the mixer resamples it to the output rate.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;         // the asset path it came from
    int channels = 1;         // 1 or 2
    int sampleRate = 48000;   // frames per second
    std::vector<float> samples;  // interleaved, -1 to 1

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float Length() const { return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f; }
};

}  // namespace engine
