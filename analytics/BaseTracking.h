#pragma once
// BaseTracking: the analytics bootstrap, a persistent service ("Managers/BaseTracking"). Init()
// makes the event wrapper and asks the analytics service to check its dependencies; when the
// check reports the service available (on the service's worker thread) the layer becomes ready
// and the events cached until then are sent. If the check fails the layer stays not ready for the
// rest of the run, and the game goes on without analytics.
#include <memory>

#include "analytics/BrenmoorFirebaseTracking.h"
#include "analytics/TrackingReadiness.h"
#include "framework/SingletonMonoDontDestroy.h"

class BaseTracking : public SingletonMonoDontDestroy<BaseTracking> {
  public:
    bool IsReady() const { return readiness_->ready; }
    void SetIsReady(bool ready);
    // Tracking is valid unless the game runs in the game manager's editor mode (read through the
    // run's PlayerRecordHost), which this game never does, so every event is kept.
    static bool IsValidTracking();
    // The event wrapper; none until Init().
    BrenmoorFirebaseTracking* firebase() const { return _firebase.get(); }

    virtual void Init();

  protected:
    friend class FirebaseTrackingBase;
    std::shared_ptr<TrackingReadiness> readiness_ = std::make_shared<TrackingReadiness>();
    std::shared_ptr<BrenmoorFirebaseTracking> _firebase;
};
