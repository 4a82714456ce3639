#pragma once
// The game's event wrapper: the framework's wrapper as it stands.
#include "analytics/FirebaseTrackingBase.h"

class BrenmoorFirebaseTracking : public FirebaseTrackingBase {
  public:
    using FirebaseTrackingBase::FirebaseTrackingBase;
};
