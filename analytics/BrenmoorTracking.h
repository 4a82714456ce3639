#pragma once
// The game's analytics bootstrap: the framework's as it stands. Its asset is
// "Managers/BaseTracking".
#include "analytics/BaseTracking.h"

class BrenmoorTracking : public BaseTracking {};
