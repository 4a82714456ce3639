#pragma once
// Audio: one channel of the sound manager (music, sound effect or UI sound) playing one clip on an
// audio source, with its volume, looping and fades.
#include <cstdint>

namespace Velkor::Sound {

class Audio {
public:
    enum class AudioType : std::int32_t { Music = 0, Sound = 1, UISound = 2 };
};

}  // namespace Velkor::Sound
