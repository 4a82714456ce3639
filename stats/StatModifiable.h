#pragma once
// StatModifiable: a stat whose value is its base value plus what its modifiers add.
//
// Design note: who owns what, and why no handler can dangle
// ---------------------------------------------------------
// A modifier may be held by several stats, and every stat that holds it listens to its
// OnValueChange. Two destruction orders must be safe: a modifier dropped by its maker while stats
// still hold it, and a stat destroyed while it still holds modifiers.
//
// * Shared ownership of modifiers. A stat holds each modifier as std::shared_ptr: the modifier
//   lives as long as its maker or any stat still holds it. A modifier therefore cannot end while a
//   stat holds it, and no stat can be left with a handler registered on a dead modifier. Once the
//   last stat removes or clears it (and the maker has let it go), it is freed.
// * One handler per list entry. AddModifier registers a handler on the modifier and keeps its id
//   beside the entry; RemoveModifier and ClearModifiers remove exactly the ids of the entries they
//   drop, so a modifier added twice is listened to twice and removed once per removal.
// * The stat cleans up after itself. ~StatModifiable removes its handler from every modifier it
//   still holds, so a modifier that outlives the stat keeps no handler pointing at it.
// * Snapshots. MulticastEvent invokes a copy of its handler list, so a stat destroyed by a handler
//   that ran earlier in the same notification would still be called once. Every handler a stat
//   registers is wrapped in its LifeToken's Guard() and does nothing once the stat is gone.
//
// The same rules hold for attributes and their linkers (Attribute.h, StatLinker.h). Modifiers do
// not point back at stats except through those handlers, so no ownership cycle can form.
//
// Value computation (UpdateModifiers): the modifiers are taken in a stable sort by Order and
// grouped by Order. In each group the stacking values add up to `sum`, the largest non-stacking
// value is `best` (starting from -9999), and the larger of the two is the group's amount. The
// group's first modifier turns the amount into what the group adds, seeing the base value plus
// what the earlier groups added. StatValue is the base value plus the total, clamped to the range
// from 0 to the largest finite float. Adding, removing or clearing modifiers and changing the base
// value do not recompute; UpdateModifiers() does, and so does a held modifier's change of Value.
#include <memory>
#include <vector>

#include "stats/IStatModifiable.h"
#include "stats/IStatValueChange.h"
#include "stats/LifeToken.h"
#include "stats/Stat.h"
#include "stats/StatModifier.h"

class StatModifiable : public Stat, public IStatModifiable, public IStatValueChange {
  public:
    StatModifiable() = default;
    ~StatModifiable() override;

    // Base value plus the modifier total, never below 0 nor above the largest finite float.
    float StatValue() const override;

    float StatModifierValue() const override { return statModValue; }
    // Appends `mod` and listens to its value; does not recompute. A null `mod` is refused with
    // engine::ArgumentNullException.
    void AddModifier(std::shared_ptr<StatModifier> mod) override;
    // Removes the first occurrence of `mod` (nothing if absent) and stops listening to it once;
    // does not recompute.
    void RemoveModifier(const std::shared_ptr<StatModifier>& mod) override;
    // Stops listening to every modifier and empties the list; does not recompute, so the old
    // modifier total stays until the next UpdateModifiers().
    void ClearModifiers() override;
    // Recomputes the modifier total and raises OnValueChange (every time).
    void UpdateModifiers() override;

    HandlerId AddOnValueChange(Handler handler) override {
        return OnValueChange.Add(std::move(handler));
    }
    bool RemoveOnValueChange(HandlerId id) override { return OnValueChange.Remove(id); }

    // Raises OnValueChange if it has handlers.
    void TriggerValueChange();

    // The modifiers in the order in which they were added.
    const std::vector<std::shared_ptr<StatModifier>>& StatMods() const { return statMods; }

    // Raised with the stat as sender whenever its value may have changed.
    ValueChangeEvent OnValueChange;

  protected:
    // A held modifier's Value changed.
    void OnModValueChange(StatModifier& modifier, EmptyEventArgs& args);

    float statModValue = 0;
    // Guards every handler this stat (or a derived stat) registers on another object's event.
    LifeToken lifeToken;

  private:
    std::vector<std::shared_ptr<StatModifier>> statMods;
    // The id of the handler registered on statMods[i], at the same index.
    std::vector<StatModifier::ValueChangeEvent::HandlerId> statModHandlers;
};
