#include "engine/HeadlessPlatform.h"

#include "engine/Errors.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(HeadlessSettings settings) : settings_(std::move(settings)) {
    if (settings_.storageFolder.empty())
        throw ArgumentException(
            "HeadlessPlatform: a storage folder is required (HeadlessSettings::storageFolder)");
}

void HeadlessPlatform::PollEvents(std::vector<InputEvent>& out) {
    while (!events_.empty()) {
        out.push_back(events_.front());
        events_.pop_front();
    }
}

float HeadlessPlatform::NextFrameTime() {
    if (realFollowsFrames_) realTime_ += settings_.frameTime;
    return settings_.frameTime;
}

void HeadlessPlatform::SubmitAudio(const float* interleavedStereo, std::size_t frames) {
    if (settings_.keepAudio)
        audio_.insert(audio_.end(), interleavedStereo, interleavedStereo + frames * 2);
}

}  // namespace engine
