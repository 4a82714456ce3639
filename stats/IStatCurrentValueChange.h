#pragma once
#include "framework/MulticastEvent.h"

// A stat with a current amount below its value (a vital) that tells its listeners when the
// current amount is set to a new value. Handlers receive the stat as sender and an empty argument.
class IStatCurrentValueChange {
  public:
    using CurrentValueChangeEvent = MulticastEvent<IStatCurrentValueChange, EmptyEventArgs>;
    using Handler = CurrentValueChangeEvent::Handler;
    using HandlerId = CurrentValueChangeEvent::HandlerId;

    virtual ~IStatCurrentValueChange() = default;

    virtual HandlerId AddOnCurrentValueChange(Handler handler) = 0;
    virtual bool RemoveOnCurrentValueChange(HandlerId id) = 0;
};
