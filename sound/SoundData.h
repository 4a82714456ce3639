#pragma once
// The sound catalogue: every sound cue with its clip and playback settings, read through the
// configuration loader (LoadResourcesController::LoadSoundData, defined in SoundData.cpp). Stored
// as content/Configuration/SoundData.csv with the columns
// sound_name,audio_type,clip,volume,loop,persist,fade_in_seconds,fade_out_seconds, one row per cue;
// the clip column holds the clip's asset path ("Sounds/Coin"), or nothing for a cue without one.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "sound/Audio.h"
#include "sound/SoundName.h"

// One cue of the catalogue. A new element plays at full volume, once, with no fades.
struct SoundElement {
    SoundName soundName = SoundName::Coin;
    Velkor::Sound::Audio::AudioType audioType = Velkor::Sound::Audio::AudioType::Music;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool persist = false;
    float fadeInSeconds = 0.0f;
    float fadeOutSeconds = 0.0f;
};

struct SoundData {
    std::vector<SoundElement> soundElements;  // authored order; the first match of a cue counts
};
