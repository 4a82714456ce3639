#pragma once
// The level table: how many boats must leave the harbour, each finishing its exit course, for a
// level to be complete. Stored as content/Configuration/LevelData.csv with the columns
// level,number_require, one row per level in authored order.
#include <cstdint>
#include <vector>

// One row of the level table. Levels count from 1, as the player record's currentLevel does.
struct LevelElement {
    std::int32_t level = 0;
    std::int32_t numberRequire = 0;
};

struct LevelData {
    std::vector<LevelElement> levelElements;  // authored order; the first match of a level counts
};
