#pragma once
#include "framework/MulticastEvent.h"

// A stat-system object that tells its listeners when its value may have changed (modifiable
// stats and linkers). Handlers receive the object as sender and an empty argument.
class IStatValueChange {
  public:
    using ValueChangeEvent = MulticastEvent<IStatValueChange, EmptyEventArgs>;
    using Handler = ValueChangeEvent::Handler;
    using HandlerId = ValueChangeEvent::HandlerId;

    virtual ~IStatValueChange() = default;

    // Adds a handler to OnValueChange; keep the id to remove it again.
    virtual HandlerId AddOnValueChange(Handler handler) = 0;
    // Removes a handler from OnValueChange; an unknown id does nothing. Returns whether one was.
    virtual bool RemoveOnValueChange(HandlerId id) = 0;
};
