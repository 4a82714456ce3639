#pragma once
// BaseLevel: a level and an experience bar for a scene entity. Experience is added or set; when
// the bar fills the entity steps up and the surplus carries over, when experience goes negative
// it steps down and the deficit is taken from the bar of the level below. Steps are capped at
// LevelMin and LevelMax. A subclass says how much experience each level needs.
//
// Within one operation the events come in this order: OnEntityExpGain (experience operations),
// then one OnEntityLevelUp or OnEntityLevelDown per step, then OnEntityLevelChange once if the
// operation ended at another level than it began. Every event has the component as sender.
//
// Settings (scene and prefab fields): "_Level", "_LevelMin", "_LevelMax". A subclass registers
// itself with HARBOUR_COMPONENT and lists r.Base<BaseLevel>() first to inherit them.
//
// The property setters (Level(int), LevelMin(int), ...) store plainly, without checks or events;
// SetLevel(int) is the levelling operation. Experience arithmetic saturates at the int range
// instead of wrapping, so a huge gain never turns into a loss.
#include "engine/Component.h"
#include "framework/MulticastEvent.h"
#include "stats/EntityLevelEventArgs.h"

class BaseLevel : public engine::Component {
  public:
    using ExpGainEvent = MulticastEvent<BaseLevel, ExpGainEventArgs>;
    using LevelChangeEvent = MulticastEvent<BaseLevel, LevelChangeEventArgs>;

    // The experience that fills the bar of `level`; positive for every level the entity can reach.
    virtual int GetExpRequiredForLevel(int level) = 0;

    int Level() const { return _Level; }
    void Level(int value) { _Level = value; }
    int LevelMin() const { return _LevelMin; }
    void LevelMin(int value) { _LevelMin = value; }
    int LevelMax() const { return _LevelMax; }
    void LevelMax(int value) { _LevelMax = value; }
    int ExpCurrent() const { return _expCurrent; }
    void ExpCurrent(int value) { _expCurrent = value; }
    int ExpRequired() const { return _expRequired; }
    void ExpRequired(int value) { _expRequired = value; }

    // Adds `amount` to the experience, raises OnEntityExpGain with it, then CheckCurrentExp().
    void ModifyExp(int amount);
    // Sets the experience, raises OnEntityExpGain with the difference, then CheckCurrentExp().
    void SetCurrentExp(int value);
    // Steps while the bar is full or negative; OnEntityLevelChange if the level moved.
    void CheckCurrentExp();
    // One step up or down; OnEntityLevelChange if the level moved. Experience is not checked.
    void IncreaseCurrentLevel();
    void DecreaseCurrentLevel();
    // SetLevel(targetLevel, true).
    void SetLevel(int targetLevel);
    // Puts the entity at `targetLevel` (without bounds) with that level's bar; then clears the
    // experience through SetCurrentExp(0) or, without `clearExp`, checks the experience it has.
    void SetLevel(int targetLevel, bool clearExp);

    ExpGainEvent OnEntityExpGain;
    // An operation ended at another level than it began.
    LevelChangeEvent OnEntityLevelChange;
    // One step up was taken (also a step capped at LevelMax: new and old are both LevelMax).
    LevelChangeEvent OnEntityLevelUp;
    // One step down was taken (also a step capped at LevelMin).
    LevelChangeEvent OnEntityLevelDown;

    // The fields registration; used by BaseLevel's HARBOUR_COMPONENT.
    static void DescribeFields(engine::RecordBuilder<BaseLevel>& r);

  protected:
    BaseLevel() = default;

    // Fills the bar of the configured level; a subclass that overrides OnCreate calls this first.
    void OnCreate() override;

    // One step up; returns whether it was capped at LevelMax.
    bool InternalIncreaseCurrentLevel();
    // One step down; returns whether it was capped at LevelMin.
    bool InternalDecreaseCurrentLevel();
    // Steps until the bar is neither full nor negative, or a step up is capped.
    void InternalCheckCurrentExp();

    int _Level = 0;
    int _LevelMin = 0;
    int _LevelMax = 100;
    int _expCurrent = 0;
    int _expRequired = 0;

  private:
    void RaiseLevelChange(int oldLevel);
};
