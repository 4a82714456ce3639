/*
 * Keeps at most one subscription to the linked stat and passes its change notifications on with
 * the linker as sender. The linked stat's value is not read here.
 */
#include "stats/StatLinker.h"

#include <utility>

StatLinker::StatLinker(std::shared_ptr<Stat> stat) : linkedStat(std::move(stat)) {
    Subscribe();
}

StatLinker::~StatLinker() {
    Unsubscribe();
}

void StatLinker::SetLinkedStat(std::shared_ptr<Stat> stat) {
    if (stat == linkedStat) return;
    // Unsubscribe works through a raw pointer into the old stat, so it must run before the
    // assignment below can release that stat.
    Unsubscribe();
    linkedStat = std::move(stat);
    Subscribe();
}

void StatLinker::OnLinkedStatValueChange(IStatValueChange& stat, EmptyEventArgs& args) {
    if (OnValueChange.Empty()) return;
    EmptyEventArgs own;
    OnValueChange.Invoke(*this, own);
}

void StatLinker::Subscribe() {
    subscribedTo = dynamic_cast<IStatValueChange*>(linkedStat.get());
    if (!subscribedTo) return;
    subscription = subscribedTo->AddOnValueChange(
        lifeToken.Guard([this](IStatValueChange& stat, EmptyEventArgs& args) {
            OnLinkedStatValueChange(stat, args);
        }));
}

void StatLinker::Unsubscribe() {
    if (subscribedTo) subscribedTo->RemoveOnValueChange(subscription);
    subscribedTo = nullptr;
    subscription = 0;
}
