#include "stats/StatModifiable.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/Errors.h"

namespace {
// The starting point of the best non-stacking value in a group: a group of only non-stacking
// modifiers below it still counts as -9999.
constexpr float kNoBest = -9999.0f;
}  // namespace

StatModifiable::~StatModifiable() {
    for (std::size_t i = 0; i < statMods.size(); ++i)
        statMods[i]->OnValueChange.Remove(statModHandlers[i]);
}

float StatModifiable::StatValue() const {
    float total = StatBaseValue() + statModValue;
    if (total < 0.0f) return 0.0f;
    if (total > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
    return total;
}

void StatModifiable::AddModifier(std::shared_ptr<StatModifier> mod) {
    if (!mod) throw engine::ArgumentNullException("mod");
    auto id = mod->OnValueChange.Add(
        lifeToken.Guard([this](StatModifier& modifier, EmptyEventArgs& args) {
            OnModValueChange(modifier, args);
        }));
    statMods.push_back(std::move(mod));
    statModHandlers.push_back(id);
}

void StatModifiable::RemoveModifier(const std::shared_ptr<StatModifier>& mod) {
    auto it = std::find(statMods.begin(), statMods.end(), mod);
    if (it == statMods.end()) return;
    auto index = static_cast<std::size_t>(it - statMods.begin());
    // Keep the modifier alive until its entry is gone: `mod` may be a reference into the list.
    std::shared_ptr<StatModifier> held = std::move(statMods[index]);
    held->OnValueChange.Remove(statModHandlers[index]);
    statMods.erase(statMods.begin() + static_cast<std::ptrdiff_t>(index));
    statModHandlers.erase(statModHandlers.begin() + static_cast<std::ptrdiff_t>(index));
}

void StatModifiable::ClearModifiers() {
    auto mods = std::move(statMods);
    auto handlers = std::move(statModHandlers);
    statMods.clear();
    statModHandlers.clear();
    for (std::size_t i = 0; i < mods.size(); ++i) mods[i]->OnValueChange.Remove(handlers[i]);
}

void StatModifiable::UpdateModifiers() {
    statModValue = 0;

    // Order is virtual: read it once per modifier, then sort a view of the list (the list itself
    // keeps the order of addition). The stable sort keeps that order within each group.
    std::vector<std::pair<int, const StatModifier*>> sorted;
    sorted.reserve(statMods.size());
    for (auto& mod : statMods) sorted.emplace_back(mod->Order(), mod.get());
    auto byOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), byOrder))
        std::stable_sort(sorted.begin(), sorted.end(), byOrder);

    for (std::size_t first = 0; first < sorted.size();) {
        float sum = 0.0f;
        float best = kNoBest;
        std::size_t end = first;
        for (; end < sorted.size() && sorted[end].first == sorted[first].first; ++end) {
            const StatModifier& mod = *sorted[end].second;
            if (mod.Stacks()) {
                sum += mod.Value();
            } else if (mod.Value() > best) {
                best = mod.Value();
            }
        }
        float amount = sum > best ? sum : best;
        statModValue += sorted[first].second->ApplyModifier(StatBaseValue() + statModValue, amount);
        first = end;
    }

    TriggerValueChange();
}

void StatModifiable::TriggerValueChange() {
    if (OnValueChange.Empty()) return;
    EmptyEventArgs args;
    OnValueChange.Invoke(*this, args);
}

void StatModifiable::OnModValueChange(StatModifier& modifier, EmptyEventArgs& args) {
    UpdateModifiers();
}
