/*
 * Drives the loader from the frame update and draws what comes back as events, so the bar moves
 * only when a step is posted.
 */
#include "flow/LoadingBar.h"

#include <algorithm>
#include <any>

#include "flow/SceneLoadData.h"
#include "framework/EventDispatcher.h"

HARBOUR_COMPONENT(LoadingBar) {
    r.Field("loader", &LoadingBar::loader);
    r.Field("fill", &LoadingBar::fill);
}

void LoadingBar::OnStart() {
    EventDispatcherExtension::RegisterListener(
        *this, EventID::UpdateSlideLoading,
        EventCallback(*this, [this](engine::Component*, const std::any& param) {
            // The pointer form of any_cast gives null for a payload that is not a float, and such
            // an event is ignored.
            if (const float* p = std::any_cast<float>(&param)) Show(*p);
        }));
    Show(loader ? loader->process : 0.0f);
}

void LoadingBar::OnUpdate() {
    if (SceneLoadData* l = loader.Get()) l->UpdateSlider();
}

void LoadingBar::Show(float progress) {
    shown_ = std::clamp(progress, 0.0f, 1.0f);
    if (engine::UIRect* f = fill.Get()) f->anchorMax.x = shown_;
}
