#pragma once
// ExitCounter: the seam through which the board reports the boats that have finished their exit
// course, so that the harbour needs nothing of the game flow above it. The game manager installs
// itself here when it is created; its CountExit adds one to countComplete and then checks whether
// the level is complete (which posts LevelComplete when it is).
//
// The board calls it after its walk over the boats, once per boat that finished in that walk, in
// the order the board lists them. Until a counter is installed there is none (Current() answers
// null) and exits are not counted. The installation lasts for the run.
#include <memory>

class ExitCounter {
  public:
    virtual ~ExitCounter() = default;
    // One more boat has left the level.
    virtual void CountExit() = 0;

    // The run's counter, or null.
    static ExitCounter* Current();
    // Null removes the counter.
    static void Install(std::shared_ptr<ExitCounter> counter);
};
