/*
 * Builds a stat's base value from its own base, a level part and a cached sum of linked stats. A
 * linker's change event reaches OnLinkerValueChange, which has UpdateLinkers sum the linkers again
 * and raise the attribute's own event. Linkers and their handler ids sit in two parallel lists
 * that must change together.
 */
#include "stats/Attribute.h"

#include <algorithm>
#include <utility>

#include "engine/Errors.h"

Attribute::~Attribute() {
    // Linkers are shared and may outlive this attribute, so its handlers have to come off here.
    for (std::size_t i = 0; i < statLinkers.size(); ++i)
        statLinkers[i]->RemoveOnValueChange(statLinkerHandlers[i]);
}

float Attribute::StatBaseValue() const {
    return statBaseValue + statLevelValue + statLinkerValue;
}

void Attribute::ScaleStat(float level) {
    statLevelValue = level;
    TriggerValueChange();
}

void Attribute::AddLinker(std::shared_ptr<StatLinker> linker) {
    if (!linker) throw engine::ArgumentNullException("linker");
    auto id = linker->AddOnValueChange(
        lifeToken.Guard([this](IStatValueChange& sender, EmptyEventArgs& args) {
            OnLinkerValueChange(sender, args);
        }));
    statLinkers.push_back(std::move(linker));
    statLinkerHandlers.push_back(id);
}

void Attribute::RemoveLinker(const std::shared_ptr<StatLinker>& linker) {
    auto it = std::find(statLinkers.begin(), statLinkers.end(), linker);
    if (it == statLinkers.end()) return;
    auto index = it - statLinkers.begin();
    // `linker` may refer into the list; hold the linker until its entry is gone.
    std::shared_ptr<StatLinker> held = std::move(statLinkers[index]);
    held->RemoveOnValueChange(statLinkerHandlers[index]);
    statLinkers.erase(statLinkers.begin() + index);
    statLinkerHandlers.erase(statLinkerHandlers.begin() + index);
}

void Attribute::ClearLinkers() {
    // Both lists are emptied before a handler comes off, so the members never hold half-removed
    // pairs.
    auto linkers = std::move(statLinkers);
    auto handlers = std::move(statLinkerHandlers);
    statLinkers.clear();
    statLinkerHandlers.clear();
    for (std::size_t i = 0; i < linkers.size(); ++i) linkers[i]->RemoveOnValueChange(handlers[i]);
}

void Attribute::UpdateLinkers() {
    // Starting from zero keeps repeated calls from piling up: linkers worth 2 and 3 give 5 each
    // time.
    statLinkerValue = 0;
    for (auto& linker : statLinkers) statLinkerValue += static_cast<float>(linker->Value());
    TriggerValueChange();
}

void Attribute::OnLinkerValueChange(IStatValueChange& linker, EmptyEventArgs& args) {
    UpdateLinkers();
}
