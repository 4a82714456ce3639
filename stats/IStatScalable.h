#pragma once

// A stat with a level part that follows the entity's level.
class IStatScalable {
  public:
    virtual ~IStatScalable() = default;

    virtual void ScaleStat(float level) = 0;
};
