/*
 * Moves an entity's level as experience comes and goes. The level operations note the starting
 * level, make their change and finish in RaiseLevelChange, which compares start and end. The
 * Internal methods take the steps and raise the up and down events, but leave that comparison to
 * their callers. _expRequired caches the bar of _Level, so code here that changes the level
 * refreshes it too.
 */
#include "stats/BaseLevel.h"

#include <cstdint>
#include <limits>

namespace {

int Saturate(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int SaturatingAdd(int a, int b) {
    // Widening one operand makes the sum 64-bit, so it cannot overflow before the clamp:
    // 2147483647 + 1 gives 2147483647.
    return Saturate(static_cast<std::int64_t>(a) + b);
}
int SaturatingSub(int a, int b) {
    return Saturate(static_cast<std::int64_t>(a) - b);
}

}  // namespace

HARBOUR_COMPONENT(BaseLevel) {
    BaseLevel::DescribeFields(r);
}

void BaseLevel::DescribeFields(engine::RecordBuilder<BaseLevel>& r) {
    r.Field("_Level", &BaseLevel::_Level);
    r.Field("_LevelMin", &BaseLevel::_LevelMin);
    r.Field("_LevelMax", &BaseLevel::_LevelMax);
}

void BaseLevel::OnCreate() {
    // Without this the bar would stay 0, and an experience of 0 would already count as full.
    _expRequired = GetExpRequiredForLevel(_Level);
}

void BaseLevel::ModifyExp(int amount) {
    _expCurrent = SaturatingAdd(_expCurrent, amount);
    ExpGainEventArgs args(amount);
    OnEntityExpGain.Invoke(*this, args);
    CheckCurrentExp();
}

void BaseLevel::SetCurrentExp(int value) {
    int gained = SaturatingSub(value, _expCurrent);
    _expCurrent = value;
    ExpGainEventArgs args(gained);
    OnEntityExpGain.Invoke(*this, args);
    CheckCurrentExp();
}

void BaseLevel::CheckCurrentExp() {
    int oldLevel = _Level;
    InternalCheckCurrentExp();
    RaiseLevelChange(oldLevel);
}

void BaseLevel::IncreaseCurrentLevel() {
    int oldLevel = _Level;
    InternalIncreaseCurrentLevel();
    RaiseLevelChange(oldLevel);
}

void BaseLevel::DecreaseCurrentLevel() {
    int oldLevel = _Level;
    InternalDecreaseCurrentLevel();
    RaiseLevelChange(oldLevel);
}

void BaseLevel::SetLevel(int targetLevel) {
    SetLevel(targetLevel, true);
}

void BaseLevel::SetLevel(int targetLevel, bool clearExp) {
    int oldLevel = _Level;
    _Level = targetLevel;
    // The bar must belong to the new level before experience is checked against it.
    _expRequired = GetExpRequiredForLevel(targetLevel);
    if (clearExp) {
        SetCurrentExp(0);
    } else {
        InternalCheckCurrentExp();
    }
    RaiseLevelChange(oldLevel);
}

bool BaseLevel::InternalIncreaseCurrentLevel() {
    int oldLevel = _Level;
    // Wide arithmetic: a level at the top of the int range still counts as above LevelMax.
    std::int64_t next = static_cast<std::int64_t>(_Level) + 1;
    bool capped = next > _LevelMax;
    if (capped) {
        _Level = _LevelMax;
        _expCurrent = GetExpRequiredForLevel(_LevelMax);
    } else {
        _Level = static_cast<int>(next);
    }
    _expRequired = GetExpRequiredForLevel(_Level);
    LevelChangeEventArgs args(_Level, oldLevel);
    OnEntityLevelUp.Invoke(*this, args);
    return capped;
}

bool BaseLevel::InternalDecreaseCurrentLevel() {
    int oldLevel = _Level;
    std::int64_t next = static_cast<std::int64_t>(_Level) - 1;
    bool capped = next < _LevelMin;
    if (capped) {
        _Level = _LevelMin;
        // The deficit is dropped at LevelMin, which also ends the checking loop, as 0 is below a
        // positive bar.
        _expCurrent = 0;
    } else {
        _Level = static_cast<int>(next);
    }
    _expRequired = GetExpRequiredForLevel(_Level);
    LevelChangeEventArgs args(_Level, oldLevel);
    OnEntityLevelDown.Invoke(*this, args);
    return capped;
}

void BaseLevel::InternalCheckCurrentExp() {
    for (;;) {
        if (_expCurrent >= _expRequired) {
            // With every bar at 100, 250 experience at level 1 becomes 150 at level 2, then 50 at
            // level 3.
            _expCurrent = SaturatingSub(_expCurrent, _expRequired);
            // A capped step refills the bar, so going round again would never end.
            if (InternalIncreaseCurrentLevel()) return;  // at LevelMax with a full bar
        } else if (_expCurrent < 0) {
            // The bar of the level below, asked for before the step.
            int below = Saturate(static_cast<std::int64_t>(_Level) - 1);
            // At level 3 with -30 and a level 2 bar of 100, this leaves 70 at level 2. At LevelMin
            // the subclass is still asked about the level below, but the capped step overwrites
            // the result with 0.
            _expCurrent = SaturatingAdd(_expCurrent, GetExpRequiredForLevel(below));
            InternalDecreaseCurrentLevel();
        } else {
            return;
        }
    }
}

void BaseLevel::RaiseLevelChange(int oldLevel) {
    if (_Level == oldLevel) return;
    LevelChangeEventArgs args(_Level, oldLevel);
    OnEntityLevelChange.Invoke(*this, args);
}
