#pragma once
// Action: a callable without arguments or result; an empty one means that no action is held.
// The delayed actions, the ad bridge, the ads manager and the screens all take this one type.
#include <functional>

using Action = std::function<void()>;
