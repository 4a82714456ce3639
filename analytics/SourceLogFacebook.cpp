/*
 * Pairs each enumerator with its spelled name through the engine's enum macro.
 */
#include "analytics/SourceLogFacebook.h"

#include "engine/Fields.h"

HARBOUR_ENUM(SourceLogFacebook, {"AppsflyerPostback", SourceLogFacebook::AppsflyerPostback},
             {"FacebookClientSDK", SourceLogFacebook::FacebookClientSDK});
