#pragma once
// The argument objects of BaseLevel's events.

// Experience changed by `ExpGained` (negative for a loss).
struct ExpGainEventArgs {
    explicit ExpGainEventArgs(int expGained) : ExpGained(expGained) {}
    int ExpGained;
};

// The level went from `OldLevel` to `NewLevel` (both may be the same for a capped step).
struct LevelChangeEventArgs {
    LevelChangeEventArgs(int newLevel, int oldLevel) : NewLevel(newLevel), OldLevel(oldLevel) {}
    int NewLevel;
    int OldLevel;
};
