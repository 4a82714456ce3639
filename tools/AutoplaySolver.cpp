// The level solver in the harbour command's autoplay seam (app/Autoplay.h): linked into the
// harbour as an object of its own when autoplay is built in, it registers itself as the
// harbour's solver when the executable starts.
//
// A level is solved on a headless run of its own (before the game's run starts). The drag of
// each swipe follows the level camera's screen axes, so it reads on the screen at the swipe's
// angle, and it is long enough to pass the board's swipe threshold on any screen the camera fit
// allows.
#include <cmath>

#include "app/Autoplay.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "tools/LevelSolver.h"

namespace tools {

namespace {

// How far a swipe drags, in world units on the water.
constexpr float kSwipeLength = 4.0f;
constexpr int kSwipeFrames = 6;

class LevelSwipeSolver : public harbour::SwipeSolver {
  public:
    std::optional<harbour::LevelSolution> Plan(const std::string& scene,
                                               const std::filesystem::path& content,
                                               std::string& why) override {
        engine::RunSettings rs;
        rs.contentRoot = content;
        rs.randomSeed = 1;
        engine::HeadlessRun run(rs);
        run.Platform().SetKeepAudio(false);
        run.Platform().SetDrawFrames(false);
        const SolveResult r = SolveLevel(scene);
        if (!r.solved) {
            why = FormatResult(scene, r);
            return std::nullopt;
        }
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            why = scene + " has no main camera to aim the swipes with";
            return std::nullopt;
        }
        const engine::Vector3 right = camera->GetTransform().Right();
        const engine::Vector3 up = camera->GetTransform().Up();
        harbour::LevelSolution solution;
        solution.required = r.required;
        for (const SolverMove& m : r.moves) {
            const float a = m.swipeAngle * engine::kPi / 180.0f;
            const engine::Vector3 drag = (right * std::cos(a) + up * std::sin(a)) * kSwipeLength;
            solution.swipes.push_back({m.from, m.from + drag, kSwipeFrames, m.boatName});
        }
        return solution;
    }
};

[[maybe_unused]] const bool kRegistered =
    harbour::RegisterSolver([] { return std::make_unique<LevelSwipeSolver>(); });

}  // namespace

}  // namespace tools
