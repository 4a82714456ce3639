// The sound manager: its scene object, the live maps and the pool, reuse of channels, music
// replacement, the saved volumes and the clean-up on scene loads.
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/AudioTestSupport.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

using namespace audiotest;
using Velkor::Sound::Audio;
using Velkor::Sound::SoundManager;
using AudioType = Audio::AudioType;
using Ids = std::vector<int>;

namespace {

// Drives the sound manager through a headless engine, one short frame at a time, and checks
// channel numbers, the live and pooled lists, fading volumes and the mixed samples. A test asks
// for a sound through the static SoundManager calls, steps the run, then looks the channel up
// again by its number. The shared clips hold constant levels that differ, so a mixed sample tells
// which of them are heard. Because the manager is reached through static members, a test relies on
// the engine run it owns to start without a manager object.
struct ManagerTest : testing::Test {
    engine::HeadlessRun run;
    std::shared_ptr<engine::AudioClip> horn = Constant(0.5f, 48000 * 10);   // 10 s
    // At 48000 sample frames a second, 4000 of them end within a single 0.125 s step, so this is
    // the clip for tests that need a sound to finish.
    std::shared_ptr<engine::AudioClip> blip = Constant(0.25f, 4000);        // 1/12 s
    std::shared_ptr<engine::AudioClip> theme = Constant(0.4f, 48000 * 30);  // 30 s
    // As long as theme but a separate clip at half its level, so that one track can replace the
    // other and count as different music.
    std::shared_ptr<engine::AudioClip> tune = Constant(0.2f, 48000 * 30);
    // Eight steps make one second and each step mixes 6000 sample frames; the step counts and
    // sample offsets in the tests rest on this. An eighth is exact in binary, so adding up frame
    // times brings no rounding error.
    void SetUp() override { run.Platform().SetFrameTime(0.125f); }
    // Counts by the generated name alone, so an adopted object with another name gives 0. An
    // object whose destruction has begun is left out, or it would be taken for a duplicate of its
    // replacement.
    static int ManagerObjects() {
        int n = 0;
        for (auto* o : engine::SceneObject::AllObjects())
            if (o->Name() == "LumoSoundManager" && !o->IsDestroying()) ++n;
        return n;
    }
};

}  // namespace

// The count has to be taken before ManagerObject() is called, since that call creates the object
// on demand.
TEST_F(ManagerTest, FirstUseMakesOneSurvivingManagerObjectWithItsOneShotOutput) {
    EXPECT_EQ(ManagerObjects(), 0);
    engine::SceneObject* object = SoundManager::ManagerObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Name(), "LumoSoundManager");
    EXPECT_TRUE(object->SurvivesSceneLoads());
    EXPECT_NE(object->GetComponent<SoundManager>(), nullptr);
    ASSERT_NE(SoundManager::OneShotOutput(), nullptr);
    // The output has to sit on the manager's own object, so that the two share one life.
    EXPECT_EQ(&SoundManager::OneShotOutput()->Owner(), object);
    SoundManager::PlaySound(blip);
    // The static play call must find the existing object; a second manager would make this 2.
    EXPECT_EQ(ManagerObjects(), 1);

    // Destroyed by someone: the next use makes another, without initialising again and without
    // marking it to survive scene loads.
    SoundManager::GlobalVolume = 0.7f;
    engine::SceneObject::Destroy(*object);
    // The step lets the engine carry out the destruction before the manager is asked for again.
    run.Step();
    engine::SceneObject* again = SoundManager::ManagerObject();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ManagerObjects(), 1);
    EXPECT_FALSE(again->SurvivesSceneLoads());
    // The factor set before the destruction is still there, which is how the test sees that the
    // second object did not go through initialisation.
    EXPECT_EQ(SoundManager::GlobalVolume, 0.7f);
    // The former output went with the destroyed object, so the replacement needs one of its own.
    EXPECT_NE(SoundManager::OneShotOutput(), nullptr);
}

// The component is added before anything else uses the manager, so the first lookup finds it and
// adopts its object instead of creating one.
TEST_F(ManagerTest, AdoptsAManagerThatTheSceneBrings) {
    engine::SceneObject& provided = engine::SceneObject::Create("Audio");
    auto& component = provided.AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::ManagerObject(), &provided);
    // The adopted object keeps the name Audio, so no object with the generated name may exist
    // beside it.
    EXPECT_EQ(ManagerObjects(), 0);
    EXPECT_TRUE(provided.SurvivesSceneLoads());
    // The scene's object has no one-shot output; basic sounds get one on it all the same.
    ASSERT_NE(SoundManager::OneShotOutput(), nullptr);
    EXPECT_EQ(&SoundManager::OneShotOutput()->Owner(), &provided);
    const int id = SoundManager::PlaySound(horn);
    run.Step();
    // A sound has no fade-in by default, so one frame takes the channel from 0 to its target. It
    // also shows that the adopted component is the one stepping the channels.
    EXPECT_FLOAT_EQ(SoundManager::GetAudio(id)->Volume(), 1.0f);
    (void)component;
}

// A plain TEST without the fixture, because each row makes an engine run of its own and has to
// write the preferences before the manager is first used.
TEST(SoundManagerVolumes, ComeFromThePreferences) {
    struct Case {
        const char* music;  // null: no key
        const char* sfx;
        float musicVolume, soundsVolume;
        bool warns;
    };
    // A missing key gives 1 without a warning. In the last row "loud" is not a number, so the
    // music factor falls back to 1 with one warning, while "0" is a valid value that silences
    // sounds.
    const Case cases[] = {
        {"0.5", nullptr, 0.5f, 1.0f, false},
        {nullptr, "0.25", 1.0f, 0.25f, false},
        {"loud", "0", 1.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music ? c.music : "none");
        engine::HeadlessRun inner;
        if (c.music) engine::Preferences::SetString("VolumeMusic", c.music);
        if (c.sfx) engine::Preferences::SetString("VolumeSoundFx", c.sfx);
        // Capturing has to begin before the first play call, as the warning is logged while the
        // manager initialises.
        engine::LogCapture log;
        const int music =
            SoundManager::PlayMusic(Constant(0.5f, 48000 * 5), 1.0f, true, false, 0.0f, 0.0f);
        // With no fade-in on either channel, both reach volume 1 in the first frame, and their
        // outputs then show the factors alone.
        const int sound = SoundManager::PlaySound(Constant(0.5f, 48000 * 5), 1.0f);
        EXPECT_EQ(SoundManager::GlobalMusicVolume, c.musicVolume);
        EXPECT_EQ(SoundManager::GlobalSoundsVolume, c.soundsVolume);
        // These two factors have no key in the table and stay at 1.
        EXPECT_EQ(SoundManager::GlobalVolume, 1.0f);
        EXPECT_EQ(SoundManager::GlobalUISoundsVolume, 1.0f);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'VolumeMusic'"), c.warns ? 1 : 0);
        inner.Step();
        // An output's volume is the channel volume times the factors: in the first row 1 × 0.5 for
        // the music and 1 × 1 for the sound.
        EXPECT_FLOAT_EQ(SoundManager::GetAudio(music)->Output()->volume, c.musicVolume);
        EXPECT_FLOAT_EQ(SoundManager::GetAudio(sound)->Output()->volume, c.soundsVolume);
        // 0.5 × music factor + 0.5 × sound factor, both channels at full channel volume.
        EXPECT_FLOAT_EQ(Last(inner.Platform()).left, 0.5f * c.musicVolume + 0.5f * c.soundsVolume);
        // A changed factor reaches every live channel on the next frame and is not saved.
        SoundManager::GlobalVolume = 0.5f;
        inner.Step();
        // In the second row the sound goes from 0.25 to 0.5 × 0.25 = 0.125, since the overall
        // factor multiplies the category's factor and does not replace it.
        EXPECT_FLOAT_EQ(SoundManager::GetAudio(sound)->Output()->volume, 0.5f * c.soundsVolume);
    }
}

// A repeated request for a clip that already has a channel in the category does not layer the
// sound on itself: it rewinds that channel and initialises it with the new arguments.
TEST_F(ManagerTest, ASecondPlayOfTheSameClipReusesAndRestartsItsChannel) {
    const int first = SoundManager::PlaySound(horn, 0.5f);
    run.Step(4);
    auto channel = SoundManager::GetAudio(first);
    // Four steps have played 0.5 s, which gives the rewind checked below something to undo.
    EXPECT_NEAR(channel->Output()->PlaybackTime(), 0.5f, 1e-4);
    const int second = SoundManager::PlaySound(horn, 0.9f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(SoundManager::GetAudio(second), channel);
    // A single entry shows that the second play did not file the channel twice.
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{first});
    EXPECT_EQ(channel->Output()->PlaybackTime(), 0.0f);  // from the beginning
    EXPECT_EQ(channel->Volume(), 0.0f);                  // initialised afresh
    run.Step();
    // The second request's volume counts, 0.9 and not the 0.5 of the first.
    EXPECT_FLOAT_EQ(channel->Volume(), 0.9f);

    // Another clip, or the same clip in another category, gets its own channel.
    EXPECT_NE(SoundManager::PlaySound(blip), first);
    // Numbers must differ between categories too, because GetAudio looks a number up in all of
    // them.
    EXPECT_NE(SoundManager::PlayUISound(horn), first);

    // With duplicates no longer ignored, the next request for the clip makes a new channel.
    SoundManager::DisableIgnoreDuplicateAudio(AudioType::Sound, horn);
    // The setting is kept on the channel that the clip already has, and it is this flag that makes
    // the next request pass the channel over.
    EXPECT_FALSE(channel->IsIgnoreDuplicateAudio);
    const int third = SoundManager::PlaySound(horn);
    EXPECT_NE(third, first);
    // The two horn channels and the blip; the UI sound is listed in its own category.
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound).size(), 3u);
}

// Takes one channel round the whole cycle: live, finished and pooled, reused by a second play,
// pooled again, then restored by hand. The number stays the same all the way.
TEST_F(ManagerTest, FinishedSoundsMoveToThePoolAndComeBackUnderTheSameNumber) {
    const int id = SoundManager::PlaySound(blip);
    auto channel = SoundManager::GetAudio(id);
    // Kept to compare with later: reuse has to give the channel its former output back, not a new
    // one.
    engine::AudioSource* output = channel->Output();
    run.Step();  // the clip (1/12 s) ends inside this frame
    // The end falls after this frame's check of the channels, so it is noticed one step later.
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{id});
    run.Step();  // the frame step sees it finished
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{});
    EXPECT_EQ(SoundManager::PooledAudioIDs(), Ids{id});
    // Pooling switches the output off but does not destroy it, which is what makes its reuse
    // possible.
    EXPECT_FALSE(output->Enabled());
    EXPECT_EQ(SoundManager::GetSoundAudio(id), channel);  // lookups see the pool
    // A lookup in the pool still respects the category: a pooled sound is not found as music.
    EXPECT_EQ(SoundManager::GetMusicAudio(id), nullptr);

    EXPECT_EQ(SoundManager::PlaySound(blip), id);
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{id});
    EXPECT_EQ(channel->Output(), output);
    EXPECT_TRUE(output->Enabled());
    EXPECT_TRUE(output->IsPlaying());
    // Taken back for reuse, it stays in the pool too; the next finish files it once.
    EXPECT_EQ(SoundManager::PooledAudioIDs(), Ids{id});
    // One step for the blip to end and one to notice it, as before; filing the channel twice would
    // give {id, id}.
    run.Step(2);
    EXPECT_EQ(SoundManager::PooledAudioIDs(), Ids{id});

    // Restoring by hand takes the entry out of the pool, unlike reuse through a play call, which
    // leaves it there.
    EXPECT_TRUE(SoundManager::RestoreAudioFromPool(AudioType::Sound, id));
    EXPECT_EQ(SoundManager::PooledAudioIDs(), Ids{});
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{id});
    // The number is no longer in the pool, so a second restore reports false.
    EXPECT_FALSE(SoundManager::RestoreAudioFromPool(AudioType::Sound, id));
}

// Were the returning blip to take its former output back, it would swap the clip under a horn that
// is still playing.
TEST_F(ManagerTest, OverlappingCuesOnTheManagerNeverShareAnOutput) {
    // blip finishes and leaves its output; horn takes it; blip again must not take it back.
    const int b = SoundManager::PlaySound(blip);
    run.Step(2);
    ASSERT_EQ(SoundManager::PooledAudioIDs(), Ids{b});
    const int h = SoundManager::PlaySound(horn);
    engine::AudioSource* hornOutput = SoundManager::GetAudio(h)->Output();
    EXPECT_EQ(SoundManager::PlaySound(blip), b);
    // The blip keeps its number but has to move to another output, as its old one is busy with the
    // horn.
    EXPECT_NE(SoundManager::GetAudio(b)->Output(), hornOutput);
    EXPECT_EQ(hornOutput->clip, horn);
    // This is the third frame of the run, so its samples begin at 2 × 6000 = 12000.
    run.Step();
    EXPECT_TRUE(SoundManager::GetAudio(h)->IsPlaying());
    // The frame's mix holds both: horn 0.5 + blip 0.25 at the start.
    EXPECT_FLOAT_EQ(At(run.Platform(), 2 * 6000).left, 0.75f);
}

// Starting a track asks the current one to stop, and both are heard while their fades cross. Each
// fades over its own length unless the call gives a fade-out for the current music.
TEST_F(ManagerTest, NewMusicReplacesTheCurrentMusicWithFades) {
    // Without a fade-in the track is at full volume after one step; its 2 s fade-out sets the pace
    // of the replacement.
    const int old = SoundManager::PlayMusic(theme, 1.0f, true, false, 0.0f, 2.0f);
    run.Step();
    auto oldChannel = SoundManager::GetAudio(old);
    EXPECT_FLOAT_EQ(oldChannel->Volume(), 1.0f);

    const int next = SoundManager::PlayMusic(tune, 0.8f, true, false, 1.0f, 1.0f);
    auto nextChannel = SoundManager::GetAudio(next);
    run.Step(4);  // 0.5 s: old at 0.75 over its own 2 s, new at 0.4 of 0.8 over 1 s
    EXPECT_FLOAT_EQ(oldChannel->Volume(), 0.75f);
    EXPECT_FLOAT_EQ(nextChannel->Volume(), 0.4f);
    // Together with the four steps above this is exactly the old track's 2 s fade-out, so it is
    // silent, no longer playing and off the live list.
    run.Step(12);  // 2 s
    EXPECT_EQ(oldChannel->Volume(), 0.0f);
    EXPECT_FALSE(oldChannel->IsPlaying());
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Music), Ids{next});
    EXPECT_FLOAT_EQ(nextChannel->Volume(), 0.8f);
    EXPECT_TRUE(nextChannel->Stopping());  // keeps the stop request of its own start

    // A given fade-out for the current music replaces the channels' own.
    const int third = SoundManager::PlayMusic(theme, 1.0f, true, false, 0.0f, 5.0f, 0.5f, nullptr);
    // The 0.5 s goes to the outgoing and the incoming channel alike, so the 5 s passed for the new
    // track is not what it ends up with.
    EXPECT_EQ(nextChannel->FadeOutSeconds, 0.5f);
    EXPECT_EQ(SoundManager::GetAudio(third)->FadeOutSeconds, 0.5f);
    // Four steps are the 0.5 s that the replaced track now needs to fade out.
    run.Step(4);
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Music), Ids{third});

    // Music at volume 0 finishes on its first update.
    const int silent = SoundManager::PlayMusic(tune, 0.0f);
    run.Step();
    // At most 0.125 s of the third track's 0.5 s fade-out has passed, so it is still listed, while
    // the silent one has already gone.
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Music), Ids{third});
    EXPECT_FALSE(SoundManager::GetAudio(silent)->IsPlaying());
}

// Asking for the track that is already playing does not fade it against itself: its channel is
// kept, goes back to volume 0 and position 0, and runs its fade-in again.
TEST_F(ManagerTest, PlayingTheCurrentMusicAgainRestartsItFromSilence) {
    const int id = SoundManager::PlayMusic(theme, 1.0f, true, false, 1.0f, 1.0f);
    // Eight steps complete the 1 s fade-in.
    run.Step(8);
    auto channel = SoundManager::GetAudio(id);
    EXPECT_FLOAT_EQ(channel->Volume(), 1.0f);
    EXPECT_EQ(SoundManager::PlayMusic(theme, 1.0f, true, false, 1.0f, 1.0f), id);
    EXPECT_EQ(channel->Volume(), 0.0f);
    EXPECT_EQ(channel->Output()->PlaybackTime(), 0.0f);
    run.Step(4);
    // Half of the 1 s fade-in has run again; a channel that kept its old volume would be at 1.
    EXPECT_FLOAT_EQ(channel->Volume(), 0.5f);
}

// Sets up four kinds of channel before the load: persistent music, an active sound, a finished
// sound in the pool and a prepared one. The load drops the active sound and empties the pool, and
// keeps the other two.
TEST_F(ManagerTest, ASceneLoadEndsActiveNonPersistentChannelsAndKeepsPersistentOnes) {
    // The scene brings no manager of its own, so the one that survives has to go on working.
    engine::SceneManager::RegisterScene("Dock", [] { engine::SceneObject::Create("Pier"); });
    const int music = SoundManager::PlayMusic(theme, 1.0f, true, true, 0.0f, 0.0f);
    const int sound = SoundManager::PlaySound(horn);
    const int finished = SoundManager::PlaySound(blip);
    run.Step(2);
    ASSERT_EQ(SoundManager::PooledAudioIDs(), Ids{finished});
    const int prepared = SoundManager::PrepareSound(tune);  // never played: no output, not active
    // A Ref turns false once its object is destroyed, so the checks after the load can tell a
    // destroyed output from one that has merely stopped.
    engine::Ref<engine::AudioSource> soundOutput = SoundManager::GetAudio(sound)->Output();
    engine::Ref<engine::AudioSource> musicOutput = SoundManager::GetAudio(music)->Output();

    engine::SceneManager::LoadScene("Dock");
    run.Step();
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Music), Ids{music});
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{prepared});
    EXPECT_EQ(SoundManager::PooledAudioIDs(), Ids{});
    EXPECT_FALSE(soundOutput);
    ASSERT_TRUE(musicOutput);
    EXPECT_TRUE(musicOutput->IsPlaying());
    // The manager's object came through the load, so no second one was made.
    EXPECT_EQ(ManagerObjects(), 1);
    // The ended channel was dropped and not pooled, so its number finds nothing.
    EXPECT_EQ(SoundManager::GetAudio(sound), nullptr);
    // The music is still heard.
    EXPECT_FLOAT_EQ(Last(run.Platform()).left, 0.4f);
}

// A null clip does not fail the call: it logs an error and still returns a usable number, whose
// channel counts as playing until the next frame step.
TEST_F(ManagerTest, AnAbsentClipIsLoggedAndItsChannelFinishesQuietly) {
    engine::LogCapture log;
    const int id = SoundManager::PlaySound(nullptr);
    EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "[Lumo Sound Manager] Audio clip is null"),
              1);
    auto channel = SoundManager::GetAudio(id);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->IsPlaying());
    run.Step();
    EXPECT_FALSE(channel->IsPlaying());
    // Pooled after one step where a blip needs two, as there is no clip whose end has to be waited
    // for.
    EXPECT_EQ(SoundManager::PooledAudioIDs(), Ids{id});
    // Two absent clips are the same clip: the next request reuses the channel.
    EXPECT_EQ(SoundManager::PlaySound(nullptr, 0.5f), id);
    // The error is logged for each request, although both share one channel.
    EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "[Lumo Sound Manager] Audio clip is null"),
              2);
    run.Step();
    // The peak over everything mixed since the run began: neither request made a sound.
    EXPECT_EQ(Peak(run.Platform(), 0, run.Platform().AudioFrames()), 0.0f);
}

// Basic sounds are fired as one-shots on the manager's single output, so they overlap without an
// output each. Each still gets a channel, and with it a number and a place in the live map and the
// pool.
TEST_F(ManagerTest, BasicSoundsFireOnTheSharedOneShotOutput) {
    engine::AudioSource* shared = SoundManager::OneShotOutput();
    const int a = SoundManager::PlayBasicSound(blip, 1.0f);
    const int b = SoundManager::PlayBasicSound(Constant(0.125f, 4000), 1.0f);
    EXPECT_EQ(SoundManager::GetAudio(a)->Output(), shared);
    EXPECT_TRUE(SoundManager::GetAudio(a)->IsBasicAudio);
    EXPECT_EQ(shared->OneShotCount(), 2u);
    run.Step();
    // The first sample holds both clips, 0.25 + 0.125; had the second replaced the first, it would
    // be 0.125.
    EXPECT_FLOAT_EQ(At(run.Platform(), 0).left, 0.375f);
    run.Step();
    EXPECT_EQ(SoundManager::PooledAudioIDs(), (Ids{a, b}));
    // An ordinary channel's output is switched off when the channel is pooled; doing that here
    // would silence other basic sounds on the same output.
    EXPECT_TRUE(shared->Enabled());  // left enabled for the next basic sound

    // The same clip played normally leaves the shared output for an output of its own.
    SoundManager::PlaySound(blip);
    // The play call reuses the pooled channel and clears its flag, so the old number shows the
    // change.
    EXPECT_FALSE(SoundManager::GetAudio(a)->IsBasicAudio);
    EXPECT_NE(SoundManager::GetAudio(a)->Output(), shared);

    SoundManager::EnableBasicAudio(AudioType::Sound, horn);  // no such channel: nothing happens
    SoundManager::EnableBasicAudio(AudioType::Sound, blip);
    EXPECT_TRUE(SoundManager::GetAudio(a)->IsBasicAudio);
}

// The three channels have known levels, 0.4 × 0.5 for music, 0.5 for the sound and 0.2 for the UI
// sound, so the mix shows which are running.
TEST_F(ManagerTest, StopPauseAndResumeWorkPerCategory) {
    const int music = SoundManager::PlayMusic(theme, 0.5f, true, false, 0.0f, 1.0f);
    const int sound = SoundManager::PlaySound(horn);
    const int ui = SoundManager::PlayUISound(tune);
    run.Step();

    SoundManager::PauseAll();
    for (int id : {music, sound, ui}) EXPECT_TRUE(SoundManager::GetAudio(id)->Paused());
    run.Step(3);
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::UISound), Ids{ui});  // paused is not finished
    EXPECT_EQ(Last(run.Platform()).left, 0.0f);
    // Resuming one category leaves the others paused; ResumeAll then takes in the rest and does no
    // harm to the sound already running.
    SoundManager::ResumeAllSounds();
    EXPECT_FALSE(SoundManager::GetAudio(sound)->Paused());
    EXPECT_TRUE(SoundManager::GetAudio(music)->Paused());
    SoundManager::ResumeAll();
    run.Step();
    EXPECT_FLOAT_EQ(Last(run.Platform()).left, 0.4f * 0.5f + 0.5f + 0.2f);

    // The fade-out given here reaches the music only. Sounds and UI sounds keep their 0 s and are
    // gone after one step.
    SoundManager::StopAll(4.0f);
    EXPECT_EQ(SoundManager::GetAudio(music)->FadeOutSeconds, 4.0f);
    EXPECT_EQ(SoundManager::GetAudio(sound)->FadeOutSeconds, 0.0f);
    run.Step();
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Music), Ids{music});
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{});
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::UISound), Ids{});
    // With the step above this makes 33 × 0.125 = 4.125 s, just past the 4 s fade-out.
    run.Step(32);
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Music), Ids{});

    // Empty categories: nothing to do.
    SoundManager::StopAllMusic();
    SoundManager::PauseAllUISounds();
    SoundManager::ResumeAllMusic();
}

// The channels are made from the last category searched to the first, so each new one must take
// over the lookup by clip. Made the other way round, the music would answer throughout and the
// order would not show.
TEST_F(ManagerTest, LookupsSearchMusicThenSoundsThenUISoundsPoolIncluded) {
    const int ui = SoundManager::PlayUISound(horn);
    EXPECT_EQ(SoundManager::GetAudio(horn)->AudioID(), ui);
    const int sound = SoundManager::PlaySound(horn);
    EXPECT_EQ(SoundManager::GetAudio(horn)->AudioID(), sound);
    // Preparing is enough to be found, since the channel is filed before it is ever played.
    const int music = SoundManager::PrepareMusic(horn);
    EXPECT_EQ(SoundManager::GetAudio(horn)->AudioID(), music);
    EXPECT_EQ(SoundManager::GetUISoundAudio(horn)->AudioID(), ui);
    // A lookup in one category does not go on to the others: the number exists, but belongs to a
    // sound.
    EXPECT_EQ(SoundManager::GetUISoundAudio(sound), nullptr);
    // An unknown number and a clip without a channel both give null, so callers have to check the
    // result.
    EXPECT_EQ(SoundManager::GetAudio(12345), nullptr);
    EXPECT_EQ(SoundManager::GetAudio(blip), nullptr);
    SoundManager::DisableIgnoreDuplicateAudio(AudioType::Music, blip);  // nothing to find
}

// Gives each listed form a row, so that a changed default, or a call that lands on another
// overload, shows up as a wrong field.
TEST_F(ManagerTest, EveryPlayAndPrepareFormFilesItsChannelWithTheDefaultsOfItsForm) {
    engine::SceneObject& buoy = engine::SceneObject::Create("Buoy");
    engine::SceneObject* manager = SoundManager::ManagerObject();
    // make is a plain function pointer, so the lambdas cannot capture anything; the clip and the
    // scene object come in as arguments, and forms that take no object ignore the second.
    struct Case {
        const char* form;
        int (*make)(const std::shared_ptr<engine::AudioClip>&, engine::SceneObject*);
        AudioType type;
        float volume;
        bool loop, persist;
        float fadeIn, fadeOut;
        bool positional, basic;
    };
    using Clip = const std::shared_ptr<engine::AudioClip>&;
    using Obj = engine::SceneObject*;
    // Left to their defaults, volume is 1, loop and persist are off, and fades are 1 s for music
    // and 0 for sounds. The -1 in PlayMusic(8) gives no fade-out for the current music, so the
    // channel keeps its own 3 s.
    const Case cases[] = {
        {"PlayMusic(clip)", [](Clip c, Obj) { return SoundManager::PlayMusic(c); },
         AudioType::Music, 1, false, false, 1, 1, false, false},
        {"PlayMusic(clip, volume)", [](Clip c, Obj) { return SoundManager::PlayMusic(c, 0.5f); },
         AudioType::Music, 0.5f, false, false, 1, 1, false, false},
        {"PlayMusic(clip, volume, loop, persist)",
         [](Clip c, Obj) { return SoundManager::PlayMusic(c, 0.5f, true, true); }, AudioType::Music,
         0.5f, true, true, 1, 1, false, false},
        {"PlayMusic(6)",
         [](Clip c, Obj) { return SoundManager::PlayMusic(c, 0.5f, true, false, 2, 3); },
         AudioType::Music, 0.5f, true, false, 2, 3, false, false},
        {"PlayMusic(8)",
         [](Clip c, Obj o) { return SoundManager::PlayMusic(c, 0.5f, false, true, 2, 3, -1, o); },
         AudioType::Music, 0.5f, false, true, 2, 3, true, false},
        {"PlaySound(clip)", [](Clip c, Obj) { return SoundManager::PlaySound(c); },
         AudioType::Sound, 1, false, false, 0, 0, false, false},
        {"PlaySound(clip, 0.5f)", [](Clip c, Obj) { return SoundManager::PlaySound(c, 0.5f); },
         AudioType::Sound, 0.5f, false, false, 0, 0, false, false},
        // A volume written as a double or an int is a volume, not a loop flag.
        {"PlaySound(clip, 0.5)", [](Clip c, Obj) { return SoundManager::PlaySound(c, 0.5); },
         AudioType::Sound, 0.5f, false, false, 0, 0, false, false},
        {"PlaySound(clip, 0)", [](Clip c, Obj) { return SoundManager::PlaySound(c, 0); },
         AudioType::Sound, 0, false, false, 0, 0, false, false},
        {"PlaySound(clip, loop)", [](Clip c, Obj) { return SoundManager::PlaySound(c, true); },
         AudioType::Sound, 1, true, false, 0, 0, false, false},
        {"PlaySound(4)", [](Clip c, Obj o) { return SoundManager::PlaySound(c, 0.5, true, o); },
         AudioType::Sound, 0.5f, true, false, 0, 0, true, false},
        {"PlayUISound(clip)", [](Clip c, Obj) { return SoundManager::PlayUISound(c); },
         AudioType::UISound, 1, false, false, 0, 0, false, false},
        {"PlayUISound(clip, volume)", [](Clip c, Obj) { return SoundManager::PlayUISound(c, 0.5); },
         AudioType::UISound, 0.5f, false, false, 0, 0, false, false},
        {"PlayBasicSound", [](Clip c, Obj) { return SoundManager::PlayBasicSound(c, 0.5f); },
         AudioType::Sound, 0.5f, false, false, 0, 0, false, true},
        {"PrepareMusic(clip)", [](Clip c, Obj) { return SoundManager::PrepareMusic(c); },
         AudioType::Music, 1, false, false, 1, 1, false, false},
        {"PrepareMusic(clip, volume)",
         [](Clip c, Obj) { return SoundManager::PrepareMusic(c, 0.5); }, AudioType::Music, 0.5f,
         false, false, 1, 1, false, false},
        {"PrepareMusic(4)",
         [](Clip c, Obj) { return SoundManager::PrepareMusic(c, 0.5f, true, true); },
         AudioType::Music, 0.5f, true, true, 1, 1, false, false},
        {"PrepareMusic(6)",
         [](Clip c, Obj) { return SoundManager::PrepareMusic(c, 0.5f, false, false, 2, 3); },
         AudioType::Music, 0.5f, false, false, 2, 3, false, false},
        {"PrepareMusic(7)",
         [](Clip c, Obj o) { return SoundManager::PrepareMusic(c, 0.5f, true, false, 2, 3, o); },
         AudioType::Music, 0.5f, true, false, 2, 3, true, false},
        {"PrepareSound(clip)", [](Clip c, Obj) { return SoundManager::PrepareSound(c); },
         AudioType::Sound, 1, false, false, 0, 0, false, false},
        {"PrepareSound(clip, 0.5)", [](Clip c, Obj) { return SoundManager::PrepareSound(c, 0.5); },
         AudioType::Sound, 0.5f, false, false, 0, 0, false, false},
        {"PrepareSound(clip, 1)", [](Clip c, Obj) { return SoundManager::PrepareSound(c, 1); },
         AudioType::Sound, 1, false, false, 0, 0, false, false},
        {"PrepareSound(clip, loop)",
         [](Clip c, Obj) { return SoundManager::PrepareSound(c, true); }, AudioType::Sound, 1, true,
         false, 0, 0, false, false},
        {"PrepareSound(4)",
         [](Clip c, Obj o) { return SoundManager::PrepareSound(c, 0.5f, false, o); },
         AudioType::Sound, 0.5f, false, false, 0, 0, true, false},
        {"PrepareUISound(clip)", [](Clip c, Obj) { return SoundManager::PrepareUISound(c); },
         AudioType::UISound, 1, false, false, 0, 0, false, false},
        {"PrepareUISound(clip, volume)",
         [](Clip c, Obj) { return SoundManager::PrepareUISound(c, 0.5f); }, AudioType::UISound,
         0.5f, false, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto clip = Constant(0.1f, 48000);  // a clip of its own: a fresh channel each time
        const int id = c.make(clip, &buoy);
        auto a = SoundManager::GetAudio(id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Type(), c.type);
        EXPECT_EQ(a->Clip(), clip);
        // The target is checked because no frame has run yet and the current volume has not moved
        // towards it.
        EXPECT_EQ(a->InitTargetVolume(), c.volume);
        EXPECT_EQ(a->Loop(), c.loop);
        EXPECT_EQ(a->Persist, c.persist);
        EXPECT_EQ(a->FadeInSeconds, c.fadeIn);
        EXPECT_EQ(a->FadeOutSeconds, c.fadeOut);
        // A form that is given an object plays from there with a spatial blend of 1; the others
        // belong to the manager's object with a blend of 0.
        EXPECT_EQ(a->SourceTransform(), c.positional ? &buoy : manager);
        EXPECT_EQ(a->SpatialBlend(), c.positional ? 1.0f : 0.0f);
        EXPECT_EQ(a->IsBasicAudio, c.basic);
        const Ids live = SoundManager::LiveAudioIDs(c.type);
        // Searched for and not compared as a whole list, because channels of earlier rows are
        // still live.
        EXPECT_NE(std::find(live.begin(), live.end(), id), live.end());
    }
}

// A basic channel does not own its output, so the clean-up must end the sound without destroying
// the component, as it does for an ordinary sound.
TEST_F(ManagerTest, ASceneLoadLeavesTheSharedOneShotOutputInPlace) {
    engine::SceneManager::RegisterScene("Dock", [] {});
    engine::Ref<engine::AudioSource> shared = SoundManager::OneShotOutput();
    const int basic = SoundManager::PlayBasicSound(horn, 1.0f);
    run.Step();
    ASSERT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{basic});
    // The channel has to be active, as the load keeps channels that were never played and the test
    // would then prove nothing.
    ASSERT_TRUE(SoundManager::GetAudio(basic)->Activated());

    // The basic channel and its sound end with the scene; the output it borrowed does not.
    engine::SceneManager::LoadScene("Dock");
    run.Step();
    EXPECT_EQ(SoundManager::GetAudio(basic), nullptr);
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->Enabled());
    // The horn had more than 9 s left, so silence here means it was cut off and did not run out.
    EXPECT_FALSE(shared->IsPlaying());
    EXPECT_EQ(SoundManager::OneShotOutput(), shared.Get());
    SoundManager::PlayBasicSound(blip, 1.0f);
    // The count is 1 and not 2 because the horn's one-shot was removed from the output.
    EXPECT_EQ(shared->OneShotCount(), 1u);
    // The number of sample frames mixed so far is also the index of the next step's first sample.
    const std::size_t from = run.Platform().AudioFrames();
    run.Step();
    EXPECT_FLOAT_EQ(At(run.Platform(), from).left, 0.25f);  // the blip alone, no horn under it
}
