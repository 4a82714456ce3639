#pragma once
// Autoplay: the seam where a level solver plugs into the harbour command. A solver answers, for
// a level, the swipes that clear it and the boat each one moves; the driver (AutoplayDriver) feeds
// them through the real input path as touches, one swipe after another, as a player's finger
// would.
//
// The harbour's own code knows no solver. One comes from outside as a separate object that
// registers itself with RegisterSolver when the executable starts: the level tools provide it
// (tools/AutoplaySolver.cpp, over tools/LevelSolver), and the build links it into the harbour
// only when autoplay is built in (HARBOUR_AUTOPLAY). Without it MakeSolver answers null and
// --autoplay says that nothing was played.
#include <filesystem>
#include <functional>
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
// touched), over `frames` frames. `boat` names the boat it moves, where the solver knows it.
struct Swipe {
    engine::Vector3 from;
    engine::Vector3 to;
    int frames = 6;
    std::string boat;
};

// A level's solution: its swipes in order, each from where its boat rests when it is swiped, and
// how many boats must have left for the level to be complete.
struct LevelSolution {
    std::vector<Swipe> swipes;
    int required = 0;
};

class SwipeSolver {
  public:
    virtual ~SwipeSolver() = default;
    // The solution of the level `scene` in the content folder `content` (empty: the built-in
    // content), worked out on a headless run of the solver's own, so call it outside a run. None
    // when the level cannot be solved, with the reason in `why`. Raises std::runtime_error when
    // the scene cannot be loaded or has no board.
    virtual std::optional<LevelSolution> Plan(const std::string& scene,
                                              const std::filesystem::path& content,
                                              std::string& why) = 0;

    // The swipes that clear `scene` of the built-in content, in order; none when it cannot be
    // solved or loaded.
    std::optional<std::vector<Swipe>> Solve(const std::string& scene);
};

// Makes the solver this harbour was built with. The solver's object calls it from a static
// initialiser; the last registration holds.
bool RegisterSolver(std::function<std::unique_ptr<SwipeSolver>()> make);
// The solver built into this harbour, or null when there is none.
std::unique_ptr<SwipeSolver> MakeSolver();

// Schedules `swipes` as touches on the headless platform, the first beginning at `firstFrame`
// and each `gapFrames` after the previous one ended, through the main camera as it is now.
// Returns the frame in which the last swipe ends. Raises RunError when there is no main camera.
int ScheduleSwipes(engine::HeadlessPlatform& platform, const std::vector<Swipe>& swipes,
                   int firstFrame, int gapFrames);

}  // namespace harbour
