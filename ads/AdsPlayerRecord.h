#pragma once
// AdsPlayerRecord: where the ads manager finds the live player record (its ad counters and the
// ads-removed flag): the record of the run's PlayerRecordHost, which the game manager installs
// when it starts (player/PlayerRecordHost.h).
//
// Until a host is installed, a new record held for the run stands in, so the ad policy works (and
// is testable) on its own; counts made there are never saved. It is reset with each run.
#include "player/DataCreatePlayer.h"

class AdsPlayerRecord {
  public:
    // The live record: the host's (null while it has none loaded), else the run's own record.
    static DataCreatePlayer* Get();
    // The record held for the run while no host is installed.
    static DataCreatePlayer& RunRecord();
};
