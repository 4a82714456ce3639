// SoundManager: the static audio service and its component.
//
// [Sections] first use and the instance | engine hooks: frame step, scene loads | preparing and
// playing | stop, pause, resume | lookups and flags | cue playback
//
// Design note: the three live maps and the pool own their channels through shared pointers, since
// a channel taken back from the pool may stand in a live map and in the pool at once. Every pass
// over a map works on a snapshot of its numbers, because channels move between maps during it.
#include "sound/SoundManager.h"

#include <set>
#include <string>

#include "data/LoadResourcesController.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Fields.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "sound/SoundData.h"

namespace Velkor::Sound {

namespace {
constexpr const char* kObjectName = "LumoSoundManager";
// Only logged: PrepareAudio goes on after it and still files a channel without a clip.
constexpr const char* kClipIsNull = "[Lumo Sound Manager] Audio clip is null";
constexpr const char* kCatalogue = "Configuration/SoundData";

// Text of a cue for messages: its registered enum name, or the plain number when the enum or the
// value is not registered, so an unnamed value 7 reads "7".
std::string CueName(SoundName cue) {
    if (const auto* info = engine::Fields::FindEnum(typeid(SoundName)))
        if (const std::string* name = info->NameOf(static_cast<std::int64_t>(cue))) return *name;
    return std::to_string(static_cast<int>(cue));
}
}  // namespace

// All state of one run apart from the four volume factors, held in one struct so that ResetRun can
// drop it with a single assignment.
struct SoundManager::Statics {
    bool firstUseDone = false;
    engine::Ref<SoundManager> instance;
    // May be set through SetOneShotOutput before the first use; the first use leaves it alone, and
    // OneShotOutput() replaces it when it is gone.
    engine::Ref<engine::AudioSource> oneShotOutput;
    AudioChannelMap musicAudio;
    AudioChannelMap soundsAudio;
    AudioChannelMap UISoundsAudio;
    // Finished channels of all three categories together. A channel keeps its number here, and its
    // Type() tells which category it came from.
    AudioChannelMap audioPool;
    // Set at the end of InitializeInstance, so the maps are cleared and the preferences read once
    // per run.
    bool initialized = false;
    // Cues looked up so far; a cue that the catalogue lacks is kept as an empty entry.
    std::map<SoundName, std::optional<SoundElement>> soundDict;
};

// A function-local static is built on the first call, so the state exists however early in
// start-up someone asks for it.
SoundManager::Statics& SoundManager::S() {
    static Statics statics;
    return statics;
}

// Assigning a fresh Statics also clears firstUseDone, so the next Instance() goes through the
// whole first use again and reads the stored volumes anew.
void SoundManager::ResetRun() {
    S() = Statics{};
    GlobalVolume = GlobalMusicVolume = GlobalSoundsVolume = GlobalUISoundsVolume = 1;
}

namespace {
// The initialiser runs for its side effect, hooking ResetRun into the engine's run start; the bool
// itself is not read.
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::Engine::AddRunReset(&SoundManager::ResetRun);
    return true;
}();
}  // namespace

// ---------------------------------------------------------------- first use and the instance

SoundManager* SoundManager::Instance() {
    Statics& s = S();
    if (!s.firstUseDone) {
        // Set before the instance is made, so that a call of Instance() during the set-up below
        // would take the short path instead of starting the first use a second time.
        s.firstUseDone = true;
        s.instance = nullptr;
        s.initialized = false;
        s.soundDict.clear();
        ObtainInstance();
        InitializeInstance();
        return s.instance.Get();
    }
    // After the first use only the instance is checked. If the component has gone, another is
    // found or made, while the channel maps, the cached cues and the volumes stay as they are.
    return ObtainInstance();
}

// Tries the remembered component, then one already in the scene, and creates the named object
// last. It does not touch the maps or volumes; that is left to InitializeInstance.
SoundManager* SoundManager::ObtainInstance() {
    Statics& s = S();
    if (SoundManager* live = s.instance.Get()) return live;
    // An adopted component gets no one-shot output here; OneShotOutput() adds one when it is first
    // asked for.
    if (auto* found = engine::SceneObject::FindObjectOfType<SoundManager>()) {
        s.instance = found;
        return found;
    }
    engine::SceneObject& object = engine::SceneObject::Create(kObjectName);
    s.instance = &object.AddComponent<SoundManager>();
    // An output that is already set is kept, so one given through SetOneShotOutput beforehand is
    // not replaced by the manager's own.
    if (!s.oneShotOutput) s.oneShotOutput = &object.AddComponent<engine::AudioSource>();
    return s.instance.Get();
}

// Does its work once per run. It overwrites all four volume factors, so a factor assigned before
// the first use of the manager is lost; assign it after a call that goes through Instance().
void SoundManager::InitializeInstance() {
    Statics& s = S();
    if (s.initialized) return;
    s.musicAudio.Clear();
    s.soundsAudio.Clear();
    s.UISoundsAudio.Clear();
    s.audioPool.Clear();
    GlobalVolume = 1;
    // A stored text that is not a number reads as 1, with a warning naming the key.
    GlobalMusicVolume = engine::Preferences::GetFloat("VolumeMusic", 1);
    GlobalSoundsVolume = engine::Preferences::GetFloat("VolumeSoundFx", 1);
    GlobalUISoundsVolume = 1;
    s.initialized = true;
    // Without this the manager's object would go with its scene, and the component that steps the
    // channels with it.
    if (SoundManager* m = s.instance.Get()) engine::SceneObject::DontDestroyOnLoad(m->Owner());
}

engine::SceneObject* SoundManager::ManagerObject() {
    return &Instance()->Owner();
}

engine::AudioSource* SoundManager::OneShotOutput() {
    Statics& s = S();
    if (!s.oneShotOutput) {
        // Basic channels expect it to be there; make it again on the manager if it was lost.
        s.oneShotOutput = &Instance()->Owner().AddComponent<engine::AudioSource>();
    }
    return s.oneShotOutput.Get();
}

// Stores the output without running the first use. Passing null makes the next OneShotOutput() add
// a new source to the manager's object.
void SoundManager::SetOneShotOutput(engine::AudioSource* output) {
    S().oneShotOutput = output;
}

// ---------------------------------------------------------------- engine hooks

void SoundManager::OnEnable() {
    // A handler number of -1 means not subscribed. The check keeps a repeated enable from adding a
    // second handler, whose number would overwrite the first and leave that one impossible to
    // remove.
    if (sceneLoadedHandler_ >= 0) return;
    sceneLoadedHandler_ = engine::SceneManager::AddSceneLoaded(
        [](engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
}

void SoundManager::OnDisable() {
    if (sceneLoadedHandler_ < 0) return;
    engine::SceneManager::RemoveSceneLoaded(sceneLoadedHandler_);
    // Back to -1, so that a later OnEnable subscribes again.
    sceneLoadedHandler_ = -1;
}

void SoundManager::OnUpdate() {
    // A second manager component (one a scene brought along) must not step the channels again.
    Statics& s = S();
    if (s.instance.Get() != this) return;
    UpdateAllAudio(s.musicAudio);
    UpdateAllAudio(s.soundsAudio);
    UpdateAllAudio(s.UISoundsAudio);
}

// Steps each channel of one live map and moves the finished ones to the pool. Finished means
// neither playing, nor paused, nor still waiting for a first play; a paused channel therefore
// stays live for as long as it is paused.
void SoundManager::UpdateAllAudio(AudioChannelMap& audios) {
    Statics& s = S();
    for (int id : audios.Keys()) {
        const AudioPtr* entry = audios.Find(id);
        // A number in the snapshot may have left the map while an earlier channel was being
        // stepped.
        if (!entry) continue;
        // A copy of the shared pointer, not the map's entry: the entry is removed below, and the
        // channel has to outlive that.
        AudioPtr audio = *entry;
        // Stepped before the test, so a channel that ends in this step is retired in the same
        // frame rather than the next.
        audio->Update();
        if (audio->IsPlaying() || audio->Paused()) continue;
        // Prepared and not played yet: it has nothing to finish.
        if (audio->AwaitingPlay()) continue;
        // The shared one-shot output stays enabled for the other basic channels.
        if (engine::AudioSource* output = audio->Output();
            output && output != s.oneShotOutput.Get())
            output->SetEnabled(false);
        // Pooled under the same number, so a caller who kept the number can still find the channel
        // through GetAudio, and a later play of its clip can reuse it.
        s.audioPool.Add(id, audio);
        audios.Remove(id);
    }
}

// The pool is swept in each of the three passes. The first sweep already takes out what qualifies,
// and the repeats only catch what may have changed since.
void SoundManager::OnSceneLoaded() {
    Statics& s = S();
    CleanupOnSceneLoad(s.musicAudio);
    CleanupOnSceneLoad(s.soundsAudio);
    CleanupOnSceneLoad(s.UISoundsAudio);
}

// Ends the channels of one map that neither persist nor have yet to be activated. Unlike a channel
// that finishes by itself, these are dropped and not pooled, so their numbers no longer lead
// anywhere.
void SoundManager::CleanupOnSceneLoad(AudioChannelMap& audios) {
    Statics& s = S();
    for (int id : audios.Keys()) {
        // The loop removes only the number it is on, so each number of the snapshot still has its
        // entry when its turn comes.
        AudioPtr audio = *audios.Find(id);
        if (audio->Persist || !audio->Activated()) continue;
        // A basic channel's sound ends with the scene like any other, but the shared one-shot
        // output it borrowed stays for the basic sounds still to come: it is stopped, not
        // destroyed.
        if (engine::AudioSource* output = audio->Output()) {
            if (output == s.oneShotOutput.Get())
                output->Stop();
            else
                engine::SceneObject::Destroy(*output);
        }
        audios.Remove(id);
    }
    // A channel taken back from the pool can stand in both places; without this sweep, one just
    // dropped from the live map would still be found here with its output destroyed.
    for (int id : s.audioPool.Keys()) {
        const AudioPtr& audio = *s.audioPool.Find(id);
        if (!audio->Persist && audio->Activated()) s.audioPool.Remove(id);
    }
}

// Searches the live maps and the pool, since a finished channel can be in either. If two channels
// kept one output, retiring the first would disable it, or a scene load destroy it, while the
// second was still playing on it.
void SoundManager::ReleaseOutput(engine::AudioSource* output, const Audio* newOwner) {
    Statics& s = S();
    for (AudioChannelMap* map : {&s.musicAudio, &s.soundsAudio, &s.UISoundsAudio, &s.audioPool})
        for (auto& [id, audio] : *map)
            if (audio.get() != newOwner && audio->Output() == output) audio->audioSource_ = nullptr;
}

// ---------------------------------------------------------------- preparing and playing

AudioChannelMap* SoundManager::MapOf(AudioType audioType) {
    Statics& s = S();
    switch (audioType) {
        case AudioType::Music:
            return &s.musicAudio;
        case AudioType::Sound:
            return &s.soundsAudio;
        case AudioType::UISound:
            return &s.UISoundsAudio;
    }
    // Reached only by a number cast to AudioType that names no category. Callers test for null,
    // and new ones have to as well.
    return nullptr;
}

// Common end of every play and prepare call: reuses a channel that already holds the clip, or
// makes a new one, files it in its category's map and returns its number. Nothing is started here.
int SoundManager::PrepareAudio(AudioType audioType, ClipPtr clip, float volume, bool loop,
                               bool persist, float fadeInSeconds, float fadeOutSeconds,
                               engine::SceneObject* sourceTransform) {
    Instance();
    if (!clip) engine::Logger::Error(kClipIsNull);

    // Stands in for the map of an unknown category. It dies with this call and takes a new channel
    // with it, so the returned number then finds nothing.
    AudioChannelMap unkept;
    AudioChannelMap* audios = MapOf(audioType);
    if (!audios) audios = &unkept;

    // Looks among the live channels and then in the pool. Only the first match is asked for its
    // flag: if IsIgnoreDuplicateAudio is off there, a new channel is made and the same clip can
    // sound twice at once.
    if (AudioPtr existing = FindByClip(audioType, clip, true);
        existing && existing->IsIgnoreDuplicateAudio) {
        const int id = existing->AudioID();
        // Brings a pooled channel back into the live map under its old number. Its pool entry
        // stays, which is why FindByClip prefers the live entry when a number is in both.
        audios->Add(id, existing);
        // The reused channel takes all settings of the new request, so a sound first played at
        // volume 1 and now asked for at 0.5 continues with 0.5 as its setting.
        existing->InitAllVariable(audioType, std::move(clip), loop, persist, volume, fadeInSeconds,
                                  fadeOutSeconds, sourceTransform);
        return id;
    }
    auto audio = std::make_shared<Audio>(audioType, std::move(clip), loop, persist, volume,
                                         fadeInSeconds, fadeOutSeconds, sourceTransform);
    // Read before the next line moves the pointer away.
    const int id = audio->AudioID();
    audios->Add(id, std::move(audio));
    return id;
}

// Prepares the channel, stops the current music if this is music, then plays. The steps depend on
// this order.
int SoundManager::PlayAudio(AudioType audioType, ClipPtr clip, float volume, bool loop,
                            bool persist, float fadeInSeconds, float fadeOutSeconds,
                            float currentMusicfadeOutSeconds,
                            engine::SceneObject* sourceTransform) {
    const int id = PrepareAudio(audioType, std::move(clip), volume, loop, persist, fadeInSeconds,
                                fadeOutSeconds, sourceTransform);
    // Has to come before Play: the new channel is already in the music map, so the stop reaches it
    // too, and the other way round it would stop the music just started.
    if (audioType == AudioType::Music) StopAllMusic(currentMusicfadeOutSeconds);
    // A reused channel may still carry the flag from PlayBasicSound or EnableBasicAudio; a normal
    // play clears it.
    if (AudioPtr audio = GetAudio(id)) audio->IsBasicAudio = false;
    // Looks in the live map only, where PrepareAudio has just filed the channel. For an unknown
    // category nothing is found and nothing plays, though a number is still returned.
    if (AudioPtr audio = FindById(audioType, id, false)) audio->Play();
    return id;
}

// The short forms fill in volume 1, no loop, no persistence and one-second fades. The -1 lets the
// music now playing end with its own fade-out time.
int SoundManager::PlayMusic(ClipPtr clip) {
    return PlayMusic(std::move(clip), 1, false, false, 1, 1, -1, nullptr);
}
int SoundManager::PlayMusic(ClipPtr clip, float volume) {
    return PlayMusic(std::move(clip), volume, false, false, 1, 1, -1, nullptr);
}
int SoundManager::PlayMusic(ClipPtr clip, float volume, bool loop, bool persist) {
    return PlayMusic(std::move(clip), volume, loop, persist, 1, 1, -1, nullptr);
}
int SoundManager::PlayMusic(ClipPtr clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds) {
    return PlayMusic(std::move(clip), volume, loop, persist, fadeInSeconds, fadeOutSeconds, -1,
                     nullptr);
}
int SoundManager::PlayMusic(ClipPtr clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds,
                            float currentMusicfadeOutSeconds,
                            engine::SceneObject* sourceTransform) {
    return PlayAudio(AudioType::Music, std::move(clip), volume, loop, persist, fadeInSeconds,
                     fadeOutSeconds, currentMusicfadeOutSeconds, sourceTransform);
}

int SoundManager::PlaySound(ClipPtr clip) {
    return PlaySound(std::move(clip), 1.0f, false, nullptr);
}
int SoundManager::PlaySound(ClipPtr clip, float volume) {
    return PlaySound(std::move(clip), volume, false, nullptr);
}
int SoundManager::PlaySound(ClipPtr clip, bool loop) {
    return PlaySound(std::move(clip), 1.0f, loop, nullptr);
}
// Sounds do not persist and have no fades. The -1 has no effect here, as PlayAudio uses that
// argument for music only.
int SoundManager::PlaySound(ClipPtr clip, float volume, bool loop,
                            engine::SceneObject* sourceTransform) {
    return PlayAudio(AudioType::Sound, std::move(clip), volume, loop, false, 0, 0, -1,
                     sourceTransform);
}

int SoundManager::PlayUISound(ClipPtr clip) {
    return PlayUISound(std::move(clip), 1.0f);
}
int SoundManager::PlayUISound(ClipPtr clip, float volume) {
    return PlayAudio(AudioType::UISound, std::move(clip), volume, false, false, 0, 0, -1, nullptr);
}

// Like PlaySound, but the channel is marked as basic, so it fires on the shared one-shot output.
// It does not go through PlayAudio, which would clear the mark.
int SoundManager::PlayBasicSound(ClipPtr clip, float volume) {
    const int id =
        PrepareAudio(AudioType::Sound, std::move(clip), volume, false, false, 0, 0, nullptr);
    if (AudioPtr audio = GetAudio(id)) {
        // Set before Play, which has to find the channel already marked.
        audio->IsBasicAudio = true;
        audio->Play();
    }
    return id;
}

// The prepare forms share the defaults of the play forms but leave the current music running. The
// channel waits in the live map, where UpdateAllAudio passes over it until it is played, for
// example through GetAudio(id)->Play().
int SoundManager::PrepareMusic(ClipPtr clip) {
    return PrepareMusic(std::move(clip), 1, false, false, 1, 1, nullptr);
}
int SoundManager::PrepareMusic(ClipPtr clip, float volume) {
    return PrepareMusic(std::move(clip), volume, false, false, 1, 1, nullptr);
}
int SoundManager::PrepareMusic(ClipPtr clip, float volume, bool loop, bool persist) {
    return PrepareMusic(std::move(clip), volume, loop, persist, 1, 1, nullptr);
}
int SoundManager::PrepareMusic(ClipPtr clip, float volume, bool loop, bool persist,
                               float fadeInSeconds, float fadeOutSeconds) {
    return PrepareMusic(std::move(clip), volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                        nullptr);
}
int SoundManager::PrepareMusic(ClipPtr clip, float volume, bool loop, bool persist,
                               float fadeInSeconds, float fadeOutSeconds,
                               engine::SceneObject* sourceTransform) {
    return PrepareAudio(AudioType::Music, std::move(clip), volume, loop, persist, fadeInSeconds,
                        fadeOutSeconds, sourceTransform);
}

int SoundManager::PrepareSound(ClipPtr clip) {
    return PrepareSound(std::move(clip), 1.0f, false, nullptr);
}
int SoundManager::PrepareSound(ClipPtr clip, float volume) {
    return PrepareSound(std::move(clip), volume, false, nullptr);
}
int SoundManager::PrepareSound(ClipPtr clip, bool loop) {
    return PrepareSound(std::move(clip), 1.0f, loop, nullptr);
}
int SoundManager::PrepareSound(ClipPtr clip, float volume, bool loop,
                               engine::SceneObject* sourceTransform) {
    return PrepareAudio(AudioType::Sound, std::move(clip), volume, loop, false, 0, 0,
                        sourceTransform);
}

int SoundManager::PrepareUISound(ClipPtr clip) {
    return PrepareUISound(std::move(clip), 1.0f);
}
int SoundManager::PrepareUISound(ClipPtr clip, float volume) {
    return PrepareAudio(AudioType::UISound, std::move(clip), volume, false, false, 0, 0, nullptr);
}

// ---------------------------------------------------------------- stop, pause, resume

void SoundManager::StopCategory(AudioType audioType, float fadeOutSeconds) {
    Instance();
    AudioChannelMap* audios = MapOf(audioType);
    if (!audios) return;
    for (int id : audios->Keys()) {
        const AudioPtr* entry = audios->Find(id);
        if (!entry) continue;
        // Written into the channel and kept there, not used for this stop alone. With 2 every
        // channel of the category now fades over two seconds; 0, like -1, changes nothing.
        if (fadeOutSeconds > 0) (*entry)->FadeOutSeconds = fadeOutSeconds;
        (*entry)->Stop();
    }
}

void SoundManager::PauseCategory(AudioType audioType) {
    Instance();
    AudioChannelMap* audios = MapOf(audioType);
    if (!audios) return;
    for (int id : audios->Keys())
        if (const AudioPtr* entry = audios->Find(id)) (*entry)->Pause();
}

void SoundManager::ResumeCategory(AudioType audioType) {
    Instance();
    AudioChannelMap* audios = MapOf(audioType);
    if (!audios) return;
    for (int id : audios->Keys())
        if (const AudioPtr* entry = audios->Find(id)) (*entry)->Resume();
}

void SoundManager::StopAll() {
    StopAll(-1);
}
// The fade-out time goes to the music only; sounds and UI sounds stop with the times they already
// have.
void SoundManager::StopAll(float musicFadeOutSeconds) {
    StopAllMusic(musicFadeOutSeconds);
    StopAllSounds();
    StopAllUISounds();
}
void SoundManager::StopAllMusic() {
    StopAllMusic(-1);
}
void SoundManager::StopAllMusic(float fadeOutSeconds) {
    StopCategory(AudioType::Music, fadeOutSeconds);
}
void SoundManager::StopAllSounds() {
    StopCategory(AudioType::Sound, -1);
}
void SoundManager::StopAllUISounds() {
    StopCategory(AudioType::UISound, -1);
}

void SoundManager::PauseAll() {
    PauseAllMusic();
    PauseAllSounds();
    PauseAllUISounds();
}
void SoundManager::PauseAllMusic() {
    PauseCategory(AudioType::Music);
}
void SoundManager::PauseAllSounds() {
    PauseCategory(AudioType::Sound);
}
void SoundManager::PauseAllUISounds() {
    PauseCategory(AudioType::UISound);
}

void SoundManager::ResumeAll() {
    ResumeAllMusic();
    ResumeAllSounds();
    ResumeAllUISounds();
}
void SoundManager::ResumeAllMusic() {
    ResumeCategory(AudioType::Music);
}
void SoundManager::ResumeAllSounds() {
    ResumeCategory(AudioType::Sound);
}
void SoundManager::ResumeAllUISounds() {
    ResumeCategory(AudioType::UISound);
}

// ---------------------------------------------------------------- lookups and flags

SoundManager::AudioPtr SoundManager::FindById(AudioType audioType, int audioID, bool includePool) {
    Statics& s = S();
    // A live entry is taken by its map alone, without a look at its Type().
    if (AudioChannelMap* audios = MapOf(audioType))
        if (const AudioPtr* entry = audios->Find(audioID)) return *entry;
    // The pool mixes the categories, so here the type has to match; otherwise GetMusicAudio could
    // return a finished sound with that number.
    if (includePool)
        if (const AudioPtr* entry = s.audioPool.Find(audioID);
            entry && (*entry)->Type() == audioType)
            return *entry;
    return nullptr;
}

SoundManager::AudioPtr SoundManager::FindByClip(AudioType audioType, const ClipPtr& clip,
                                                bool includePool) {
    Statics& s = S();
    AudioChannelMap* audios = MapOf(audioType);
    // Clips are compared by pointer, so the same asset held as two separate clip objects counts as
    // two clips. Two null clips match each other.
    auto matches = [&](const AudioPtr& a) { return a->Clip() == clip && a->Type() == audioType; };
    if (audios)
        for (auto& [id, audio] : *audios)
            if (matches(audio)) return audio;
    if (includePool) {
        for (auto& [id, pooled] : s.audioPool) {
            // For a number that is both live and pooled, the live channel is the one tested and
            // returned.
            const AudioPtr* live = audios ? audios->Find(id) : nullptr;
            const AudioPtr& audio = live ? *live : pooled;
            if (matches(audio)) return audio;
        }
    }
    return nullptr;
}

// Asks music, sounds and UI sounds in turn, live and pooled within each category, and gives null
// when none has the number.
SoundManager::AudioPtr SoundManager::GetAudio(int audioID) {
    if (AudioPtr a = GetMusicAudio(audioID)) return a;
    if (AudioPtr a = GetSoundAudio(audioID)) return a;
    return GetUISoundAudio(audioID);
}
// When one clip is used in several categories, the music channel wins, then the sound, then the UI
// sound.
SoundManager::AudioPtr SoundManager::GetAudio(const ClipPtr& audioClip) {
    if (AudioPtr a = GetMusicAudio(audioClip)) return a;
    if (AudioPtr a = GetSoundAudio(audioClip)) return a;
    return GetUISoundAudio(audioClip);
}
SoundManager::AudioPtr SoundManager::GetMusicAudio(int audioID) {
    Instance();
    return FindById(AudioType::Music, audioID, true);
}
SoundManager::AudioPtr SoundManager::GetMusicAudio(const ClipPtr& audioClip) {
    Instance();
    return FindByClip(AudioType::Music, audioClip, true);
}
SoundManager::AudioPtr SoundManager::GetSoundAudio(int audioID) {
    Instance();
    return FindById(AudioType::Sound, audioID, true);
}
SoundManager::AudioPtr SoundManager::GetSoundAudio(const ClipPtr& audioClip) {
    Instance();
    return FindByClip(AudioType::Sound, audioClip, true);
}
SoundManager::AudioPtr SoundManager::GetUISoundAudio(int audioID) {
    Instance();
    return FindById(AudioType::UISound, audioID, true);
}
SoundManager::AudioPtr SoundManager::GetUISoundAudio(const ClipPtr& audioClip) {
    Instance();
    return FindByClip(AudioType::UISound, audioClip, true);
}

// Changes only the first channel found with the clip, and does nothing if there is none yet, so
// the clip has to be prepared or played beforehand.
void SoundManager::DisableIgnoreDuplicateAudio(AudioType audioType, const ClipPtr& clip) {
    Instance();
    if (AudioPtr audio = FindByClip(audioType, clip, true)) audio->IsIgnoreDuplicateAudio = false;
}

void SoundManager::EnableBasicAudio(AudioType audioType, const ClipPtr& clip) {
    Instance();
    // Lasts until the channel next goes through PlayAudio, which clears the flag. It therefore
    // suits a channel that was prepared and is then started with its own Play().
    if (AudioPtr audio = FindByClip(audioType, clip, true)) audio->IsBasicAudio = true;
}

// Moves a channel from the pool to the live map of audioType and returns false if the number is
// not pooled. It does not start the channel: unless it is playing, paused or awaiting play by the
// next frame step, UpdateAllAudio pools it again.
bool SoundManager::RestoreAudioFromPool(AudioType audioType, int audioID) {
    Instance();
    Statics& s = S();
    const AudioPtr* pooled = s.audioPool.Find(audioID);
    if (!pooled) return false;
    // Copied first, because the pointer from Find refers to the pool's entry, which is removed
    // below.
    AudioPtr audio = *pooled;
    if (AudioChannelMap* audios = MapOf(audioType)) audios->Add(audioID, audio);
    s.audioPool.Remove(audioID);
    return true;
}

// Reads the maps without Instance(), so looking does not create the manager. An unknown category
// gives an empty list.
std::vector<int> SoundManager::LiveAudioIDs(AudioType audioType) {
    AudioChannelMap* audios = MapOf(audioType);
    return audios ? audios->Keys() : std::vector<int>{};
}

std::vector<int> SoundManager::PooledAudioIDs() {
    return S().audioPool.Keys();
}

// ---------------------------------------------------------------- cue playback

void SoundManager::LoadCues() {
    Instance();
    Statics& s = S();
    LoadResourcesController* loader = LoadResourcesController::Instance();
    std::shared_ptr<const SoundData> catalogue = loader ? loader->LoadSoundData() : nullptr;
    // Nothing is cached in this case, so the first play of each cue tries the catalogue again and
    // gives the warning.
    if (!catalogue) return;
    // The first element of a cue is its entry, as for a first play; one without a clip is left
    // to that play, which warns about it.
    std::set<SoundName> seen;
    // The cue is marked as seen before its clip is tested. With two Coin rows, the first lacking a
    // clip, the second is therefore not taken in its place. emplace leaves a cue that is already
    // cached unchanged.
    for (const SoundElement& e : catalogue->soundElements)
        if (seen.insert(e.soundName).second && e.clip) s.soundDict.emplace(e.soundName, e);
}

// Plays a cue from the cache. On a miss it searches the catalogue, warns if something is lacking
// and caches the result, found or not, before anything is played.
void SoundManager::PlaySound(SoundName soundName) {
    Instance();
    Statics& s = S();
    auto it = s.soundDict.find(soundName);
    if (it == s.soundDict.end()) {
        std::optional<SoundElement> element;
        const std::shared_ptr<const SoundData> catalogue =
            LoadResourcesController::Instance()->LoadSoundData();
        if (catalogue) {
            for (const SoundElement& e : catalogue->soundElements) {
                if (e.soundName == soundName) {
                    element = e;
                    break;
                }
            }
        }
        // Said once per cue: the lookup is cached for the rest of the run.
        if (!catalogue)
            engine::Logger::Warning(std::string("[Lumo Sound Manager] No sound catalogue at ") +
                                    kCatalogue + "; the cue " + CueName(soundName) +
                                    " plays nothing");
        else if (!element)
            engine::Logger::Warning("[Lumo Sound Manager] The cue " + CueName(soundName) +
                                    " has no entry in " + kCatalogue + "; it plays nothing");
        else if (!element->clip)
            engine::Logger::Warning("[Lumo Sound Manager] The cue " + CueName(soundName) +
                                    " has no audio clip in " + kCatalogue);
        // Stored even when empty, so neither the search nor the warning is repeated. A cue that
        // missed because there was no catalogue stays silent until ResetRun clears the cache.
        it = s.soundDict.emplace(soundName, std::move(element)).first;
    }
    // A cue without an entry plays nothing (an empty entry would replace the music with silence).
    if (!it->second) return;
    const SoundElement& e = *it->second;
    switch (e.audioType) {
        case AudioType::Music:
            PlayMusic(e.clip, e.volume, e.loop, e.persist, e.fadeInSeconds, e.fadeOutSeconds);
            return;
        case AudioType::Sound:
            // Only the clip and the volume are passed on, so a cue of this type plays once and
            // without fades, whatever its other columns hold.
            PlaySound(e.clip, e.volume);
            return;
        case AudioType::UISound:
            return;
    }
    // Each case above returns, so only a value outside the enumerators gets here. The entry is
    // cached by then, and every further play of the cue throws again.
    throw engine::ArgumentOutOfRangeException(
        "audioType: " + std::to_string(static_cast<int>(e.audioType)) +
        " is not an audio type (cue " + CueName(soundName) + ")");
}

HARBOUR_COMPONENT(SoundManager) {}

}  // namespace Velkor::Sound
