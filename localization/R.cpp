/*
 * Looks up a handful of fixed interface texts by handing a literal key to the catalogue at each
 * call; nothing is kept here, so a language change shows at the next call.
 */
#include "localization/R.h"

#include "localization/Localization.h"

namespace Velkor::Localization {

namespace {
std::string Localize(const char* key) {
    return Localization::Current().Get("localize", key);
}
}  // namespace

std::string R::localize::play() {
    return Localize("play");
}
std::string R::localize::store() {
    return Localize("store");
}
std::string R::localize::no_ads() {
    return Localize("no_ads");
}
std::string R::localize::battle() {
    return Localize("battle");
}
std::string R::localize::library() {
    return Localize("library");
}
std::string R::localize::artifact() {
    return Localize("artifact");
}

}  // namespace Velkor::Localization
