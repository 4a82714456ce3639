#pragma once
// AutoplayDriver: `harbour --headless --autoplay [N]`. Before the game starts, the solver built
// into this harbour (MakeSolver; on a headless run of its own) works out the fewest swipes of each
// level.
// Then the game runs headless and the driver plays: whenever the board is still (no boat sailing
// or on its course, no push back under way) it schedules the next swipe on the headless platform
// as a touch at the boat's screen point, so the swipe reaches the game through the same input
// path as a finger; when the level is complete and its last boat has gone, it prints one line
// (level, swipes, frames, game time) and moves on as the win window's button does
// (GameManager::NextLevel), until N levels are done (level 6 repeats).
//
// It plays on a fresh temporary data folder unless --data-dir names one, so it never touches the
// player's own record and the same flags print the same lines. It succeeds only when every level
// was completed and the record was saved: the last save's own report decides (exit status 3,
// kExitSaveFailed, when it failed). It starts at level 1, or at the level --level asks
// for, which the game itself loads through the boot as the record's level. With --record it
// plays one level, so that the record replays to the same end.
#include <iosfwd>

#include "app/Autoplay.h"
#include "app/HeadlessFrontEnd.h"

namespace harbour {

// Plays `levels` levels; the exit status (kExitOk only when all were completed and saved).
int RunAutoplay(int levels, HeadlessJob job, bool ownDataDir, std::ostream& out, std::ostream& err);

}  // namespace harbour
