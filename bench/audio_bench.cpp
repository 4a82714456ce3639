// Audio costs.
//
// BM_MixOneSecond/N: the mixer rendering one second of output (48 kHz stereo, in the 800-frame
// blocks of a 60 fps frame) with N looping voices playing the game's own 22 kHz clips, so every
// voice resamples. "pct_of_core" is wall time per output second as a percentage: the share of
// one core that mixing takes. The peer is real time itself.
//
// BM_PlayCue*: SoundManager::PlaySound for a cue from the catalogue, with the catalogue cached
// and the cue's channel already made: once reusing the live channel, once as a pool round trip
// (take the channel back from the pool and play it, then stop its output and run the manager's
// frame step, which pools it again). The peer is BM_AudioSourcePlay, the engine's own
// AudioSource::Play, which every cue ends in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "sound/SoundManager.h"

namespace {

using Velkor::Sound::SoundManager;

const char* const kClips[] = {"Coin",      "Firework",  "Win",  "Lose",   "Collision",
                              "BoatMove1", "BoatMove2", "Horn", "Engine", "Music"};

void BM_MixOneSecond(benchmark::State& state) {
    engine::HeadlessRun run;
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
        auto& s = engine::SceneObject::Create("Voice").AddComponent<engine::AudioSource>();
        s.clip = engine::Assets::Load<engine::AudioClip>(std::string("Sounds/") + kClips[i % 10]);
        s.loop = true;
        s.volume = 0.5f;
        s.pitch = 0.9f + 0.01f * static_cast<float>(i % 20);
        s.panStereo = static_cast<float>(i % 3) - 1.0f;
        s.Play();
    }
    constexpr int kRate = 48000, kBlock = 800;
    std::vector<float> block(2 * kBlock);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int b = 0; b < kRate / kBlock; ++b)
            engine::AudioMixer::Render(block.data(), kBlock, kRate);
        benchmark::DoNotOptimize(block.data());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (engine::AudioMixer::VoiceCount() != static_cast<std::size_t>(voices))
        state.SkipWithError("voices ended");
    // Wall seconds per output second, as a percentage of one core.
    state.counters["pct_of_core"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_AudioSourcePlay(benchmark::State& state) {
    engine::HeadlessRun run;
    auto& s = engine::SceneObject::Create("Voice").AddComponent<engine::AudioSource>();
    s.clip = engine::Assets::Load<engine::AudioClip>("Sounds/Coin");
    for (auto _ : state) {
        s.Play();
        benchmark::DoNotOptimize(s.IsPlaying());
    }
}
BENCHMARK(BM_AudioSourcePlay);

void BM_PlayCueLiveChannel(benchmark::State& state) {
    engine::HeadlessRun run;
    SoundManager::PlaySound(SoundName::Coin);  // catalogue read, channel made
    run.Step();
    for (auto _ : state) SoundManager::PlaySound(SoundName::Coin);
    if (SoundManager::LiveAudioIDs(Velkor::Sound::Audio::AudioType::Sound).size() != 1)
        state.SkipWithError("the cue did not reuse its channel");
}
BENCHMARK(BM_PlayCueLiveChannel);

// Ends every live sound channel's output and runs the manager's frame step, which pools them.
void FinishAndStep(SoundManager& manager) {
    for (int id : SoundManager::LiveAudioIDs(Velkor::Sound::Audio::AudioType::Sound))
        if (auto a = SoundManager::GetAudio(id))
            if (auto* o = a->Output()) o->Stop();
    manager.OnUpdate();
}

void BM_PlayCueFromPool(benchmark::State& state) {
    engine::HeadlessRun run;
    SoundManager::PlaySound(SoundName::Coin);
    auto& manager = *SoundManager::ManagerObject()->GetComponent<SoundManager>();
    run.Step();
    FinishAndStep(manager);
    for (auto _ : state) {
        SoundManager::PlaySound(SoundName::Coin);
        FinishAndStep(manager);
    }
    if (SoundManager::PooledAudioIDs().size() != 1)
        state.SkipWithError("the cue did not come from the pool");
}
BENCHMARK(BM_PlayCueFromPool);

}  // namespace

BENCHMARK_MAIN();
