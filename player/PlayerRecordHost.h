#pragma once
// PlayerRecordHost: the one seam through which the layers below the game manager reach the live
// player record. The game manager owns that record for the run and installs itself here when it
// starts; the ads manager's counters (AdsPlayerRecord), the resource ledger's saves and the
// analytics layer's editor check all read it, so none of them needs the game manager itself.
//
//     class GameManager : public SingletonMonoDontDestroy<GameManager>, ... {
//         // in Init(): PlayerRecordHost::Install(std::make_shared<GameManagerRecordHost>());
//     };
//
// Until a host is installed there is none (Current() answers null) and each reader falls back to
// what it does on its own. The installation lasts for the run.
#include <memory>

#include "player/DataCreatePlayer.h"

class PlayerRecordHost {
  public:
    virtual ~PlayerRecordHost() = default;
    // The live record; null while none is loaded.
    virtual DataCreatePlayer* Record() = 0;
    // Writes the live record to the preferences store and flushes the store (the game manager's
    // save).
    virtual void SaveRecord() = 0;
    // Whether the game runs in the game manager's editor mode (never, in this game).
    virtual bool IsEditor() const { return false; }

    // The run's host, or null.
    static PlayerRecordHost* Current();
    // Null removes the host.
    static void Install(std::shared_ptr<PlayerRecordHost> host);
};
