// The model against the real board. For each campaign level and for 200 generated harbours,
// every swipe of every boat, both ways, from every state the model's search reaches within ten
// swipes, is put on the headless engine and played with real touches (the board's own input
// path) at 30, 60 and 144 frames a second; each must end where the model says: every boat within
// one frame's step of the model's place along its axis, the same boats gone. And the solver that
// plays every swipe on the engine finds the same fewest swipes as the model's.
//
// The campaign levels reach up to 180,000 states within ten swipes; CI checks a fixed, seeded
// share of them at each frame rate (every generated harbour is checked whole).
// tools/check_agreement.sh checks them all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "puzzle/Generator.h"
#include "puzzle/LevelDocument.h"
#include "puzzle/Solver.h"
#include "tools/LevelRun.h"
#include "tools/LevelSolver.h"
#include "tools/LevelTool.h"
#include "tools/LiveHarbour.h"
#include "tools/ModelCheck.h"

namespace {

// What CI checks: of each campaign level, a seeded share of its states within ten swipes, about
// this many swipes at each frame rate, and the solver that plays every swipe on the engine on
// the levels up to kEngineSolverLevels (on level 6 it takes about a minute: the benchmark and
// tools/check_agreement.sh compare it there); every state of every generated harbour, one harbour
// in kHarbourStride. A sanitizer build runs the engine many times slower and checks less (its
// purpose there is memory and undefined behaviour, not agreement).
#ifdef HARBOUR_SANITIZED
constexpr int kCampaignSwipesPerRate = 40;
constexpr int kEngineSolverLevels = 3;
constexpr std::uint64_t kHarbourStride = 20;
#else
constexpr int kCampaignSwipesPerRate = 600;
constexpr int kEngineSolverLevels = 5;
constexpr std::uint64_t kHarbourStride = 1;
#endif

bool Everything() {
    const char* all = std::getenv("HARBOUR_AGREEMENT_FULL");
    return all && std::string(all) == "1";
}

std::string Failures(const tools::CheckReport& r) {
    std::string out;
    for (const std::string& f : r.failures) out += "  " + f + "\n";
    return out;
}

TEST(EngineAgreement, EverySwipeOfTheCampaignLevelsEndsWhereTheModelSays) {
    for (const std::string& scene : tools::GameLevels()) {
        tools::LevelRun run("");
        tools::LevelTarget t = tools::ResolveLevel(scene, tools::ContentFolder(""));
        if (auto n = tools::LevelNumberOf(scene))
            if (auto r = tools::RequiredExits(*n)) t.required = *r;
        const puzzle::LevelFile level = t.Read();
        t.Load(level);
        tools::SwipeCheckSettings settings;
        settings.seed = 21;
        if (!Everything()) settings.swipesPerRate = kCampaignSwipesPerRate;
        const tools::CheckReport r = tools::CheckSwipes(level.harbour, settings);
        EXPECT_TRUE(r.Passed()) << scene << ":\n" << Failures(r);
        EXPECT_GT(r.states, 0) << scene;

        if (!Everything() && *tools::LevelNumberOf(scene) > kEngineSolverLevels) continue;
        const puzzle::Solution model = puzzle::Solve(level.harbour, {.explore = false});
        const tools::SolveResult engine = tools::SolveLevel(scene);
        EXPECT_TRUE(model.solved && engine.solved) << scene;
        EXPECT_EQ(model.Fewest(), static_cast<int>(engine.moves.size())) << scene;
    }
}

TEST(EngineAgreement, EverySwipeOfTwoHundredGeneratedHarboursEndsWhereTheModelSays) {
    tools::LevelRun run("");
    int checked = 0, swipes = 0;
    float worst = 0;
    for (std::uint64_t seed = 1; seed <= 200; seed += kHarbourStride) {
        // Small harbours, so that every state within ten swipes is checked: two to four boats on
        // three or four lanes each way.
        puzzle::GenerateOptions o;
        o.seed = seed;
        o.boats = 2 + static_cast<int>(seed % 3);
        o.swipes = o.boats + static_cast<int>(seed % 2);
        o.rows = 3 + static_cast<int>(seed / 3 % 2);
        o.cols = 3 + static_cast<int>(seed / 7 % 2);
        o.maxSteps = 150;
        const puzzle::Generated g = puzzle::Generate(o);
        const puzzle::Harbour h = g.layout.ToHarbour();
        const std::string scene = "Generated" + std::to_string(seed);
        const std::string what = scene + " (" + g.Describe() + ")";
        ASSERT_TRUE(g.solution.Sound()) << what;
        tools::LoadLevelScene(scene, puzzle::WriteLevel(g.layout));
        const tools::CheckReport r = tools::CheckSwipes(h);
        EXPECT_TRUE(r.Passed()) << what << ":\n" << Failures(r);
        ++checked;
        swipes += r.swipes;
        worst = std::max(worst, r.worst);

        const tools::SolveResult engine = tools::SolveLevel(scene);
        EXPECT_EQ(engine.solved, g.solution.solved) << what;
        if (engine.solved) {
            EXPECT_EQ(static_cast<int>(engine.moves.size()), g.solution.Fewest()) << what;
        }
    }
    EXPECT_EQ(checked, static_cast<int>(200 / kHarbourStride));
    // The board rests past the model's place by less than a step at 30 frames a second.
    EXPECT_LT(worst, 5.0f / 30.0f + 0.01f);
    std::printf("%d generated harbours, %d swipes played on the engine, worst difference %.3f\n",
                checked, swipes, static_cast<double>(worst));
}

// The check itself catches a model that is wrong: the same harbour against a model whose rocks,
// walls and water lie a unit further across the screen fails.
TEST(EngineAgreement, AModelThatIsOffByAUnitIsCaught) {
    tools::LevelRun run("");
    puzzle::GenerateOptions o;
    o.seed = 5;
    o.boats = 3;
    o.swipes = 3;
    o.rows = 3;
    o.cols = 3;
    const puzzle::Generated g = puzzle::Generate(o);
    tools::LoadLevelScene("OffByOne", puzzle::WriteLevel(g.layout));
    const puzzle::Harbour right = g.layout.ToHarbour();
    tools::SwipeCheckSettings settings;
    settings.rates = {60};
    ASSERT_TRUE(tools::CheckSwipes(right, settings).Passed());
    puzzle::Harbour off = right;
    for (puzzle::Box& b : off.blocks) {
        b.z.lo += puzzle::kPerUnit;
        b.z.hi += puzzle::kPerUnit;
    }
    off.area.z.lo += puzzle::kPerUnit;
    off.area.z.hi += puzzle::kPerUnit;
    off.Prepare();
    EXPECT_FALSE(tools::CheckSwipes(off, settings).Passed());
}

}  // namespace
