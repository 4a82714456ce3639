/*
 * Keeps one factory for level solvers, makes a solver from it on request, and turns world-space
 * swipes into touches queued one after another on the headless platform.
 */
#include "app/Autoplay.h"

#include <exception>

#include "app/GameRun.h"
#include "engine/Camera.h"
#include "engine/HeadlessPlatform.h"

namespace harbour {

namespace {
// A function-local static is constructed on first use, so RegisterSolver works from another
// object's static initialiser whatever the initialisation order.
std::function<std::unique_ptr<SwipeSolver>()>& Maker() {
    static std::function<std::unique_ptr<SwipeSolver>()> make;
    return make;
}
}  // namespace

bool RegisterSolver(std::function<std::unique_ptr<SwipeSolver>()> make) {
    Maker() = std::move(make);
    return true;
}

std::unique_ptr<SwipeSolver> MakeSolver() {
    return Maker() ? Maker()() : nullptr;
}

std::optional<std::vector<Swipe>> SwipeSolver::Solve(const std::string& scene) {
    std::string why;
    std::optional<LevelSolution> solution;
    try {
        solution = Plan(scene, {}, why);
    } catch (const std::exception&) {
        return std::nullopt;  // no such level, or one without a board
    }
    if (!solution) return std::nullopt;
    return std::move(solution->swipes);
}

// With firstFrame 10, gapFrames 4 and two swipes of 6 frames, the touches run from 10 to 16 and
// from 20 to 26, and 26 is returned; with no swipes firstFrame comes back.
int ScheduleSwipes(engine::HeadlessPlatform& platform, const std::vector<Swipe>& swipes,
                   int firstFrame, int gapFrames) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw RunError("autoplay: there is no main camera to aim the swipes with");
    int frame = firstFrame;
    int end = firstFrame;
    for (const Swipe& s : swipes) {
        const engine::Vector3 a = camera->WorldToScreenPoint(s.from);
        const engine::Vector3 b = camera->WorldToScreenPoint(s.to);
        const int frames = s.frames < 1 ? 1 : s.frames;
        platform.Swipe(frame, {a.x, a.y}, {b.x, b.y}, frames);
        end = frame + frames;
        frame = end + gapFrames;
    }
    return end;
}

}  // namespace harbour
