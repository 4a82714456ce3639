#pragma once
// StatLinker: follows one stat and turns its value into a whole-number contribution to an
// attribute (Attribute::AddLinker). When the linked stat raises OnValueChange, the linker raises
// its own OnValueChange, and every attribute holding the linker recomputes its linked part.
//
// Ownership: a linker shares ownership of its linked stat (a stat it follows cannot end before
// it) and listens to that stat for as long as it links it. Attributes share ownership of their
// linkers. The linker removes its handler from the stat when it ends or is pointed at another
// stat, and its handler is guarded by a LifeToken (see StatModifiable.h for the whole scheme).
//
// Links must not form a cycle (an attribute that follows itself, directly or through other
// attributes): each change would notify round the cycle without end, and the shared ownership
// around it would keep every stat in it alive.
#include <memory>

#include "stats/IStatValueChange.h"
#include "stats/LifeToken.h"
#include "stats/Stat.h"

class StatLinker : public IStatValueChange {
  public:
    // Links `stat`; a stat that raises value changes (every modifiable stat) is listened to, a
    // plain Stat is linked without notification. A null stat links nothing until SetLinkedStat.
    explicit StatLinker(std::shared_ptr<Stat> stat);
    ~StatLinker() override;
    StatLinker(const StatLinker&) = delete;
    StatLinker& operator=(const StatLinker&) = delete;

    HandlerId AddOnValueChange(Handler handler) override {
        return OnValueChange.Add(std::move(handler));
    }
    bool RemoveOnValueChange(HandlerId id) override { return OnValueChange.Remove(id); }

    // The contribution passed on to the attributes that hold this linker.
    virtual int Value() const = 0;

    const std::shared_ptr<Stat>& LinkedStat() const { return linkedStat; }
    // Follows another stat from now on: stops listening to the old one, listens to the new one.
    void SetLinkedStat(std::shared_ptr<Stat> stat);

    // Raised with the linker as sender when the linked stat's value may have changed.
    ValueChangeEvent OnValueChange;

  protected:
    // The linked stat raised OnValueChange.
    void OnLinkedStatValueChange(IStatValueChange& stat, EmptyEventArgs& args);

  private:
    void Subscribe();
    void Unsubscribe();

    std::shared_ptr<Stat> linkedStat;
    IStatValueChange* subscribedTo = nullptr;  // linkedStat as a notifier, when it is one
    HandlerId subscription = 0;
    LifeToken lifeToken;
};
