#include "app/AutoplayDriver.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>

#include "app/App.h"
#include "app/GameRun.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "player/UtilityGame.h"

namespace harbour {

namespace {

// A level that is not complete after this many frames has gone wrong.
constexpr int kMaxFramesPerLevel = 60 * 600;

bool BoardIsStill(const LevelManager& board) {
    for (const auto& ref : board.boatMovements)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

}  // namespace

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

    std::unique_ptr<SwipeSolver> solver = MakeSolver();
    if (!solver) {
        err << "harbour: --autoplay: no level solver is built into this harbour, so there is "
               "nothing to play the levels with; nothing was played\n";
        return kExitFailed;
    }
    // Every level the run reaches, solved once.
    std::map<std::string, LevelSolution> plans;
    for (int i = 0, n = first;
         i < levels && plans.size() < static_cast<std::size_t>(UtilityGame::MaxLevel); ++i) {
        const std::string scene = GameManager::LevelSceneName(n);
        if (!plans.count(scene)) {
            std::string why;
            std::optional<LevelSolution> plan = solver->Plan(scene, job.contentRoot, why);
            if (!plan) {
                err << "harbour: --autoplay: " << why;
                return kExitFailed;
            }
            plans.emplace(scene, std::move(*plan));
        }
        n = std::min(n + 1, UtilityGame::MaxLevel);
    }

    struct Play {
        int done = 0;
        int level = 0;
        std::string scene;
        const LevelSolution* plan = nullptr;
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
        const LevelManager* board = LevelManager::Find();
        if (!board || !BoardIsStill(*board)) return true;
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
        if (play.next >= play.plan->swipes.size()) {
            play.failure = "the solver's swipes did not clear " + play.scene;
            return false;
        }
        const Swipe& move = play.plan->swipes[play.next];
        const BoatMovement* boat = nullptr;
        for (const auto& ref : board->boatMovements)
            if (ref && ref->Owner().Name() == move.boat) boat = ref.Get();
        if (!boat) {
            play.failure = play.scene + ": " + move.boat + " is not on the board to swipe";
            return false;
        }
        // Aimed at where the boat rests now, with the solver's drag.
        const engine::Vector3 from = boat->GetTransform().Position();
        const int end =
            ScheduleSwipes(platform, {{from, from + (move.to - move.from), move.frames, move.boat}},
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
    // What the last save (the quit hook's) reported, not whether some file is there: a folder
    // that cannot be written, a full disk or a newer version's file all leave an old file.
    if (!r.saveError.empty()) {
        err << "harbour: --autoplay: completed " << play.done << " levels, but the record could "
            << "not be saved in " << job.dataDir.string() << "\n";
        return ReportSave(r.saveError, err);
    }
    out << "harbour: autoplay completed " << play.done << " levels in " << r.frames
        << " frames; the record is saved\n";
    if (!job.record.empty()) out << "harbour: wrote the input record " << job.record << "\n";
    return kExitOk;
}

}  // namespace harbour
