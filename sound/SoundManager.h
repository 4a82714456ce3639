#pragma once
// SoundManager: plays the game's sounds. Game code calls PlaySound with a SoundName cue; the
// manager looks the cue up once in the sound catalogue ("Configuration/SoundData") and plays its
// clip on an audio channel. Underneath is a general audio service: three categories (music,
// sounds, UI sounds), each a map of live channels by number, a pool of finished channels for
// reuse, reuse of a channel that already plays the same clip, fades, music that replaces the
// current music with a fade-out, and per-category volumes read from the preferences
// ("VolumeMusic", "VolumeSoundFx").
//
// Every operation is static. Behind them stands one component on the scene object
// "LumoSoundManager", made (or adopted from the scene) on first use; it survives scene loads,
// steps the channels every frame and cleans up non-persistent channels when a scene loads.
// Everything here is run state, reset at the start of each run.
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "sound/Audio.h"
#include "sound/AudioChannelMap.h"
#include "sound/SoundName.h"

namespace Velkor::Sound {

// A number other than float or bool, given where a volume is meant.
template <class T>
concept VolumeNumber =
    std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, float>;

class SoundManager : public engine::Component {
  public:
    using AudioType = Audio::AudioType;
    using ClipPtr = Audio::ClipPtr;
    using AudioPtr = std::shared_ptr<Audio>;

    // ---- global volume factors: output = channel volume × category factor × GlobalVolume
    static inline float GlobalVolume = 1;
    static inline float GlobalMusicVolume = 1;   // "VolumeMusic" at initialisation
    static inline float GlobalSoundsVolume = 1;  // "VolumeSoundFx" at initialisation
    static inline float GlobalUISoundsVolume = 1;

    // The shared output that basic channels fire their clips on, once each.
    static engine::AudioSource* OneShotOutput();
    static void SetOneShotOutput(engine::AudioSource* output);
    // The manager's scene object: the default source object of every channel.
    static engine::SceneObject* ManagerObject();

    // ---- cues
    static void PlaySound(SoundName soundName);
    // Looks up every cue of the catalogue now, with its clip, as a first play of each would: the
    // boot calls it, so the first sound of a level reads no file. A cue the catalogue lacks is
    // left to its first play, which says so.
    static void LoadCues();

    // ---- play (prepare, play, return the channel number)
    static int PlayMusic(ClipPtr clip);
    static int PlayMusic(ClipPtr clip, float volume);
    static int PlayMusic(ClipPtr clip, float volume, bool loop, bool persist);
    static int PlayMusic(ClipPtr clip, float volume, bool loop, bool persist, float fadeInSeconds,
                         float fadeOutSeconds);
    static int PlayMusic(ClipPtr clip, float volume, bool loop, bool persist, float fadeInSeconds,
                         float fadeOutSeconds, float currentMusicfadeOutSeconds,
                         engine::SceneObject* sourceTransform);
    static int PlaySound(ClipPtr clip);
    static int PlaySound(ClipPtr clip, float volume);
    static int PlaySound(ClipPtr clip, bool loop);
    static int PlaySound(ClipPtr clip, float volume, bool loop,
                         engine::SceneObject* sourceTransform);
    // A volume written as 0.5 or 1 is a volume: without these the (clip, float) and (clip, bool)
    // forms would be equally good matches and the call would not compile.
    template <class Number>
    requires VolumeNumber<Number>
    static int PlaySound(ClipPtr clip, Number volume) {
        return PlaySound(std::move(clip), static_cast<float>(volume));
    }
    static int PlayUISound(ClipPtr clip);
    static int PlayUISound(ClipPtr clip, float volume);
    static int PlayBasicSound(ClipPtr clip, float volume);

    // ---- prepare (make or reuse the channel, file it, do not play; return its number)
    static int PrepareMusic(ClipPtr clip);
    static int PrepareMusic(ClipPtr clip, float volume);
    static int PrepareMusic(ClipPtr clip, float volume, bool loop, bool persist);
    static int PrepareMusic(ClipPtr clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds);
    static int PrepareMusic(ClipPtr clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds,
                            engine::SceneObject* sourceTransform);
    static int PrepareSound(ClipPtr clip);
    static int PrepareSound(ClipPtr clip, float volume);
    static int PrepareSound(ClipPtr clip, bool loop);
    static int PrepareSound(ClipPtr clip, float volume, bool loop,
                            engine::SceneObject* sourceTransform);
    template <class Number>
    requires VolumeNumber<Number>
    static int PrepareSound(ClipPtr clip, Number volume) {
        return PrepareSound(std::move(clip), static_cast<float>(volume));
    }
    static int PrepareUISound(ClipPtr clip);
    static int PrepareUISound(ClipPtr clip, float volume);

    // ---- stop, pause, resume (a fade-out of -1 keeps each channel's own)
    static void StopAll();
    static void StopAll(float musicFadeOutSeconds);
    static void StopAllMusic();
    static void StopAllMusic(float fadeOutSeconds);
    static void StopAllSounds();
    static void StopAllUISounds();
    static void PauseAll();
    static void PauseAllMusic();
    static void PauseAllSounds();
    static void PauseAllUISounds();
    static void ResumeAll();
    static void ResumeAllMusic();
    static void ResumeAllSounds();
    static void ResumeAllUISounds();

    // ---- lookups (live channels first, then the pool); null when none
    static AudioPtr GetAudio(int audioID);
    static AudioPtr GetAudio(const ClipPtr& audioClip);
    static AudioPtr GetMusicAudio(int audioID);
    static AudioPtr GetMusicAudio(const ClipPtr& audioClip);
    static AudioPtr GetSoundAudio(int audioID);
    static AudioPtr GetSoundAudio(const ClipPtr& audioClip);
    static AudioPtr GetUISoundAudio(int audioID);
    static AudioPtr GetUISoundAudio(const ClipPtr& audioClip);

    // ---- channel flags
    static void DisableIgnoreDuplicateAudio(AudioType audioType, const ClipPtr& clip);
    static void EnableBasicAudio(AudioType audioType, const ClipPtr& clip);
    static bool RestoreAudioFromPool(AudioType audioType, int audioID);

    // ---- inspection, for tests and tools: channel numbers in map order
    static std::vector<int> LiveAudioIDs(AudioType audioType);
    static std::vector<int> PooledAudioIDs();

    // Forgets every channel, the instance and the volumes (the engine calls it at each run's
    // start).
    static void ResetRun();

    // ---- engine hooks
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

  private:
    friend class Audio;

    struct Statics;
    static Statics& S();
    // Runs the first-use initialisation once, then makes sure a live instance exists.
    static SoundManager* Instance();
    static SoundManager* ObtainInstance();
    static void InitializeInstance();

    static AudioChannelMap* MapOf(AudioType audioType);
    static int PrepareAudio(AudioType audioType, ClipPtr clip, float volume, bool loop,
                            bool persist, float fadeInSeconds, float fadeOutSeconds,
                            engine::SceneObject* sourceTransform);
    static int PlayAudio(AudioType audioType, ClipPtr clip, float volume, bool loop, bool persist,
                         float fadeInSeconds, float fadeOutSeconds,
                         float currentMusicfadeOutSeconds, engine::SceneObject* sourceTransform);
    static AudioPtr FindById(AudioType audioType, int audioID, bool includePool);
    static AudioPtr FindByClip(AudioType audioType, const ClipPtr& clip, bool includePool);
    static void StopCategory(AudioType audioType, float fadeOutSeconds);
    static void PauseCategory(AudioType audioType);
    static void ResumeCategory(AudioType audioType);
    static void UpdateAllAudio(AudioChannelMap& audios);
    static void CleanupOnSceneLoad(AudioChannelMap& audios);
    static void OnSceneLoaded();
    // A channel took `output` over from a finished channel: no other channel may keep it.
    static void ReleaseOutput(engine::AudioSource* output, const Audio* newOwner);

    int sceneLoadedHandler_ = -1;
};

}  // namespace Velkor::Sound
