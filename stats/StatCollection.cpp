/*
 * Holds an entity's stats in a vector searched linearly by type and forwards modifier, update and
 * scaling requests to them. Each single-stat request looks the stat up with Find, casts it to the
 * interface the request needs and forwards the call, or logs and returns when either step yields
 * null. The whole-collection operations copy the keys first and run the single-stat request for
 * each.
 */
#include "stats/StatCollection.h"

#include <string>

#include "engine/Logger.h"
#include "stats/IStatModifiable.h"
#include "stats/IStatScalable.h"

namespace {

// "[Stats] " + prefix + "\"Attack\"" + suffix
void LogStatMessage(const char* prefix, StatType type, const char* suffix = "") {
    std::string message = "[Stats] ";
    message += prefix;
    message += '"';
    message += StatTypeName(type);
    message += '"';
    message += suffix;
    engine::Logger::Info(message);
}

constexpr const char* kNotInCollection = ", but StatCollection does not contain that stat";

}  // namespace

// Hands out shared ownership, so a caller may keep the stat beyond the collection's life; Find's
// raw pointer is only borrowed for the length of one request.
std::shared_ptr<Stat> StatCollection::GetStat(StatType statType) const {
    for (auto& [type, stat] : statDict)
        if (type == statType) return stat;
    return nullptr;
}

Stat* StatCollection::Find(StatType statType) const {
    for (auto& [type, stat] : statDict)
        if (type == statType) return stat.get();
    return nullptr;
}

void StatCollection::Insert(StatType statType, std::shared_ptr<Stat> stat) {
    // Lookups stop at the first match, so a second entry of the same type could never be reached;
    // the check has to come before the append.
    if (Find(statType))
        throw engine::ArgumentException("An item with the same key has already been added. Key: " +
                                        StatTypeName(statType));
    statDict.emplace_back(statType, std::move(stat));
}

std::vector<StatType> StatCollection::Keys() const {
    std::vector<StatType> keys;
    keys.reserve(statDict.size());
    for (auto& entry : statDict) keys.push_back(entry.first);
    return keys;
}

void StatCollection::AddStatModifier(StatType target, std::shared_ptr<StatModifier> mod,
                                     bool update) {
    Stat* stat = Find(target);
    if (!stat)
        return LogStatMessage("Trying to add Stat Modifier to ", target,
                              ", but Stats does not contain that stat");
    // Stat and IStatModifiable are unrelated bases, so only a run-time cast can tell whether this
    // stat takes modifiers; null means it does not.
    auto* modifiable = dynamic_cast<IStatModifiable*>(stat);
    if (!modifiable)
        return LogStatMessage("Trying to add Stat Modifier to non modifiable stat ", target);
    modifiable->AddModifier(std::move(mod));
    // Without `update` the stat keeps its old modifier total, so a caller can add several
    // modifiers and pay for one recomputation and one notification at the end.
    if (update) modifiable->UpdateModifiers();
}

void StatCollection::RemoveStatModifier(StatType target, const std::shared_ptr<StatModifier>& mod,
                                        bool update) {
    Stat* stat = Find(target);
    if (!stat)
        return LogStatMessage("Trying to remove Stat Modifier from ", target, kNotInCollection);
    auto* modifiable = dynamic_cast<IStatModifiable*>(stat);
    if (!modifiable)
        return LogStatMessage("Trying to remove Stat Modifier from non modifiable stat ", target);
    modifiable->RemoveModifier(mod);
    if (update) modifiable->UpdateModifiers();
}

void StatCollection::ClearStatModifier(StatType target, bool update) {
    Stat* stat = Find(target);
    if (!stat)
        return LogStatMessage("Trying to clear Stat Modifiers from ", target, kNotInCollection);
    auto* modifiable = dynamic_cast<IStatModifiable*>(stat);
    if (!modifiable)
        return LogStatMessage("Trying to clear Stat Modifiers from non modifiable stat ", target);
    modifiable->ClearModifiers();
    if (update) modifiable->UpdateModifiers();
}

void StatCollection::ClearStatModifiers(bool update) {
    // With `update`, each stat notifies its listeners before the later ones are cleared, so a
    // listener may still see modified values in those.
    for (StatType key : Keys()) ClearStatModifier(key, update);
}

void StatCollection::UpdateStatModifer(StatType target) {
    Stat* stat = Find(target);
    if (!stat)
        return LogStatMessage("Trying to Update Stat Modifiers for ", target, kNotInCollection);
    auto* modifiable = dynamic_cast<IStatModifiable*>(stat);
    if (!modifiable)
        return LogStatMessage("Trying to Update Stat Modifiers for a non modifiable stat ", target);
    modifiable->UpdateModifiers();
}

void StatCollection::UpdateStatModifiers() {
    for (StatType key : Keys()) UpdateStatModifer(key);
}

void StatCollection::ScaleStat(StatType target, int level) {
    Stat* stat = Find(target);
    if (!stat) return LogStatMessage("Trying to Scale Stat for ", target, kNotInCollection);
    auto* scalable = dynamic_cast<IStatScalable*>(stat);
    if (!scalable) return LogStatMessage("Trying to Scale Stat with a non scalable stat ", target);
    scalable->ScaleStat(static_cast<float>(level));
}

void StatCollection::ScaleStatCollection(int level) {
    // A stat that cannot scale is logged and skipped, and the walk goes on.
    for (StatType key : Keys()) ScaleStat(key, level);
}
