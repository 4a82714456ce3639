#pragma once
// Localization: the one process-wide catalogue that turns (category, key) into the text of the
// current language. It is made on the first read of Current() with the default culture "en" and
// lives for the rest of the run (a new run starts with a new one). Changing the language drops the
// loaded tables at once; the next lookup of a category loads that language's table.
//
// All use comes from the main thread. Two locks exist, as callers rely on: Current() holds the
// static instance lock for its whole length, and adding or removing a CultureInfoChanged handler
// takes the catalogue's own lock. The culture and the tables are read and changed without a lock.
#include <memory>
#include <mutex>
#include <string>

#include "framework/MulticastEvent.h"
#include "localization/CultureInfo.h"
#include "localization/LocalizeProvider.h"

namespace Velkor::Localization {

class Localization {
  public:
    using CultureInfoChangedEvent = MulticastEvent<Localization, EmptyEventArgs>;
    using Handler = CultureInfoChangedEvent::Handler;
    using HandlerId = CultureInfoChangedEvent::HandlerId;

    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The catalogue, made on first read.
    static Localization& Current();

    // The current culture record; never absent.
    const CultureInfoPtr& localCultureInfo() const { return cultureInfo; }
    // Changes the language. Nothing, or a record of the current culture, is ignored (no tables
    // dropped, no log line, no notification). Otherwise the tables are dropped, the record stored,
    // "language: <name>" logged and CultureInfoChanged raised.
    void SetLocalCultureInfo(CultureInfoPtr value);

    // Handlers receive the catalogue and empty arguments, in the order they were added. A handler
    // that fails is dropped silently and the handlers after it are skipped for that change.
    HandlerId AddCultureInfoChanged(Handler handler);
    bool RemoveCultureInfoChanged(HandlerId id);

    // The text for the key in the category, in the current language; "" (with the log line
    // "Key is not exist: ...") when the key or the category's table is missing. Raises
    // engine::ArgumentException "category is empty" for an empty category.
    std::string Get(const std::string& category, const std::string& key) {
        return localizeProvider->Get(category, key);
    }

    LocalizeProvider& Provider() { return *localizeProvider; }

  private:
    explicit Localization(CultureInfoPtr cultureInfo = nullptr);
    void RaiseCultureInfoChanged();
    friend class LocalizeProvider;

    static std::mutex InstanceLock;
    static std::unique_ptr<Localization> _instance;

    std::mutex cultureInfoLock;
    CultureInfoPtr cultureInfo;
    CultureInfoChangedEvent CultureInfoChanged;
    std::unique_ptr<LocalizeProvider> localizeProvider;
};

}  // namespace Velkor::Localization
