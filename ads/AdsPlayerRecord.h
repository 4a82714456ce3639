#pragma once
// AdsPlayerRecord: where the ads manager finds the live player record (its ad counters and the
// ads-removed flag). The game manager owns that record for the run; it hands it over here with
// SetProvider when it starts:
//
//     AdsPlayerRecord::SetProvider([] {
//         auto* gm = GameManager::Instance();
//         return gm ? &gm->dataCreatePlayer : nullptr;
//     });
//
// Until a provider is set, a new record held for the run stands in, so the ad policy works (and is
// testable) on its own; counts made there are never saved. Both are reset with each run.
#include <functional>

#include "player/DataCreatePlayer.h"

class AdsPlayerRecord {
  public:
    using Provider = std::function<DataCreatePlayer*()>;

    // The live record: the provider's answer (null when it has none), else the run's own record.
    static DataCreatePlayer* Get();
    // Null goes back to the run's own record.
    static void SetProvider(Provider provider);
    // The record held for the run while no provider is set.
    static DataCreatePlayer& RunRecord();
};
