// Debug builds stop at once, with a hint, when the engine is used from a thread other than the one
// that started the run; the engine takes no locks, so such a call would be a silent race.
#include <gtest/gtest.h>

#include <thread>

#include "engine/Engine.h"
#include "engine/Time.h"

using namespace engine;

#ifndef NDEBUG
TEST(MainThreadDeathTest, AnEngineCallFromAWorkerThreadStopsADebugBuildSayingWhatToDo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HeadlessRun run;
            std::thread worker([] { (void)Time::FrameCount(); });
            worker.join();
        },
        "main-thread only: hand the work to the main thread");
    // The thread that started the run may call it.
    HeadlessRun run;
    EXPECT_EQ(Time::FrameCount(), 0);
}
#else
TEST(MainThreadDeathTest, AnEngineCallFromAWorkerThreadStopsADebugBuildSayingWhatToDo) {
    GTEST_SKIP() << "release builds do not check the calling thread";
}
#endif
