/*
 * Gives the engine's enum registration a text name for each sound cue and audio category.
 */
#include "sound/SoundName.h"

#include "engine/Fields.h"
#include "sound/Audio.h"

// The pairs are written by hand, so a new cue needs its entry here too.
HARBOUR_ENUM(SoundName, {"Coin", SoundName::Coin}, {"Firework", SoundName::Firework},
             {"Win", SoundName::Win}, {"Lose", SoundName::Lose},
             {"Collision", SoundName::Collision}, {"BoatMove1", SoundName::BoatMove1},
             {"BoatMove2", SoundName::BoatMove2});

HARBOUR_ENUM(Velkor::Sound::Audio::AudioType, {"Music", Velkor::Sound::Audio::AudioType::Music},
             {"Sound", Velkor::Sound::Audio::AudioType::Sound},
             {"UISound", Velkor::Sound::Audio::AudioType::UISound});
