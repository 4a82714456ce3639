#pragma once
#include <memory>

#include "stats/StatLinker.h"

// Passes on a share of the linked stat's value: StatValue × ratio, truncated toward zero.
class StatLinkerBasic : public StatLinker {
  public:
    StatLinkerBasic(std::shared_ptr<Stat> stat, float ratio)
        : StatLinker(std::move(stat)), ratio(ratio) {}

    // Saturates at the int range (a NaN product gives 0). Fails with
    // engine::InvalidOperationException when no stat is linked.
    int Value() const override;

    float Ratio() const { return ratio; }
    void SetRatio(float newRatio) { ratio = newRatio; }

  protected:
    float ratio;
};
