#include "ads/AdsPlayerRecord.h"

#include <optional>

#include "engine/Engine.h"
#include "player/PlayerRecordHost.h"

namespace {
struct State {
    std::optional<DataCreatePlayer> runRecord;
};
State& Slot() {
    static State state;
    // A static initialiser runs once, so repeated calls add a single reset callback.
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { state = State{}; });
        return true;
    }();
    (void)registered;
    return state;
}
}  // namespace

DataCreatePlayer* AdsPlayerRecord::Get() {
    if (PlayerRecordHost* host = PlayerRecordHost::Current()) return host->Record();
    return &RunRecord();
}

DataCreatePlayer& AdsPlayerRecord::RunRecord() {
    auto& s = Slot();
    if (!s.runRecord) s.runRecord.emplace();
    return *s.runRecord;
}
