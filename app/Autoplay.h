#pragma once
// Autoplay: the seam where a level solver plugs into the harbour command. A solver answers, for
// the level on the board, the swipes that clear it; the driver feeds them through the real input
// path as touches, one swipe after another, as a player's finger would.
//
// MakeSolver answers the level solver (app/AutoplayDriver, over tools/LevelSolver).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class HeadlessPlatform;
}

namespace harbour {

// One swipe: from a world point to another on the ground plane (the boat under `from` is the one
// touched), over `frames` frames.
struct Swipe {
    engine::Vector3 from;
    engine::Vector3 to;
    int frames = 6;
};

class SwipeSolver {
  public:
    virtual ~SwipeSolver() = default;
    // The swipes that clear the level loaded as `scene`, in order; none when it cannot be solved.
    virtual std::optional<std::vector<Swipe>> Solve(const std::string& scene) = 0;
};

// The solver built into this harbour, or null when there is none.
std::unique_ptr<SwipeSolver> MakeSolver();

// Schedules `swipes` as touches on the headless platform, the first beginning at `firstFrame`
// and each `gapFrames` after the previous one ended, through the main camera as it is now.
// Returns the frame in which the last swipe ends. Raises RunError when there is no main camera.
int ScheduleSwipes(engine::HeadlessPlatform& platform, const std::vector<Swipe>& swipes,
                   int firstFrame, int gapFrames);

}  // namespace harbour
