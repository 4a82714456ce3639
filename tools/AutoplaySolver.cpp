// The harbour model's solver in the harbour command's autoplay seam (app/Autoplay.h): linked into
// the harbour as an object of its own when autoplay is built in, it registers itself as the
// harbour's solver when the executable starts.
//
// A level is read from its file into the model and solved there, on a headless run of its own
// (before the game's run starts) that also loads the level and checks its board against the
// model. Each swipe drags along the boat's axis from where the boat rests when it is swiped, far
// enough to pass the board's swipe threshold on any screen the camera fit allows.
#include "app/Autoplay.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneManager.h"
#include "flow/HarbourModel.h"
#include "puzzle/Solver.h"
#include "tools/LiveHarbour.h"

namespace tools {

namespace {

// How far a swipe drags, in world units on the water.
constexpr float kSwipeLength = 4.0f;
constexpr int kSwipeFrames = 6;

class ModelSwipeSolver : public harbour::SwipeSolver {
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
        const puzzle::Harbour& h = HarbourModel::ForScene(scene);  // raises naming the file
        const puzzle::Solution s = puzzle::Solve(h, {.explore = false});
        if (!s.solved) {
            why = scene + ": the harbour model finds no way to clear it\n";
            return std::nullopt;
        }
        engine::SceneManager::LoadScene(scene);
        engine::Engine::Steps(2);
        const LiveHarbour live(h);  // raises when the board is not the model's
        harbour::LevelSolution solution;
        solution.required = h.Required();
        puzzle::State at = h.Start();
        for (const puzzle::Swipe& m : s.moves) {
            const engine::Vector3 from = HarbourModel::WorldPosition(h, at, m.boat);
            const bool row = h.boats[m.boat].axis == puzzle::Axis::Row;
            const engine::Vector3 axis = row ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0};
            solution.swipes.push_back({from,
                                       from + axis * (kSwipeLength * static_cast<float>(m.way)),
                                       kSwipeFrames, h.boats[m.boat].name});
            at = h.After(at, m, h.Apply(at, m));
        }
        return solution;
    }
};

[[maybe_unused]] const bool kRegistered =
    harbour::RegisterSolver([] { return std::make_unique<ModelSwipeSolver>(); });

}  // namespace

}  // namespace tools
