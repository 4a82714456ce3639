// The audio channel: fades in real time, the volume rules, bounded settings, numbering and where
// its output lives. Channels are made through the sound manager, which steps them each frame.
#include "sound/Audio.h"

#include <gtest/gtest.h>

#include <limits>

#include "audio/AudioTestSupport.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "sound/SoundManager.h"

using namespace audiotest;
using Velkor::Sound::Audio;
using Velkor::Sound::SoundManager;
using AudioType = Audio::AudioType;

namespace {

// A run whose frames are 1/8 s, so fade fractions are exact in float.
struct ChannelTest : testing::Test {
    engine::HeadlessRun run;
    // 960000 samples, 20 s at 48 kHz: longer than any test here steps, so a channel stops because
    // of the test and not because its clip ran out.
    std::shared_ptr<engine::AudioClip> tone = Constant(0.5f, 48000 * 20);
    void SetUp() override { run.Platform().SetFrameTime(0.125f); }
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and so only compile
    // in void functions.
    std::shared_ptr<Audio> Channel(int id) {
        auto a = SoundManager::GetAudio(id);
        EXPECT_NE(a, nullptr);
        return a;
    }
};

}  // namespace

TEST_F(ChannelTest, FadesInOverRealTimeAndTheOutputCarriesTheCategoryFactor) {
    // The 1 s fade-in spans 8 frames, so 4 frames reach half of 0.8 and 8 frames all of it.
    auto a = Channel(SoundManager::PlayMusic(tone, 0.8f, true, false, 1.0f, 1.0f));
    // The category factor scales the output only. The channel's own Volume() goes on to 0.8 while
    // the output gets 0.8 * 0.5 = 0.4.
    SoundManager::GlobalMusicVolume = 0.5f;
    EXPECT_EQ(a->Volume(), 0.0f);
    EXPECT_TRUE(a->IsPlaying());
    run.Step(4);
    EXPECT_FLOAT_EQ(a->Volume(), 0.4f);
    // A stopped game clock does not hold a fade.
    engine::Time::SetTimeScale(0);
    run.Step(4);
    EXPECT_FLOAT_EQ(a->Volume(), 0.8f);
    // Frames past the end of the fade must not carry the volume beyond its target.
    run.Step(8);
    EXPECT_FLOAT_EQ(a->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(a->Output()->volume, 0.4f);
    EXPECT_FLOAT_EQ(Last(run.Platform()).left, 0.2f);  // the clip's 0.5 at output volume 0.4
}

TEST_F(ChannelTest, StopFadesOutThenStopsTheOutput) {
    auto quick = Channel(SoundManager::PlaySound(tone, 0.8f));  // sound: no fades
    run.Step();
    EXPECT_FLOAT_EQ(quick->Volume(), 0.8f);
    // Stop only marks the channel as stopping; the next frame's step ends it, even when there is
    // no fade to wait for.
    quick->Stop();
    EXPECT_TRUE(quick->Stopping());
    run.Step();
    EXPECT_FALSE(quick->IsPlaying());
    EXPECT_FALSE(quick->Stopping());
    EXPECT_FALSE(quick->Output()->IsPlaying());

    // No fade-in, so one frame gives the full 0.8. The 2 s fade-out is 16 frames: 0.4 after 8, 0.8
    // / 16 = 0.05 after 15, and 0 on the 16th.
    auto slow =
        Channel(SoundManager::PlayMusic(Constant(0.5f, 48000 * 20), 0.8f, true, false, 0.0f, 2.0f));
    run.Step();
    EXPECT_FLOAT_EQ(slow->Volume(), 0.8f);
    slow->Stop();
    run.Step(8);
    EXPECT_FLOAT_EQ(slow->Volume(), 0.4f);
    EXPECT_TRUE(slow->IsPlaying());
    run.Step(7);
    EXPECT_FLOAT_EQ(slow->Volume(), 0.05f);
    EXPECT_TRUE(slow->IsPlaying());
    // The channel finishes in the same step that brings its volume to 0, and ends as stopped, not
    // paused.
    run.Step();
    EXPECT_EQ(slow->Volume(), 0.0f);
    EXPECT_FALSE(slow->IsPlaying());
    EXPECT_FALSE(slow->Paused());
}

TEST_F(ChannelTest, AOneOffFadeOverridesTheChannelsDurationsUntilItLands) {
    // A sound channel: music would finish on reaching 0 (its start asked all music to stop).
    auto a = Channel(SoundManager::PlaySound(tone, 0.8f));
    // Set far from the 3 s used below, so a fade that took the channel's own duration would show:
    // after 1.5 s it would still be at 0.68.
    a->FadeOutSeconds = 10;
    run.Step();
    a->SetVolume(0, 3);
    run.Step(12);  // 1.5 s
    EXPECT_FLOAT_EQ(a->Volume(), 0.4f);
    run.Step(12);
    EXPECT_EQ(a->Volume(), 0.0f);
    // Landing on the target does not clear the one-off duration yet; that takes one more step,
    // which finds the volume already there.
    EXPECT_EQ(a->TempFadeSeconds(), 3.0f);
    run.Step();  // the volume is at its target: the one-off duration is cleared
    EXPECT_EQ(a->TempFadeSeconds(), -1.0f);
    // A zero duration jumps to the target in one step, and the step after it resets the one-off to
    // -1, the value for none set.
    a->SetVolume(0.5f, 0.0f, 0.0f);
    run.Step();
    EXPECT_EQ(a->Volume(), 0.5f);
    run.Step();
    EXPECT_EQ(a->TempFadeSeconds(), -1.0f);
    // Back to the channel's own durations: Stop's fall takes its 10 s fade-out.
    a->Stop();
    run.Step(40);  // 5 s of 10
    EXPECT_FLOAT_EQ(a->Volume(), 0.25f);
    // Playing again during the fall calls off the stop, so the channel is live for the next case.
    a->Play(0.8f);
    run.Step();

    // A fade whose last step lands next to its target keeps recomputing it, one-off and all.
    const float start = 0.8f, target = 0.1f;
    // In float, 0.8 + (0.1 - 0.8) does not give back exactly 0.1. The assertion below makes sure
    // the chosen numbers really have this rounding gap, without which the case would prove
    // nothing.
    const float landing = start + (target - start) * 1.0f;
    ASSERT_NE(landing, target);
    a->SetVolume(target, 0.25f, start);
    // The fade needs only 2 frames. After 10 the one-off is still set, because it is cleared on
    // exact equality with the target.
    run.Step(10);
    EXPECT_EQ(a->Volume(), landing);
    EXPECT_EQ(a->TempFadeSeconds(), 0.25f);
}

TEST_F(ChannelTest, SetVolumeClampsAndPicksTheReverseDurationWhilePlayKeepsItsTarget) {
    auto a = Channel(SoundManager::PrepareMusic(tone, 0.5f, false, false, 1.0f, 4.0f));
    a->SetVolume(1.5f);
    EXPECT_EQ(a->TargetVolume(), 1.0f);
    EXPECT_EQ(a->TempFadeSeconds(), 4.0f);  // a rise takes the fade-out duration
    // The direction is judged against the previous target, not the current volume: no frame has
    // run, yet 0.2 counts as a fall from the 1.0 just set.
    a->SetVolume(0.2f);
    EXPECT_EQ(a->TempFadeSeconds(), 1.0f);  // a fall takes the fade-in duration
    a->SetVolume(-3.0f, 2.0f);
    EXPECT_EQ(a->TargetVolume(), 0.0f);
    // Unlike SetVolume, Play does not clamp: 1.5 stays 1.5.
    a->Play(1.5f);
    EXPECT_EQ(a->TargetVolume(), 1.5f);
    a->Play();
    EXPECT_EQ(a->TargetVolume(), 0.5f);  // the volume given at initialisation
}

// A volume that is not a finite number counts as 0, so its fade ends and a stop still stops.
TEST_F(ChannelTest, NonFiniteVolumesCountAsSilenceAndTheirFadesEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row puts one non-finite number in through a different argument. In the third the target
    // is a plain 0 and the start volume is NaN. NaN equals nothing, itself included, so a fade
    // holding one could never match its target and end.
    struct Case {
        const char* name;
        void (*apply)(Audio&, float);
        float value;
    } cases[] = {
        {"SetVolume NaN", [](Audio& a, float v) { a.SetVolume(v, 0.5f); }, nan},
        {"SetVolume -inf", [](Audio& a, float v) { a.SetVolume(v, 0.5f); }, -inf},
        {"SetVolume from NaN", [](Audio& a, float v) { a.SetVolume(0.0f, 0.5f, v); }, nan},
        {"Play NaN", [](Audio& a, float v) { a.Play(v); }, nan},
        {"Play inf", [](Audio& a, float v) { a.Play(v); }, inf},
    };
    for (const Case& c : cases) {
        auto a = Channel(SoundManager::PlaySound(tone, 0.8f));
        run.Step();
        ASSERT_FLOAT_EQ(a->Volume(), 0.8f) << c.name;
        c.apply(*a, c.value);
        EXPECT_EQ(a->TargetVolume(), 0.0f) << c.name;
        a->Stop();
        // 8 frames are 1 s, enough for the 0.5 s one-off fades as well as for the stop.
        run.Step(8);
        EXPECT_EQ(a->Volume(), 0.0f) << c.name;
        EXPECT_FALSE(a->IsPlaying()) << c.name;
        EXPECT_FALSE(a->Stopping()) << c.name;
    }
    // The volume given at creation follows the same rule as the setters.
    auto made = Channel(SoundManager::PlaySound(tone, nan));
    EXPECT_EQ(made->TargetVolume(), 0.0f);
}

// No frame runs in this test, so what the output holds was put there by the setters and not by the
// manager's step.
TEST_F(ChannelTest, SettingsAreBoundedAndReachTheOutputAtOnce) {
    auto a = Channel(SoundManager::PlaySound(tone, 1.0f));
    engine::AudioSource* out = a->Output();
    ASSERT_NE(out, nullptr);
    a->SetPriority(300);
    EXPECT_EQ(a->Priority(), 256);
    EXPECT_EQ(out->priority, 256);
    a->SetPriority(-4);
    EXPECT_EQ(a->Priority(), 0);
    // The far distance has a floor of 0.01 rather than 0, while the near distance below may be 0.
    a->SetMax3DDistance(0);
    EXPECT_FLOAT_EQ(a->Max3DDistance(), 0.01f);
    EXPECT_FLOAT_EQ(out->maxDistance, 0.01f);
    a->SetMin3DDistance(-2);
    EXPECT_EQ(a->Min3DDistance(), 0.0f);
    a->Set3DDistances(3, 40);
    EXPECT_EQ(out->minDistance, 3.0f);
    EXPECT_EQ(out->maxDistance, 40.0f);
    // One row names a setter, its getter and the output's field, with the value passed in and the
    // bounded value expected in both places. Pitch 5 becomes 3, for instance, while spread 90 is
    // within its range and stays.
    struct Case {
        void (Audio::*set)(float);
        float (Audio::*get)() const;
        float engine::AudioSource::*field;
        float in, stored;
    };
    const Case cases[] = {
        {&Audio::SetPitch, &Audio::Pitch, &engine::AudioSource::pitch, 5.0f, 3.0f},
        {&Audio::SetPitch, &Audio::Pitch, &engine::AudioSource::pitch, -7.0f, -3.0f},
        {&Audio::SetStereoPan, &Audio::StereoPan, &engine::AudioSource::panStereo, -2.0f, -1.0f},
        {&Audio::SetSpatialBlend, &Audio::SpatialBlend, &engine::AudioSource::spatialBlend, 1.5f,
         1.0f},
        {&Audio::SetReverbZoneMix, &Audio::ReverbZoneMix, &engine::AudioSource::reverbZoneMix, 2.0f,
         1.1f},
        {&Audio::SetDopplerLevel, &Audio::DopplerLevel, &engine::AudioSource::dopplerLevel, 9.0f,
         5.0f},
        {&Audio::SetSpread, &Audio::Spread, &engine::AudioSource::spread, 400.0f, 360.0f},
        {&Audio::SetSpread, &Audio::Spread, &engine::AudioSource::spread, 90.0f, 90.0f},
    };
    // The member pointers go through get() because shared_ptr has no ->* operator.
    for (const Case& c : cases) {
        (a.get()->*c.set)(c.in);
        EXPECT_FLOAT_EQ((a.get()->*c.get)(), c.stored);
        EXPECT_FLOAT_EQ(out->*c.field, c.stored);
    }
    a->SetLoop(true);
    a->SetMute(true);
    a->SetRolloffMode(engine::AudioRolloffMode::Linear);
    EXPECT_TRUE(out->loop);
    EXPECT_TRUE(out->mute);
    EXPECT_EQ(out->rolloffMode, engine::AudioRolloffMode::Linear);
    auto other = Constant(0.1f, 10);
    a->SetClip(other);
    EXPECT_EQ(out->clip, other);
}

// The counter belongs to the run, and the fixture makes a new run for each test, so numbering
// starts at 0 whatever ran before.
TEST_F(ChannelTest, NumbersCountFromZeroOverTheRun) {
    EXPECT_EQ(Audio::audioCounter, 0);
    EXPECT_EQ(SoundManager::PlaySound(Constant(0.1f, 10)), 0);
    EXPECT_EQ(SoundManager::PlaySound(Constant(0.1f, 10)), 1);
    EXPECT_EQ(SoundManager::PrepareMusic(Constant(0.1f, 10)), 2);
    // A channel constructed directly, without the manager, takes a number too. The counter holds
    // the next number to give, hence 4 after number 3.
    Audio loose(AudioType::UISound, nullptr, false, false, 1, 0, 0, nullptr);
    EXPECT_EQ(loose.AudioID(), 3);
    EXPECT_EQ(Audio::audioCounter, 4);
}

TEST_F(ChannelTest, PlaysFlatOnTheManagerOrPositionallyOnItsSourceObject) {
    auto flat = Channel(SoundManager::PlaySound(tone, 1.0f));
    EXPECT_EQ(flat->SpatialBlend(), 0.0f);
    EXPECT_EQ(flat->SourceTransform(), SoundManager::ManagerObject());
    EXPECT_EQ(&flat->Output()->Owner(), SoundManager::ManagerObject());
    EXPECT_EQ(flat->Output()->spatialBlend, 0.0f);

    // Passing a source object is enough to make the sound positional: the blend becomes 1 and the
    // output sits on that object instead of the manager's.
    engine::SceneObject& buoy = engine::SceneObject::Create("Buoy");
    auto placed = Channel(SoundManager::PlaySound(Constant(0.3f, 480000), 1.0f, false, &buoy));
    EXPECT_EQ(placed->SpatialBlend(), 1.0f);
    EXPECT_EQ(&placed->Output()->Owner(), &buoy);
    EXPECT_EQ(placed->Output()->spatialBlend, 1.0f);

    // Setting no source object stores the manager's object.
    placed->SetSourceTransform(nullptr);
    EXPECT_EQ(placed->SourceTransform(), SoundManager::ManagerObject());

    // A disabled output below the source object is taken before a new one is added.
    engine::SceneObject& bell = engine::SceneObject::Create("Bell");
    engine::SceneObject& clapper = engine::SceneObject::Create("Clapper");
    clapper.GetTransform().SetParent(&bell.GetTransform());
    auto& spare = clapper.AddComponent<engine::AudioSource>();
    spare.SetEnabled(false);
    // The search covers children, so the disabled source on Clapper is enabled and used, and Bell
    // itself gets no new component.
    auto rung = Channel(SoundManager::PlaySound(Constant(0.3f, 480000), 1.0f, false, &bell));
    EXPECT_EQ(rung->Output(), &spare);
    EXPECT_TRUE(spare.Enabled());
    EXPECT_TRUE(spare.IsPlaying());
    EXPECT_EQ(bell.GetComponents<engine::AudioSource>().size(), 0u);
}

TEST_F(ChannelTest, PauseHoldsTheChannelAndResumeGoesOn) {
    auto a = Channel(SoundManager::PlaySound(Ramp(48000 * 4), 1.0f));
    run.Step();
    a->Pause();
    run.Step(2);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(a->Paused());
    // A paused channel reports that it is not playing but must stay in the live list, or it could
    // not be resumed.
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), std::vector<int>{a->AudioID()});
    // The two paused frames are 2 * 0.125 s * 48000 = 12000 audio frames, and all of them must be
    // silent.
    const std::size_t pausedFrom = run.Platform().AudioFrames() - 12000;
    EXPECT_EQ(Peak(run.Platform(), pausedFrom, run.Platform().AudioFrames()), 0.0f);
    a->Resume();
    EXPECT_FALSE(a->Paused());
    run.Step();
    EXPECT_TRUE(a->IsPlaying());
    // One frame before the pause and one after the resume make 0.25 s; the paused frames did not
    // move the playback position.
    EXPECT_NEAR(a->Output()->PlaybackTime(), 0.25f, 1e-5);

    // Pausing a channel that has never played does nothing.
    auto idle = Channel(SoundManager::PrepareSound(Constant(0.1f, 10)));
    idle->Pause();
    EXPECT_FALSE(idle->Paused());
}
