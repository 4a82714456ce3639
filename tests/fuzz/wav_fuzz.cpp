// The WAV decoder: any bytes as a clip file.
#include <exception>

#include "FuzzSupport.h"
#include "engine/Errors.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto clip = engine::DecodeWav(fuzz::Text(data, size), "fuzz.wav", "fuzz");
        (void)clip;
    } catch (const engine::FormatException&) {
    }
    return 0;
}
