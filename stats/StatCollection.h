#pragma once
// StatCollection: the stats of one entity, at most one per StatType, with operations that forward
// modifier, update and scaling requests to the stat of a type or to all of them. A request for a
// type the collection lacks, or for a stat that cannot do what is asked, writes a "[Stats] Trying
// to ..." information line to the engine log and changes nothing; it never fails.
//
// The collection owns the stats it creates (shared, so that linkers can follow them) and never
// removes or replaces one. Its map keeps the order in which the stats were created, and the
// whole-collection operations visit the stats in that order. Subclasses create their stats in
// ConfigureStats(), which the base class never calls itself.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Errors.h"
#include "stats/Stat.h"
#include "stats/StatModifier.h"
#include "stats/StatType.h"

class StatCollection {
  public:
    // An insertion-ordered map from StatType to stat, one entry per type.
    using StatMap = std::vector<std::pair<StatType, std::shared_ptr<Stat>>>;

    StatCollection() = default;
    virtual ~StatCollection() = default;
    StatCollection(const StatCollection&) = delete;
    StatCollection& operator=(const StatCollection&) = delete;

    const StatMap& StatDict() const { return statDict; }

    // Creates the subclass's stats; does nothing here.
    virtual void ConfigureStats() {}

    bool ContainStat(StatType statType) const { return Find(statType) != nullptr; }
    // The stat under `statType`, or null.
    std::shared_ptr<Stat> GetStat(StatType statType) const;
    // The stat under `type` if it is a T, otherwise null.
    template <class T>
    std::shared_ptr<T> GetStat(StatType type) const {
        return std::dynamic_pointer_cast<T>(GetStat(type));
    }
    // A new default T under `statType`. A key already present fails with
    // engine::ArgumentException and leaves the map as it was.
    template <class T>
    std::shared_ptr<T> CreateStat(StatType statType) {
        static_assert(std::is_base_of_v<Stat, T>, "a collection holds stats");
        auto stat = std::make_shared<T>();
        Insert(statType, stat);
        return stat;
    }
    // GetStat<T>, or CreateStat<T> when that yields nothing (so a key that holds a stat of
    // another type fails as a duplicate).
    template <class T>
    std::shared_ptr<T> CreateOrGetStat(StatType statType) {
        if (auto stat = GetStat<T>(statType)) return stat;
        return CreateStat<T>(statType);
    }

    // ---- forwarding; each `update` asks for UpdateModifiers() on the target afterwards
    void AddStatModifier(StatType target, std::shared_ptr<StatModifier> mod, bool update = false);
    void RemoveStatModifier(StatType target, const std::shared_ptr<StatModifier>& mod,
                            bool update = false);
    void ClearStatModifier(StatType target, bool update = false);
    void ClearStatModifiers(bool update = false);
    void UpdateStatModifer(StatType target);
    void UpdateStatModifiers();
    void ScaleStat(StatType target, int level);
    void ScaleStatCollection(int level);

  private:
    Stat* Find(StatType statType) const;
    void Insert(StatType statType, std::shared_ptr<Stat> stat);
    // The keys as they stand now, so that a stat created while the whole collection is being
    // visited neither breaks the walk nor joins it.
    std::vector<StatType> Keys() const;

    StatMap statDict;
};
