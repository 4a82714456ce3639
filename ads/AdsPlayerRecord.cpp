#include "ads/AdsPlayerRecord.h"

#include <optional>

#include "engine/Engine.h"

namespace {
struct State {
    AdsPlayerRecord::Provider provider;
    std::optional<DataCreatePlayer> runRecord;
};
State& Slot() {
    static State state;
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { state = State{}; });
        return true;
    }();
    (void)registered;
    return state;
}
}  // namespace

DataCreatePlayer* AdsPlayerRecord::Get() {
    auto& s = Slot();
    if (s.provider) return s.provider();
    return &RunRecord();
}

void AdsPlayerRecord::SetProvider(Provider provider) {
    Slot().provider = std::move(provider);
}

DataCreatePlayer& AdsPlayerRecord::RunRecord() {
    auto& s = Slot();
    if (!s.runRecord) s.runRecord.emplace();
    return *s.runRecord;
}
