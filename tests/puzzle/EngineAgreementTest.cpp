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
constexpr int kTwoVolumeHarbours = 3;
#else
constexpr int kCampaignSwipesPerRate = 600;
constexpr int kEngineSolverLevels = 5;
constexpr std::uint64_t kHarbourStride = 1;
constexpr int kTwoVolumeHarbours = 30;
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

// Rocks made of two volumes: each rock of a written level gets a second "Block" volume over its
// half toward the top of the screen (-x), flush with the rock's faces there, so a boat that comes
// at the rock along a row, or down a column from above, meets both volumes in the same frame. The
// board slides such a boat back from the first contact as from one thing, so these swipes end
// where the model says at every frame rate, as the others do.
puzzle::Document TwoVolumeRocks(puzzle::Document scene) {
    puzzle::Document extra = puzzle::Document::array();
    int id = 9000;
    for (const auto& o : scene["objects"]) {
        const std::string name = o.value("name", "");
        if (name.rfind("Rock ", 0) != 0) continue;
        const auto& at = o["position"];
        extra.push_back(
            {{"id", id++},
             {"name", name + " top"},
             {"tag", "Block"},
             {"position", {at[0].get<float>() - 0.25f, at[1], at[2]}},
             {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {0.5, 2.0, 1.0}}}}}}}});
    }
    for (auto& o : extra) scene["objects"].push_back(std::move(o));
    return scene;
}

TEST(EngineAgreement, ABoatMeetingTwoVolumesAtOnceEndsWhereTheModelSays) {
    tools::LevelRun run("");
    int harbours = 0, together = 0;
    for (std::uint64_t seed = 1; harbours < kTwoVolumeHarbours && seed < 400; ++seed) {
        puzzle::GenerateOptions o;
        o.seed = seed;
        o.boats = 3 + static_cast<int>(seed % 2);
        o.swipes = o.boats + 1;
        o.rows = 4;
        o.cols = 3 + static_cast<int>(seed % 2);
        o.maxSteps = 100;
        o.analyse = false;
        const puzzle::Generated g = puzzle::Generate(o);
        if (g.layout.rocks.empty()) continue;
        const std::string scene = "TwoVolumes" + std::to_string(seed);
        const puzzle::Document doc = TwoVolumeRocks(puzzle::WriteLevel(g.layout));
        const puzzle::Harbour h = puzzle::ReadLevel(doc, scene, tools::ContentFolder("")).harbour;
        ASSERT_EQ(h.blocks.size(), g.layout.ToHarbour().blocks.size() + g.layout.rocks.size());
        // Sound in every state it reaches, and some swipes meet a rock's two volumes at once.
        const puzzle::Solution all = puzzle::Solve(h);
        ASSERT_TRUE(all.Sound()) << scene << ": " << puzzle::Describe(all.flaw);
        const puzzle::Reached reached = puzzle::Explore(h, 10);
        int here = 0;
        for (const puzzle::State& st : reached.states)
            for (int i = 0; i < static_cast<int>(h.boats.size()); ++i)
                for (std::int8_t way : {std::int8_t{1}, std::int8_t{-1}})
                    if (!st.Gone(i) && h.Apply(st, {static_cast<std::uint8_t>(i), way}).met > 1)
                        ++here;
        if (here == 0) continue;
        together += here;
        ++harbours;
        tools::LoadLevelScene(scene, doc);
        const tools::CheckReport r = tools::CheckSwipes(h);
        EXPECT_TRUE(r.Passed()) << scene << ":\n" << Failures(r);
    }
    EXPECT_EQ(harbours, kTwoVolumeHarbours);
    std::printf("%d harbours with two-volume rocks, %d swipes that meet both volumes at once\n",
                harbours, together);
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
