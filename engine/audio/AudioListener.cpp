/*
 * Enabling a listener enters it in the mixer's listener list.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

void AudioListener::OnEnable() {
    AudioMixer::AddListener(*this);
}

HARBOUR_COMPONENT(AudioListener) {}

}  // namespace engine
