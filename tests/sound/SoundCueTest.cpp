// Cue playback: SoundManager::PlaySound(SoundName) through the sound catalogue, with the game's
// own content and with small catalogues written for each case (bad rows included).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "audio/AudioTestSupport.h"
#include "data/LoadResourcesController.h"
#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "sound/SoundData.h"
#include "sound/SoundManager.h"

using namespace audiotest;
using Velkor::Sound::Audio;
using Velkor::Sound::SoundManager;
using AudioType = Audio::AudioType;
using Ids = std::vector<int>;

namespace {

// A content folder of its own: a catalogue and a few short clips, removed afterwards.
class Content {
  public:
    explicit Content(const std::string& catalogue) {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("harbour-cues-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "Sounds");
        std::filesystem::create_directories(root_ / "Configuration");
        if (!catalogue.empty()) Write("Configuration/SoundData.csv", catalogue);
        // 0.5 s at 22050 Hz, all at half scale.
        Write("Sounds/Half.wav", Wav(std::vector<std::int16_t>(11025, 16384)));
        Write("Sounds/Quarter.wav", Wav(std::vector<std::int16_t>(11025, 8192)));
        Write("Sounds/Broken.wav", Wav(std::vector<std::int16_t>(100, 1)).substr(0, 60));
    }
    ~Content() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    engine::RunSettings Settings() const {
        engine::RunSettings rs;
        rs.contentRoot = root_;
        return rs;
    }
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(root_ / path, std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path root_;
};

const char* kHeader =
    "sound_name,audio_type,clip,volume,loop,persist,fade_in_seconds,fade_out_seconds\n";

}  // namespace

TEST(SoundCues, EveryCueOfTheGamesCataloguePlaysItsClip) {
    engine::HeadlessRun run;
    const SoundName cues[] = {SoundName::Coin,     SoundName::Firework,  SoundName::Win,
                              SoundName::Lose,     SoundName::Collision, SoundName::BoatMove1,
                              SoundName::BoatMove2};
    const char* clips[] = {"Coin",      "Firework",  "Win",      "Lose",
                           "Collision", "BoatMove1", "BoatMove2"};
    engine::LogCapture log;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(clips[i]);
        run.Platform().ClearAudio();
        SoundManager::PlaySound(cues[i]);
        const Ids live = SoundManager::LiveAudioIDs(AudioType::Sound);
        ASSERT_FALSE(live.empty());
        auto channel = SoundManager::GetAudio(live.back());
        ASSERT_NE(channel->Clip(), nullptr);
        EXPECT_EQ(channel->Clip()->name, std::string("Sounds/") + clips[i]);
        EXPECT_FALSE(channel->Loop());
        run.Step(3);
        // Loudness-matched clips: a peak well above silence and below full scale.
        const float peak = Peak(run.Platform(), 0, run.Platform().AudioFrames());
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, 0.9f);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(SoundCues, TheCatalogueIsReadOncePerCueForTheWholeRun) {
    engine::HeadlessRun run;
    engine::SceneManager::RegisterScene("Next", [] {});
    SoundManager::PlaySound(SoundName::Collision);
    const int id = SoundManager::LiveAudioIDs(AudioType::Sound).at(0);
    SoundManager::PlaySound(SoundName::Collision);
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{id});  // one live channel, reused
    // A new scene has no loader yet; a cue already looked up does not make one to ask.
    engine::SceneManager::LoadScene("Next");
    run.Step();
    ASSERT_TRUE(LoadResourcesController::IsNull());
    SoundManager::PlaySound(SoundName::Collision);
    EXPECT_TRUE(LoadResourcesController::IsNull());
    // A cue not looked up yet reads the catalogue through the scene's new loader.
    SoundManager::PlaySound(SoundName::Coin);
    ASSERT_FALSE(LoadResourcesController::IsNull());
    EXPECT_EQ(LoadResourcesController::Instance()->resourceCache.count("Configuration/SoundData"),
              1u);
}

TEST(SoundCues, EachAudioTypeTakesItsOwnPathThroughTheManager) {
    Content content(std::string(kHeader) +
                    "Win,Sound,Sounds/Half,0.5,true,true,2,2\n"
                    "Firework,Music,Sounds/Quarter,0.8,true,true,1,3\n"
                    "Lose,UISound,Sounds/Half,1,false,false,0,0\n"
                    "BoatMove1,Sound,Sounds/Quarter,1,false,false,0,0\n"
                    "BoatMove1,Sound,Sounds/Half,1,false,false,0,0\n");
    engine::HeadlessRun run(content.Settings());

    // A Sound element plays its clip once at its volume: no loop, no persistence, no fades.
    SoundManager::PlaySound(SoundName::Win);
    auto win = SoundManager::GetAudio(SoundManager::LiveAudioIDs(AudioType::Sound).at(0));
    EXPECT_EQ(win->Clip()->name, "Sounds/Half");
    EXPECT_FALSE(win->Loop());
    EXPECT_FALSE(win->Persist);
    EXPECT_EQ(win->FadeInSeconds, 0.0f);
    EXPECT_EQ(win->InitTargetVolume(), 0.5f);
    run.Step();
    EXPECT_FLOAT_EQ(win->Volume(), 0.5f);

    // A Music element passes all its settings on.
    SoundManager::PlaySound(SoundName::Firework);
    auto music = SoundManager::GetAudio(SoundManager::LiveAudioIDs(AudioType::Music).at(0));
    EXPECT_EQ(music->Clip()->name, "Sounds/Quarter");
    EXPECT_TRUE(music->Loop());
    EXPECT_TRUE(music->Persist);
    EXPECT_EQ(music->FadeInSeconds, 1.0f);
    EXPECT_EQ(music->FadeOutSeconds, 3.0f);
    EXPECT_EQ(music->InitTargetVolume(), 0.8f);

    // A UISound element plays nothing.
    const int before = Audio::audioCounter;
    SoundManager::PlaySound(SoundName::Lose);
    EXPECT_EQ(Audio::audioCounter, before);
    EXPECT_TRUE(SoundManager::LiveAudioIDs(AudioType::UISound).empty());

    // The first row of a cue counts.
    SoundManager::PlaySound(SoundName::BoatMove1);
    EXPECT_EQ(SoundManager::GetAudio(Audio::audioCounter - 1)->Clip()->name, "Sounds/Quarter");
}

TEST(SoundCues, MissingRowsClipsAndCataloguesAreLoggedAndPlayNothing) {
    Content content(std::string(kHeader) +
                    "Win,Sound,Sounds/Nowhere,1,false,false,0,0\n"
                    "Lose,Sound,Sounds/Broken,1,false,false,0,0\n"
                    "Firework,Sound,,1,false,false,0,0\n");
    engine::HeadlessRun run(content.Settings());
    engine::LogCapture log;

    // A cue with no row: one warning naming it, however often it is played; nothing is made.
    SoundManager::PlaySound(SoundName::Coin);
    SoundManager::PlaySound(SoundName::Coin);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "The cue Coin has no entry in Configuration/SoundData"),
              1);
    EXPECT_EQ(Audio::audioCounter, 0);

    // Rows whose clip is missing, corrupt or not given: named in the log, the cue plays silence.
    SoundManager::PlaySound(SoundName::Win);
    SoundManager::PlaySound(SoundName::Lose);
    SoundManager::PlaySound(SoundName::Firework);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Sounds/Nowhere'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Broken.wav: truncated"));
    for (const char* cue : {"Win", "Lose", "Firework"})
        EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                            std::string("The cue ") + cue + " has no audio clip"),
                  1)
            << cue;
    EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "[Lumo Sound Manager] Audio clip is null"),
              3);
    run.Step(2);
    EXPECT_EQ(Peak(run.Platform(), 0, run.Platform().AudioFrames()), 0.0f);
    EXPECT_EQ(SoundManager::LiveAudioIDs(AudioType::Sound), Ids{});
}

TEST(SoundCues, WithoutACatalogueEveryCueIsLoggedOnceAndPlaysNothing) {
    for (const char* catalogue : {"", "this,is\nnot,a catalogue\n"}) {
        SCOPED_TRACE(catalogue);
        Content content(catalogue);
        engine::HeadlessRun run(content.Settings());
        engine::LogCapture log;
        SoundManager::PlaySound(SoundName::Collision);
        SoundManager::PlaySound(SoundName::Collision);
        SoundManager::PlaySound(SoundName::Coin);
        EXPECT_EQ(
            log.Count(engine::LogLevel::Warning, "No sound catalogue at Configuration/SoundData"),
            2);
        EXPECT_EQ(Audio::audioCounter, 0);
        run.Step();
    }
}

TEST(SoundCues, AnElementOfNoKnownAudioTypeRaisesOutOfRangeEveryTime) {
    engine::HeadlessRun run;
    auto catalogue = std::make_shared<SoundData>();
    SoundElement odd;
    odd.soundName = SoundName::Lose;
    odd.audioType = static_cast<AudioType>(7);
    odd.clip = Constant(0.5f, 4800);
    catalogue->soundElements.push_back(odd);
    LoadResourcesController::Instance()->resourceCache["Configuration/SoundData"] = {
        typeid(SoundData), catalogue};

    EXPECT_THROW(SoundManager::PlaySound(SoundName::Lose), engine::ArgumentOutOfRangeException);
    // The entry is cached like any other: the next play raises again and makes nothing.
    EXPECT_THROW(SoundManager::PlaySound(SoundName::Lose), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(Audio::audioCounter, 0);
}
