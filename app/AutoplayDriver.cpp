#include "app/AutoplayDriver.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>

#include "app/App.h"
#include "app/GameRun.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "puzzle/LevelDocument.h"
#include "puzzle/Solver.h"
#include "tools/LevelSolver.h"
#include "tools/LiveHarbour.h"

namespace harbour {

namespace {

// How far a swipe drags, in world units on the water: well past the board's swipe threshold on
// any screen the camera fit allows.
constexpr float kSwipeLength = 4.0f;
constexpr int kSwipeFrames = 6;
// A level that is not complete after this many frames has gone wrong.
constexpr int kMaxFramesPerLevel = 60 * 600;

// A level's shortest solution: the boat of each swipe, where it rests when it is swiped and the
// drag that steers it.
struct PlannedSwipe {
    int boat = 0;
    std::string boatName;
    engine::Vector3 from;  // world units
    engine::Vector3 drag;  // world units, from the boat's point, along its axis
};
struct LevelPlan {
    std::vector<PlannedSwipe> moves;
    int required = 0;
};

// Solves `scene` with the harbour model, read from the level's file, on a headless run of its own
// (before the game's run starts); the run loads the level to check that its board is the model's.
std::optional<LevelPlan> PlanLevel(const std::string& scene, const std::filesystem::path& content,
                                   std::string& why) {
    engine::RunSettings rs;
    rs.contentRoot = content;
    rs.randomSeed = 1;
    engine::HeadlessRun run(rs);
    run.Platform().SetKeepAudio(false);
    run.Platform().SetDrawFrames(false);
    const std::filesystem::path root = engine::Assets::ContentRoot();
    int required = 0;
    if (auto n = tools::LevelNumberOf(scene))
        if (auto r = tools::RequiredExits(*n)) required = *r;
    const puzzle::LevelFile level =
        puzzle::ReadLevelFile(root / "Scenes" / (scene + ".json"), root, required);
    const puzzle::Harbour& h = level.harbour;
    const puzzle::Solution s = puzzle::Solve(h, {.explore = false});
    if (!s.solved) {
        why = scene + ": the harbour model finds no way to clear it\n";
        return std::nullopt;
    }
    engine::SceneManager::LoadScene(scene);
    engine::Engine::Steps(2);
    const tools::LiveHarbour live(h);  // raises when the board is not the model's
    const auto& boats = LevelManager::Instance()->boatMovements;
    LevelPlan plan;
    plan.required = h.Required();
    puzzle::State at = h.Start();
    for (const puzzle::Swipe& m : s.moves) {
        const puzzle::Boat& b = h.boats[m.boat];
        const bool row = b.axis == puzzle::Axis::Row;
        const float along = puzzle::ToWorld(at.At(m.boat)), lane = puzzle::ToWorld(b.lane);
        const float y = boats[m.boat]->GetTransform().Position().y;
        const engine::Vector3 axis = row ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0};
        plan.moves.push_back(
            {m.boat, b.name,
             row ? engine::Vector3{lane, y, along} : engine::Vector3{along, y, lane},
             axis * (kSwipeLength * static_cast<float>(m.way))});
        at = h.After(at, m, h.Apply(at, m));
    }
    return plan;
}

bool BoardIsStill() {
    for (const auto& ref : LevelManager::Instance()->boatMovements)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

class LevelSwipeSolver : public SwipeSolver {
  public:
    std::optional<std::vector<Swipe>> Solve(const std::string& scene) override {
        std::string why;
        std::optional<LevelPlan> plan;
        try {
            plan = PlanLevel(scene, {}, why);
        } catch (const std::exception&) {
            return std::nullopt;  // no such level, or one without a board
        }
        if (!plan) return std::nullopt;
        std::vector<Swipe> swipes;
        for (const PlannedSwipe& m : plan->moves)
            swipes.push_back({m.from, m.from + m.drag, kSwipeFrames});
        return swipes;
    }
};

}  // namespace

std::unique_ptr<SwipeSolver> MakeLevelSolver() {
    return std::make_unique<LevelSwipeSolver>();
}

int RunAutoplay(int levels, HeadlessJob job, bool ownDataDir, std::ostream& out,
                std::ostream& err) {
    // A record keeps the touches and the level asked for; moving on to the next level is the
    // driver's own step, which a replay (with no driver) would not take.
    if (!job.record.empty() && levels != 1) {
        err << "harbour: --autoplay with --record records one level (--autoplay 1): the move "
               "to a next level is no touch, so a longer record would not replay\n";
        return kExitUsage;
    }
    std::optional<ScratchFolder> temp;
    if (ownDataDir) {
        temp.emplace("autoplay");
        job.dataDir = temp->path;
    }
    // The game itself starts at the first level to play (the boot loads it as the record's).
    const int first = job.level.value_or(1);
    job.level = first;

    // Every level the run reaches, solved once.
    std::map<std::string, LevelPlan> plans;
    for (int i = 0, n = first; i < levels && plans.size() < 6; ++i) {
        const std::string scene = GameManager::LevelSceneName(n);
        if (!plans.count(scene)) {
            std::string why;
            auto plan = PlanLevel(scene, job.contentRoot, why);
            if (!plan) {
                err << "harbour: --autoplay: " << why;
                return kExitFailed;
            }
            plans.emplace(scene, std::move(*plan));
        }
        n = std::min(n + 1, 6);
    }

    struct Play {
        int done = 0;
        int level = 0;
        std::string scene;
        const LevelPlan* plan = nullptr;
        std::size_t next = 0;
        int swipes = 0;
        int startFrame = 0;
        double startTime = 0;
        int waitUntil = 0;
        bool started = false;
        std::string failure;
    } play;
    play.level = first;

    auto begin = [&](engine::HeadlessPlatform& platform) {
        play.scene = GameManager::LevelSceneName(play.level);
        play.plan = &plans.at(play.scene);
        play.next = 0;
        play.swipes = 0;
        play.startFrame = platform.Frame();
        play.startTime = engine::Time::GameTime();
        play.waitUntil = platform.Frame() + 2;  // the board starts in the frame after its load
    };

    job.frames = 0;
    job.drive = [&](AppHeadlessPlatform& platform) -> bool {
        if (!play.started) {
            play.started = true;
            begin(platform);
        }
        if (platform.Frame() < play.waitUntil) return true;
        if (platform.Frame() - play.startFrame > kMaxFramesPerLevel) {
            play.failure = play.scene + " was not complete after " +
                           std::to_string(kMaxFramesPerLevel) + " frames";
            return false;
        }
        if (LevelManager::IsNull() || !BoardIsStill()) return true;
        const GameManager* made = engine::SceneObject::FindObjectOfType<GameManager>();
        const int left = made ? made->countComplete : 0;
        if (left >= play.plan->required) {
            GameManager* manager = GameManager::Instance();
            if (!manager) {
                play.failure = "there is no game manager to move on to the next level";
                return false;
            }
            char line[160];
            std::snprintf(line, sizeof line, "level %d: %d swipes, %d frames, %.2f s game time\n",
                          play.level, play.swipes, platform.Frame() - play.startFrame,
                          engine::Time::GameTime() - play.startTime);
            out << line << std::flush;
            if (++play.done == levels) return false;
            manager->NextLevel();  // what the win window's button leads to
            play.level = manager->dataCreatePlayer.currentLevel;
            begin(platform);
            return true;
        }
        if (play.next >= play.plan->moves.size()) {
            play.failure = "the solver's swipes did not clear " + play.scene;
            return false;
        }
        const PlannedSwipe& move = play.plan->moves[play.next];
        const BoatMovement* boat = nullptr;
        for (const auto& ref : LevelManager::Instance()->boatMovements)
            if (ref && ref->Owner().Name() == move.boatName) boat = ref.Get();
        if (!boat) {
            play.failure = play.scene + ": " + move.boatName + " is not on the board to swipe";
            return false;
        }
        const engine::Vector3 from = boat->GetTransform().Position();
        const int end = ScheduleSwipes(platform, {{from, from + move.drag, kSwipeFrames}},
                                       platform.Frame() + 1, 0);
        play.waitUntil = end + 1;
        ++play.next;
        ++play.swipes;
        return true;
    };

    HeadlessResult r = RunHeadless(job);
    if (!play.failure.empty()) {
        err << "harbour: --autoplay: " << play.failure << "\n";
        return kExitFailed;
    }
    if (play.done < levels) {
        err << "harbour: --autoplay: the run ended after " << play.done << " of " << levels
            << " levels\n";
        return kExitFailed;
    }
    std::error_code ec;
    if (!std::filesystem::exists(job.dataDir / kSavedDataFile, ec)) {
        err << "harbour: --autoplay: the record was not saved in " << job.dataDir.string() << "\n";
        return kExitFailed;
    }
    out << "harbour: autoplay completed " << play.done << " levels in " << r.frames
        << " frames; the record is saved\n";
    if (!job.record.empty()) out << "harbour: wrote the input record " << job.record << "\n";
    return kExitOk;
}

}  // namespace harbour
