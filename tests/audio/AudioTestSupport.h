#pragma once
// Helpers for the audio suites: clips made in code, WAV files made byte by byte, and readings of
// the mixed audio that the headless platform keeps.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/audio/AudioClip.h"

namespace audiotest {

// A mono clip of `frames` frames all at `value`.
inline std::shared_ptr<engine::AudioClip> Constant(float value, std::size_t frames,
                                                   int rate = 48000) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = "Constant";
    c->sampleRate = rate;
    c->samples.assign(frames, value);
    return c;
}

// A mono clip whose frame i holds i / frames: the value read tells where playback is.
inline std::shared_ptr<engine::AudioClip> Ramp(std::size_t frames, int rate = 48000) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = "Ramp";
    c->sampleRate = rate;
    c->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        c->samples[i] = static_cast<float>(i) / static_cast<float>(frames);
    return c;
}

struct Frame {
    float left, right;
};

// Interleaved stereo frame `i` of what has been submitted so far.
inline Frame At(const engine::HeadlessPlatform& p, std::size_t i) {
    return {p.Audio()[2 * i], p.Audio()[2 * i + 1]};
}
inline Frame Last(const engine::HeadlessPlatform& p) {
    return At(p, p.AudioFrames() - 1);
}

// Largest absolute sample over frames [from, to) on both sides.
inline float Peak(const engine::HeadlessPlatform& p, std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t i = 2 * from; i < 2 * to && i < p.Audio().size(); ++i)
        m = std::max(m, std::fabs(p.Audio()[i]));
    return m;
}

// A run on a headless platform with its own sample rate and frame time.
class RateRun {
  public:
    RateRun(int rate, float frameTime) {
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  ("harbour-audio-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(folder_);
        engine::HeadlessSettings hs;
        hs.storageFolder = folder_;
        hs.audioSampleRate = rate;
        hs.frameTime = frameTime;
        engine::RunSettings rs;
        rs.platform = std::make_shared<engine::HeadlessPlatform>(hs);
        engine::Engine::Start(rs);
    }
    ~RateRun() {
        engine::Engine::Stop();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    engine::HeadlessPlatform& Platform() { return *engine::Engine::Headless(); }
    void Step(int frames = 1) { engine::Engine::Steps(frames); }

  private:
    std::filesystem::path folder_;
};

// ---------------------------------------------------------------- WAV files byte by byte

inline void Put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    Put32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s.push_back('\0');
    return s;
}
inline std::string Fmt(int format, int channels, std::uint32_t rate, int bits,
                       int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    std::string b;
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * blockAlign);
    Put16(b, blockAlign);
    Put16(b, bits);
    return b;
}
inline std::string Pcm16(const std::vector<std::int16_t>& samples) {
    std::string b;
    for (auto s : samples) Put16(b, static_cast<std::uint16_t>(s));
    return b;
}
inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    Put32(s, static_cast<std::uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}
// A well-formed mono or stereo 16-bit file.
inline std::string Wav(const std::vector<std::int16_t>& samples, int channels = 1,
                       std::uint32_t rate = 22050) {
    return Riff(Chunk("fmt ", Fmt(1, channels, rate, 16)) + Chunk("data", Pcm16(samples)));
}

}  // namespace audiotest
