// The frame profile: phases are timed only while it is asked for.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"

using namespace engine;

namespace {
// Adds up the phases' times; the 0.0 start keeps the sum in double, and untouched zeros add to
// exactly zero, so the tests can compare with EXPECT_EQ.
double Total(const FrameProfile& p) {
    return std::accumulate(std::begin(p.seconds), std::end(p.seconds), 0.0);
}
}  // namespace

TEST(FrameProfile, TimesThePhasesOnlyWhileProfilingIsOn) {
    HeadlessRun run;
    run.Step(3);
    EXPECT_EQ(Total(Engine::LastFrameProfile()), 0.0) << "a run starts without the profile";

    Engine::SetFrameProfiling(true);
    run.Step();
    const FrameProfile on = Engine::LastFrameProfile();
    EXPECT_GT(Total(on), 0.0);
    // A positive total could hide a negative phase.
    for (double s : on.seconds) EXPECT_GE(s, 0.0);

    Engine::SetFrameProfiling(false);
    // No step has run since the switch, so turning profiling off must itself clear the last
    // frame's times.
    EXPECT_EQ(Total(Engine::LastFrameProfile()), 0.0);
    run.Step();
    EXPECT_EQ(Total(Engine::LastFrameProfile()), 0.0) << "a frame without the profile left times";
}
