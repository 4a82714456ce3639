#pragma once
#include <memory>

class StatLinker;

// A stat with a linked part: the sum of the values of linkers that follow other stats.
class IStatLinkable {
  public:
    virtual ~IStatLinkable() = default;

    // The sum of the linkers' values at the last UpdateLinkers().
    virtual float StatLinkerValue() const = 0;
    virtual void AddLinker(std::shared_ptr<StatLinker> linker) = 0;
    virtual void RemoveLinker(const std::shared_ptr<StatLinker>& linker) = 0;
    virtual void ClearLinkers() = 0;
    virtual void UpdateLinkers() = 0;
};
