// The mixer through the real frame loop: audio sources on scene objects, frames stepped on the
// headless platform, and the mixed audio that it keeps read back.
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"

using namespace audiotest;
using engine::AudioSource;
using engine::SceneObject;

namespace {

AudioSource& NewSource(std::shared_ptr<engine::AudioClip> clip, bool loop = true) {
    auto& s = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
}

}  // namespace

TEST(AudioMixer, RendersRoundedRealTimeEachFrameAndCarriesTheRemainder) {
    struct Case {
        int rate;
        float frameTime;
        int frames;
        std::size_t expected;
    };
    // 44.1 frames per 1 ms frame: 44 or 45 each, exactly 4410 over 100 frames.
    for (Case c : {Case{48000, 1.0f / 60.0f, 60, 48000}, Case{44100, 0.001f, 100, 4410},
                   Case{22050, 0.1f, 7, 15435}}) {
        SCOPED_TRACE(c.rate);
        RateRun run(c.rate, c.frameTime);
        std::size_t last = 0;
        for (int i = 0; i < c.frames; ++i) {
            run.Step();
            const std::size_t now = run.Platform().AudioFrames();
            const double share = static_cast<double>(c.rate) * c.frameTime;
            EXPECT_LT(std::abs(static_cast<double>(now - last) - share), 1.0);
            last = now;
        }
        EXPECT_NEAR(static_cast<double>(run.Platform().AudioFrames()),
                    static_cast<double>(c.expected), 1.0);
    }
    // Unscaled time: a stopped game clock still produces audio.
    engine::HeadlessRun run;
    engine::Time::SetTimeScale(0);
    run.Step(2);
    EXPECT_EQ(run.Platform().AudioFrames(), 1600u);
}

TEST(AudioMixer, PlaysAtTheSourcesVolumeAndPan) {
    struct Case {
        float volume, pan;
        float left, right;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.5f, 0.5f},  {0.6f, 0.0f, 0.3f, 0.3f}, {0.6f, -1.0f, 0.3f, 0.0f},
        {0.6f, 0.5f, 0.15f, 0.3f}, {1.7f, 0.0f, 0.5f, 0.5f}, {-1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        engine::HeadlessRun run;
        AudioSource& s = NewSource(Constant(0.5f, 48000));
        s.volume = c.volume;
        s.panStereo = c.pan;
        s.Play();
        EXPECT_TRUE(s.IsPlaying());
        run.Step();
        // Audible from the first sample of the frame in which it started.
        EXPECT_FLOAT_EQ(At(run.Platform(), 0).left, c.left);
        EXPECT_FLOAT_EQ(Last(run.Platform()).left, c.left);
        EXPECT_FLOAT_EQ(Last(run.Platform()).right, c.right);
    }
}

TEST(AudioMixer, VolumeChangesGlideAcrossOneFrameAndThenHold) {
    engine::HeadlessRun run;
    auto& p = run.Platform();
    AudioSource& s = NewSource(Constant(1.0f, 48000));
    s.volume = 0.8f;
    s.Play();
    run.Step();
    s.volume = 0.2f;
    run.Step();
    // The frame of the change moves smoothly from 0.8 to 0.2 ...
    const std::size_t start = 800;
    EXPECT_NEAR(At(p, start).left, 0.8f, 1e-3);
    EXPECT_NEAR(At(p, start + 400).left, 0.5f, 1e-3);
    for (std::size_t i = start + 1; i < 1600; ++i)
        ASSERT_LE(At(p, i).left, At(p, i - 1).left + 1e-6f);
    // ... and the next one holds the new level.
    run.Step();
    EXPECT_NEAR(At(p, 1599).left, 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(At(p, 1600).left, 0.2f);
    EXPECT_FLOAT_EQ(Last(p).left, 0.2f);
}

TEST(AudioMixer, StopSilencesPauseHoldsThePlacePlayRestarts) {
    engine::HeadlessRun run;
    auto& p = run.Platform();
    // 1 s ramp at the output rate: each output frame reads the next clip frame exactly.
    AudioSource& s = NewSource(Ramp(48000), false);
    s.Play();
    run.Step(3);
    const float before = Last(p).left;
    EXPECT_FLOAT_EQ(before, 2399.0f / 48000.0f);
    EXPECT_NEAR(s.PlaybackTime(), 0.05f, 1e-6);

    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    run.Step(5);
    EXPECT_EQ(Peak(p, 2400, 6400), 0.0f);
    EXPECT_NEAR(s.PlaybackTime(), 0.05f, 1e-6);

    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    run.Step();
    EXPECT_FLOAT_EQ(At(p, 6400).left, 2400.0f / 48000.0f);

    s.Play();  // from the beginning again
    run.Step();
    EXPECT_FLOAT_EQ(At(p, 7200).left, 0.0f);
    EXPECT_FLOAT_EQ(Last(p).left, 799.0f / 48000.0f);

    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    run.Step(2);
    EXPECT_EQ(Peak(p, 8000, p.AudioFrames()), 0.0f);
    EXPECT_EQ(engine::AudioMixer::SourceCount(), 0u);
}

TEST(AudioMixer, ClipsEndOrLoopAndPitchResamples) {
    engine::HeadlessRun run;
    auto& p = run.Platform();
    // 1000 frames, not looping: sounds for 1000 output frames, then silence and not playing.
    AudioSource& once = NewSource(Constant(0.25f, 1000), false);
    once.Play();
    run.Step(2);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_FLOAT_EQ(At(p, 999).left, 0.25f);
    EXPECT_EQ(Peak(p, 1000, 1600), 0.0f);

    // Looping wraps around to the start.
    p.ClearAudio();
    AudioSource& looped = NewSource(Ramp(500), true);
    looped.volume = 1;
    looped.Play();
    run.Step();
    EXPECT_FLOAT_EQ(At(p, 499).left, 499.0f / 500.0f);
    EXPECT_FLOAT_EQ(At(p, 500).left, 0.0f);
    EXPECT_FLOAT_EQ(At(p, 701).left, 201.0f / 500.0f);
    looped.Stop();

    // A 24 kHz ramp at pitch 1 advances half a clip frame per output frame (interpolated);
    // pitch 2 one frame per output frame; pitch -1 plays from the end backwards.
    struct Case {
        float pitch;
        std::size_t frame;
        float expected;
    };
    for (Case c :
         {Case{1.0f, 101, 50.5f / 4800.0f}, Case{2.0f, 101, 101.0f / 4800.0f},
          Case{-1.0f, 100, (4799.0f - 50.0f) / 4800.0f}, Case{0.5f, 400, 100.0f / 4800.0f}}) {
        SCOPED_TRACE(c.pitch);
        p.ClearAudio();
        AudioSource& r = NewSource(Ramp(4800, 24000), false);
        r.pitch = c.pitch;
        r.Play();
        run.Step();
        EXPECT_NEAR(At(p, c.frame).left, c.expected, 1e-5);
        r.Stop();
    }
    // At pitch 3 a 4800-frame 24 kHz clip lasts 4800 / 1.5 = 3200 output frames: four frames of the
    // run.
    p.ClearAudio();
    AudioSource& fast = NewSource(Constant(0.5f, 4800, 24000), false);
    fast.pitch = 3;
    fast.Play();
    run.Step(4);
    EXPECT_FALSE(fast.IsPlaying());
    EXPECT_FLOAT_EQ(At(p, 3199).left, 0.5f);
    EXPECT_EQ(Peak(p, 3200, 3200), 0.0f);
}

TEST(AudioMixer, OneShotsOverlapOnOneSourceAndEndOnTheirOwn) {
    engine::HeadlessRun run;
    auto& p = run.Platform();
    AudioSource& s = NewSource(Constant(0.1f, 48000));
    s.volume = 0.5f;
    s.Play();
    s.PlayOneShot(Constant(0.4f, 400), 1.0f);
    s.PlayOneShot(Constant(0.4f, 1200), 0.5f);
    EXPECT_EQ(s.OneShotCount(), 2u);
    EXPECT_EQ(engine::AudioMixer::VoiceCount(), 3u);
    run.Step();
    EXPECT_FLOAT_EQ(At(p, 0).left, 0.5f * (0.1f + 0.4f + 0.2f));
    EXPECT_FLOAT_EQ(At(p, 500).left, 0.5f * (0.1f + 0.2f));
    run.Step();
    EXPECT_FLOAT_EQ(At(p, 1300).left, 0.05f);
    EXPECT_EQ(s.OneShotCount(), 0u);

    // One-shots alone keep a source playing, pause with it, and Stop ends them.
    s.Stop();
    s.PlayOneShot(Constant(0.4f, 48000), 1.0f);
    EXPECT_TRUE(s.IsPlaying());
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    s.UnPause();
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.OneShotCount(), 0u);
}

TEST(AudioMixer, MutedDisabledAndDestroyedSourcesAreSilentAndNothingBreaks) {
    engine::HeadlessRun run;
    auto& p = run.Platform();
    engine::LogCapture log;

    AudioSource& muted = NewSource(Ramp(48000), false);
    muted.mute = true;
    muted.Play();
    run.Step();
    EXPECT_EQ(Peak(p, 0, p.AudioFrames()), 0.0f);
    EXPECT_TRUE(muted.IsPlaying());
    muted.mute = false;
    run.Step();
    EXPECT_NEAR(Last(p).left, 1599.0f / 48000.0f, 1e-6);  // kept advancing while muted
    muted.Stop();

    AudioSource& off = NewSource(Constant(0.5f, 48000));
    off.SetEnabled(false);
    off.Play();
    off.PlayOneShot(Constant(0.5f, 100));
    EXPECT_FALSE(off.IsPlaying());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "disabled audio source"), 2);

    off.SetEnabled(true);
    off.Play();
    off.Owner().SetActive(false);  // deactivating the object stops it
    EXPECT_FALSE(off.IsPlaying());

    AudioSource& doomed = NewSource(Constant(0.5f, 48000));
    doomed.Play();
    SceneObject::Destroy(doomed.Owner());
    p.ClearAudio();
    run.Step(2);
    EXPECT_EQ(Peak(p, 800, 1600), 0.0f);
    EXPECT_EQ(engine::AudioMixer::SourceCount(), 0u);

    AudioSource& empty = NewSource(nullptr);
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    empty.PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "without a clip"), 1);
}

TEST(AudioMixer, PositionalSoundFadesWithDistanceAndPansTowardsItsSide) {
    engine::HeadlessRun run;
    auto& p = run.Platform();
    SceneObject::Create("Ears").AddComponent<engine::AudioListener>();
    struct Case {
        engine::AudioRolloffMode mode;
        float blend;
        engine::Vector3 at;
        float left, right;
    };
    using M = engine::AudioRolloffMode;
    const Case cases[] = {
        {M::Logarithmic, 1.0f, {10, 0, 0}, 0.0f, 0.1f},        // min/distance, fully to the right
        {M::Logarithmic, 1.0f, {0.5f, 0, 0}, 0.0f, 1.0f},      // inside the minimum distance
        {M::Logarithmic, 1.0f, {0, 0, 1000}, 0.002f, 0.002f},  // flat beyond the maximum (1/500)
        {M::Linear, 1.0f, {-250.5f, 0, 0}, 0.5f, 0.0f},  // half way between 1 and 500, to the left
        {M::Linear, 1.0f, {0, 0, 600}, 0.0f, 0.0f},
        {M::Logarithmic, 0.5f, {10, 0, 0}, 0.55f * 0.5f, 0.55f},  // half 2D, half positional
        {M::Logarithmic, 0.0f, {10, 0, 0}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "at " << c.at.x << "," << c.at.z << " blend " << c.blend);
        AudioSource& s = NewSource(Constant(1.0f, 48000));
        s.rolloffMode = c.mode;
        s.spatialBlend = c.blend;
        s.GetTransform().SetPosition(c.at);
        s.Play();
        run.Step();
        EXPECT_NEAR(Last(p).left, c.left, 1e-4);
        EXPECT_NEAR(Last(p).right, c.right, 1e-4);
        SceneObject::Destroy(s.Owner());
    }
}

TEST(AudioMixer, SumsAreLimitedToFullScaleAndTheNextRunStartsSilent) {
    {
        engine::HeadlessRun run;
        for (int i = 0; i < 4; ++i) NewSource(Constant(0.5f, 48000)).Play();
        run.Step();
        EXPECT_FLOAT_EQ(Last(run.Platform()).left, 1.0f);
        EXPECT_EQ(engine::AudioMixer::SourceCount(), 4u);
    }
    engine::HeadlessRun run;
    EXPECT_EQ(engine::AudioMixer::SourceCount(), 0u);
    run.Step();
    EXPECT_EQ(Peak(run.Platform(), 0, run.Platform().AudioFrames()), 0.0f);
}

TEST(AudioVoice, StereoClipsKeepTheirSidesAndVoicesThatEndStopAtTheEnd) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->channels = 2;
    clip->sampleRate = 48000;
    clip->samples = {0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f};
    engine::AudioVoice v;
    v.Start(clip, false);
    std::vector<float> out(2 * 8, 0.0f);
    EXPECT_FALSE(engine::MixVoice(v, 1.0, false, 1.0f, 0.5f, out.data(), 8));
    EXPECT_FALSE(v.active);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], -0.2f);
    EXPECT_FLOAT_EQ(out[5], -0.2f);
    EXPECT_FLOAT_EQ(out[6], 0.0f);  // three frames, then nothing added
    // A voice with no clip, or an empty one, ends at once.
    engine::AudioVoice none;
    EXPECT_FALSE(engine::MixVoice(none, 1.0, true, 1, 1, out.data(), 8));
    engine::AudioVoice empty;
    empty.Start(std::make_shared<engine::AudioClip>(), false);
    EXPECT_FALSE(engine::MixVoice(empty, 1.0, true, 1, 1, out.data(), 8));
}

// A voice moved on without sound ends in the state mixing would leave it in: position, gains,
// whether it still plays. Blocks of several sizes, forwards and backwards, looping or not, across
// the clip's ends, and from a position left outside the clip by a looping block.
TEST(AudioVoice, AdvancingWithoutSoundLeavesTheVoiceAsMixingWould) {
    struct Case {
        const char* name;
        std::size_t clipFrames;
        double step;
        bool loop, backwards;
        std::int64_t startAt;  // clip frames from the start, 32.32; -1: where Start puts it
        std::size_t blocks[4];
    };
    constexpr std::int64_t kOne = engine::kAudioFixedOne;
    const Case cases[] = {
        {"within the clip", 1000, 1.0, false, false, -1, {100, 200, 50, 7}},
        {"runs off the end", 100, 1.0, false, false, -1, {60, 60, 60, 60}},
        {"ends exactly at a block's end", 100, 1.0, false, false, -1, {50, 50, 1, 1}},
        {"a fractional step", 97, 0.73, false, false, -1, {40, 40, 40, 40}},
        {"backwards off the start", 100, -1.0, false, true, -1, {30, 30, 30, 30}},
        {"looping over the end several times", 37, 1.5, true, false, -1, {100, 1, 250, 3}},
        {"looping backwards", 41, -0.9, true, true, -1, {60, 7, 120, 1}},
        {"looping from past the end", 50, 1.0, true, false, 53 * kOne, {10, 60, 1, 1}},
        {"not looping from past the end", 50, 1.0, false, false, 53 * kOne, {10, 1, 1, 1}},
        {"standing still", 20, 0.0, true, false, 5 * kOne, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = Ramp(c.clipFrames);
        engine::AudioVoice mixed, advanced;
        mixed.Start(clip, c.backwards);
        if (c.startAt >= 0) mixed.position = c.startAt;
        advanced = mixed;
        float gain = 0.9f;
        for (std::size_t frames : c.blocks) {
            std::vector<float> out(2 * frames, 0.0f);
            const bool mixing =
                engine::MixVoice(mixed, c.step, c.loop, gain, gain / 2, out.data(), frames);
            const bool advancing =
                engine::AdvanceVoice(advanced, c.step, c.loop, gain, gain / 2, frames);
            EXPECT_EQ(advancing, mixing);
            EXPECT_EQ(advanced.position, mixed.position);
            EXPECT_EQ(advanced.active, mixed.active);
            EXPECT_EQ(advanced.gainL, mixed.gainL);
            EXPECT_EQ(advanced.gainR, mixed.gainR);
            EXPECT_EQ(advanced.fresh, mixed.fresh);
            gain *= 0.8f;
        }
    }
}

// A platform that keeps no audio and has no presenter wants none: it is handed no samples, and
// the sounds still end when they would have, one-shots included.
TEST(AudioMixer, APlatformThatWantsNoSoundGetsNoneAndTheVoicesStillMoveOn) {
    std::size_t endedAt[2] = {0, 0};
    for (bool wanted : {true, false}) {
        engine::HeadlessRun run;
        run.Platform().SetKeepAudio(wanted);
        EXPECT_EQ(run.Platform().WantsAudio(), wanted);
        AudioSource& s = NewSource(Constant(0.5f, 4800), false);  // 0.1 s
        s.Play();
        s.PlayOneShot(Constant(0.25f, 9600), 1.0f);  // 0.2 s
        std::size_t frame = 0;
        while (engine::AudioMixer::VoiceCount() > 0 && frame < 100) {
            run.Step();
            ++frame;
        }
        endedAt[wanted ? 0 : 1] = frame;
        if (wanted)
            EXPECT_GT(run.Platform().AudioFrames(), 0u);
        else
            EXPECT_EQ(run.Platform().AudioFrames(), 0u);
        EXPECT_FALSE(s.IsPlaying());
    }
    EXPECT_GT(endedAt[0], 6u);
    EXPECT_EQ(endedAt[1], endedAt[0]);
}
