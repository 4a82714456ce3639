#pragma once
// LoadingBar: the boot scene's progress bar. Each frame it steps its loader's progress
// (SceneLoadData::UpdateSlider) and, on each UpdateSlideLoading, widens its fill: the fill's
// UIRect spans the bar from the left edge to the progress (0 to 1, capped at 1).
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/UIRect.h"

class SceneLoadData;

class LoadingBar : public engine::Component {
  public:
    engine::Ref<SceneLoadData> loader;
    engine::Ref<engine::UIRect> fill;

    // The progress the fill shows now.
    float Shown() const { return shown_; }

    void OnStart() override;
    void OnUpdate() override;

  private:
    void Show(float progress);
    float shown_ = 0;
};
