#pragma once
// SceneLoadData: the boot. When it is created it chooses the language (the stored
// "LanguageSetting", else the device's), brings up the persistent services in order (the game
// manager's language list, analytics, the player record and resource ledger, the ad bridge, the
// ads manager), waits one frame, stamps the record's first start and replaces the boot scene with
// the current level's.
//
// A "LanguageSetting" that names no device language (neither a spelling such as "French" nor a
// decimal value) is logged as a warning naming the text, and the device language is used; the
// stored text is left as it is.
//
// UpdateSlider advances the loading progress by 0.03 up to 1 and posts each step as
// UpdateSlideLoading; the boot scene's LoadingBar drives it and shows it.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class SceneLoadData : public engine::Component {
  public:
    float process = 0;

    void SetupLanguage();
    void UpdateSlider();

    // The stamp of a first start: the current UTC time in whole seconds since 1970-01-01.
    static std::int64_t FirstStartStamp();

    void OnCreate() override;

  private:
    engine::Routine LoadResource();
};
