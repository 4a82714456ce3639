#pragma once
// Attribute: a modifiable stat whose base value has two more parts, a level part set by
// ScaleStat() and a linked part that follows other stats through linkers:
//     StatBaseValue = statBaseValue + statLevelValue + statLinkerValue
// Scaling and linking change the base value without running UpdateModifiers(): a percentage
// modifier keeps the amount it computed at the last UpdateModifiers().
//
// Ownership: an attribute shares ownership of its linkers and listens to each once per list
// entry; removing, clearing or destroying the attribute removes exactly its own handlers. The
// scheme is the one described in StatModifiable.h.
#include <memory>
#include <vector>

#include "stats/IStatLinkable.h"
#include "stats/IStatScalable.h"
#include "stats/StatLinker.h"
#include "stats/StatModifiable.h"

class Attribute : public StatModifiable, public IStatScalable, public IStatLinkable {
  public:
    Attribute() = default;
    ~Attribute() override;

    float StatBaseValue() const override;

    // Sets the level part to `level` itself and raises OnValueChange.
    void ScaleStat(float level) override;

    float StatLevelValue() const { return statLevelValue; }
    float StatLinkerValue() const override { return statLinkerValue; }
    // Appends `linker` and listens to it; does not recompute. A null linker is refused with
    // engine::ArgumentNullException.
    void AddLinker(std::shared_ptr<StatLinker> linker) override;
    // Removes the first occurrence (nothing if absent) and stops listening to it once; does not
    // recompute.
    void RemoveLinker(const std::shared_ptr<StatLinker>& linker) override;
    // Stops listening to every linker and empties the list; the old linked part stays until the
    // next UpdateLinkers().
    void ClearLinkers() override;
    // Sums the linkers' values into the linked part, in list order, and raises OnValueChange.
    void UpdateLinkers() override;

    // The linkers in the order in which they were added.
    const std::vector<std::shared_ptr<StatLinker>>& StatLinkers() const { return statLinkers; }

  protected:
    // A held linker raised OnValueChange.
    void OnLinkerValueChange(IStatValueChange& linker, EmptyEventArgs& args);

    float statLevelValue = 0;
    float statLinkerValue = 0;

  private:
    std::vector<std::shared_ptr<StatLinker>> statLinkers;
    std::vector<HandlerId> statLinkerHandlers;  // the handler on statLinkers[i], same index
};
