/*
 * Names BaseTracking as the base in BrenmoorTracking's HARBOUR_COMPONENT block.
 */
#include "analytics/BrenmoorTracking.h"

HARBOUR_COMPONENT(BrenmoorTracking) {
    r.Base<BaseTracking>();
}
