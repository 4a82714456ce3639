#include "localization/Localization.h"

#include "engine/Engine.h"
#include "engine/Logger.h"
#include "localization/Locale.h"

namespace Velkor::Localization {

std::mutex Localization::InstanceLock;
std::unique_ptr<Localization> Localization::_instance;

Localization::Localization(CultureInfoPtr culture)
    : cultureInfo(culture ? std::move(culture) : Locale::GetCultureInfo()),
      localizeProvider(std::make_unique<LocalizeProvider>(*this)) {}

Localization& Localization::Current() {
    // The catalogue lives "for the rest of the run": each run starts without one.
    static const bool resetRegistered = [] {
        engine::Engine::AddRunReset([] {
            std::lock_guard<std::mutex> lock(InstanceLock);
            _instance.reset();
        });
        return true;
    }();
    (void)resetRegistered;

    std::lock_guard<std::mutex> lock(InstanceLock);
    if (!_instance) _instance.reset(new Localization());
    return *_instance;
}

void Localization::SetLocalCultureInfo(CultureInfoPtr value) {
    if (!value) return;
    if (cultureInfo && *cultureInfo == *value) return;
    localizeProvider->ClearData();
    cultureInfo = std::move(value);
    RaiseCultureInfoChanged();
}

Localization::HandlerId Localization::AddCultureInfoChanged(Handler handler) {
    std::lock_guard<std::mutex> lock(cultureInfoLock);
    return CultureInfoChanged.Add(std::move(handler));
}

bool Localization::RemoveCultureInfoChanged(HandlerId id) {
    std::lock_guard<std::mutex> lock(cultureInfoLock);
    return CultureInfoChanged.Remove(id);
}

void Localization::RaiseCultureInfoChanged() {
    // The language has already changed; a failing handler must not undo that or reach the caller,
    // so its error is dropped and the handlers after it are skipped.
    try {
        engine::Logger::Info("language: " + cultureInfo->Name());
        EmptyEventArgs args;
        CultureInfoChanged.Invoke(*this, args);
    } catch (...) {
    }
}

}  // namespace Velkor::Localization
