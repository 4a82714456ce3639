// Test entry point shared by every suite. Tests provoke errors on purpose and assert on them
// through LogCapture, so the log's echo to stderr is off unless HARBOUR_LOG asks for it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Logger.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("HARBOUR_LOG")) engine::Logger::SetEcho(false);
    return RUN_ALL_TESTS();
}
