/*
 * Registers the bridge's settings and supplies the fallback video, which reports success without
 * showing anything.
 */
#include "ads/AdvertisementManager.h"

HARBOUR_COMPONENT(AdvertisementManager) {
    r.Field("iosIronSourceAppKey", &AdvertisementManager::iosIronSourceAppKey);
    r.Field("freeIronSourceAppKey", &AdvertisementManager::freeIronSourceAppKey);
    r.Field("ADS_PLACE", &AdvertisementManager::ADS_PLACE);
}

void AdvertisementManager::ShowVideo(AdsPlacement, Action finished, Action, Action) {
    // Runs before ShowVideo returns, so a caller must set its state first.
    if (finished) finished();
}
