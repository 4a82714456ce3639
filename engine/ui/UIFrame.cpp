/*
 * Keeps the list of enabled frames, makes screens from prefabs when first asked for, and moves
 * windows through opening, open, closing and closed. ShowPanel and OpenWindow both go through
 * Make, which reuses a screen already in screens_ or instantiates one under the panel or window
 * layer. current_ holds at most one window; opening another sends the old one into Close. OnUpdate
 * then advances the transitions, and Alpha turns their progress into the opacity that the layout
 * walk draws with. Hidden and closed screens are only deactivated, so they can be shown again.
 */
#include "engine/ui/UIFrame.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Frames in the order they were enabled; a run's list is dropped with the run.
std::vector<Ref<UIFrame>>& Frames() {
    static std::vector<Ref<UIFrame>> frames;
    // A static's initialiser runs once, on first use, so the reset hook is registered a single
    // time however often Frames() is called.
    static const bool reset = (Engine::AddRunReset([] { frames.clear(); }), true);
    (void)reset;
    return frames;
}

// Seconds the windows' transitions move on in this frame: game time, or real time while the
// game is stopped.
float TransitionStep() {
    return Time::TimeScale() > 0 ? Time::DeltaTime() : Time::UnscaledDeltaTime();
}

}  // namespace

// ---------------------------------------------------------------- screens

UIFrame* UIScreen::Frame() const {
    // Make sets frame_; a screen that was not made through a frame finds one among its parents
    // instead.
    if (UIFrame* f = frame_.Get()) return f;
    return Owner().GetComponentInParent<UIFrame>();
}

bool UIPanel::IsShown() const {
    return Owner().ActiveInHierarchy() && !IsDestroying();
}

void UIPanel::Hide() {
    Owner().SetActive(false);
}

// Under a frame, only the current window reacts, and it closes through the frame with its
// transition. Outside one it disappears at once, since it is a frame's OnUpdate that would run the
// fade.
void UIWindow::RequestClose() {
    UIFrame* frame = Frame();
    if (frame && frame->current_.Get() == this) {
        frame->Close(*this);
    } else if (!frame && IsOpen()) {
        state_ = WindowState::Closed;  // a window outside a frame simply goes
        Owner().SetActive(false);
    }
}

float UIWindow::Alpha() const {
    auto progress = [this](float length) {
        return length > 0 ? std::clamp(elapsed_ / length, 0.0f, 1.0f) : 1.0f;
    };
    switch (state_) {
        case WindowState::Opening:
            return fromAlpha_ + (1 - fromAlpha_) * progress(openTransition);
        case WindowState::Open:
            return 1;
        case WindowState::Closing:
            return fromAlpha_ * (1 - progress(closeTransition));
        case WindowState::Closed:
            return 0;
    }
    return 0;
}

// ---------------------------------------------------------------- frame

std::vector<UIFrame*> UIFrame::ActiveFrames() {
    auto& frames = Frames();
    frames.erase(std::remove_if(frames.begin(), frames.end(), [](auto& f) { return !f.Get(); }),
                 frames.end());
    std::vector<UIFrame*> out;
    for (auto& f : frames)
        if (f->IsActiveAndEnabled()) out.push_back(f.Get());
    return out;
}

void UIFrame::OnEnable() {
    auto& frames = Frames();
    // A second entry would make the frame's items be drawn twice. As OnDisable removes the entry,
    // a frame enabled again goes to the end of the list and so on top of the others.
    if (std::none_of(frames.begin(), frames.end(), [this](auto& f) { return f.Get() == this; }))
        frames.emplace_back(this);
}

void UIFrame::OnDisable() {
    auto& frames = Frames();
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [this](auto& f) { return !f.Get() || f.Get() == this; }),
                 frames.end());
}

// A 1080 x 1920 reference on a 1920 x 1080 screen gives ratios 1.78 and 0.56, so Fit yields 0.56;
// with turnReference the reference becomes 1920 x 1080 and the scale is 1. An axis whose reference
// is not positive counts as ratio 1.
float UIFrame::ScaleFor(Vector2 screen) const {
    Vector2 reference = referenceResolution;
    if (turnReference && IsLandscape(screen) && reference.y > reference.x)
        reference = {reference.y, reference.x};
    const float rx = reference.x > 0 ? screen.x / reference.x : 1;
    const float ry = reference.y > 0 ? screen.y / reference.y : 1;
    switch (scaleMode) {
        case UIScaleMode::Expand:
            return std::max(rx, ry);
        case UIScaleMode::MatchWidth:
            return rx;
        case UIScaleMode::MatchHeight:
            return ry;
        case UIScaleMode::Fit:
            break;
    }
    return std::min(rx, ry);
}

SceneObject& UIFrame::Layer(bool windows) {
    Ref<SceneObject>& layer = windows ? windows_ : panels_;
    // Made on first need, and again if game code destroyed it. Which layer is made first does not
    // matter, as the layout walk takes panels before windows explicitly.
    if (!layer) {
        SceneObject& o = SceneObject::Create(windows ? "Windows" : "Panels");
        o.GetTransform().SetParent(&GetTransform(), false);
        layer.Reset(&o);
    }
    return *layer;
}

UIScreen* UIFrame::GetScreen(std::string_view screenId) const {
    for (auto& [id, screen] : screens_)
        if (id == screenId && screen) return screen.Get();
    return nullptr;
}

// A screen that is returned has the requested kind, which is what lets ShowPanel and OpenWindow
// use static_cast. An id stands for one screen, so asking for a panel under a window's id is
// logged and gives null, as do a missing prefab and a failed instantiation.
UIScreen* UIFrame::Make(std::string_view screenId, bool window) {
    const char* kind = window ? "UIWindow" : "UIPanel";
    if (UIScreen* made = GetScreen(screenId)) {
        bool right = window ? dynamic_cast<UIWindow*>(made) != nullptr
                            : dynamic_cast<UIPanel*>(made) != nullptr;
        if (right) return made;
        Logger::Error("Screens: '" + std::string(screenId) + "' is not a " + kind);
        return nullptr;
    }
    // Screens destroyed since (by game code) are made anew.
    screens_.erase(
        std::remove_if(screens_.begin(), screens_.end(), [](auto& entry) { return !entry.second; }),
        screens_.end());
    auto prefab = Assets::Load<Prefab>(screenId);
    if (!prefab) {
        Logger::Error("Screens: no screen '" + std::string(screenId) + "' (no prefab " +
                      std::string(screenId) + ".json in the content)");
        return nullptr;
    }
    SceneObject* root = nullptr;
    try {
        root = &prefab->Instantiate(&Layer(window).GetTransform());
    } catch (const std::exception& e) {
        Logger::Error("Screens: screen '" + std::string(screenId) +
                      "' cannot be made: " + e.what());
        return nullptr;
    }
    UIScreen* screen = window ? static_cast<UIScreen*>(root->GetComponent<UIWindow>())
                              : static_cast<UIScreen*>(root->GetComponent<UIPanel>());
    if (!screen) {
        Logger::Error("Screens: '" + std::string(screenId) + "' has no " + kind +
                      " on its root object '" + root->Name() + "'");
        // Without this the rejected object would stay under the layer, with no entry in screens_
        // to reach it by.
        SceneObject::Destroy(*root);
        return nullptr;
    }
    screen->screenId_ = std::string(screenId);
    screen->frame_.Reset(this);
    screens_.emplace_back(std::string(screenId), Ref<UIScreen>(screen));
    return screen;
}

UIPanel* UIFrame::ShowPanel(std::string_view screenId) {
    auto* panel = static_cast<UIPanel*>(Make(screenId, false));
    if (panel && !panel->Owner().ActiveSelf()) panel->Owner().SetActive(true);
    return panel;
}

// Does not make the screen: false means that no panel of this id exists, while one already hidden
// still gives true.
bool UIFrame::HidePanel(std::string_view screenId) {
    auto* panel = dynamic_cast<UIPanel*>(GetScreen(screenId));
    if (!panel) return false;
    panel->Hide();
    return true;
}

UIWindow* UIFrame::OpenWindow(std::string_view screenId) {
    auto* window = static_cast<UIWindow*>(Make(screenId, true));
    if (!window) return nullptr;
    // Asking again for the window that is already open must not restart its transition.
    if (current_.Get() == window && window->IsOpen()) return window;
    if (UIWindow* open = current_.Get(); open && open != window) Close(*open);
    // A window reopened while it fades out turns back from where it is; a closed one is
    // enabled again (its labels translate anew).
    window->fromAlpha_ = window->state_ == WindowState::Closing ? window->Alpha() : 0;
    // Alpha() had to be read before this point: it depends on elapsed_ and state_, which change
    // from here on.
    window->elapsed_ = 0;
    // OnUpdate skips a window changed in the same frame, so the transition is first drawn at its
    // starting opacity, whichever of the two calls comes first.
    window->changedFrame_ = Time::FrameCount();
    window->state_ = window->openTransition > 0 ? WindowState::Opening : WindowState::Open;
    current_.Reset(window);
    // Activated last, so code run by enabling it finds the window current and its state already
    // set.
    if (!window->Owner().ActiveSelf()) window->Owner().SetActive(true);
    return window;
}

void UIFrame::CloseCurrentWindow() {
    if (UIWindow* open = current_.Get()) Close(*open);
}

UIWindow* UIFrame::CurrentWindow() const {
    UIWindow* w = current_.Get();
    return w && w->IsOpen() ? w : nullptr;
}

void UIFrame::Close(UIWindow& window) {
    if (current_.Get() == &window) current_.Reset();
    if (!window.IsOpen()) return;
    // Taken before elapsed_ and state_ change, so the fade starts from the opacity now on screen.
    window.fromAlpha_ = window.Alpha();
    window.elapsed_ = 0;
    window.changedFrame_ = Time::FrameCount();
    if (window.closeTransition > 0) {
        window.state_ = WindowState::Closing;
    } else {
        window.state_ = WindowState::Closed;
        window.Owner().SetActive(false);
    }
}

void UIFrame::OnUpdate() {
    const float step = TransitionStep();
    const int frame = Time::FrameCount();
    // A window's disable hooks may open or close screens: walk a copy of the list.
    std::vector<Ref<UIScreen>> screens;
    for (auto& entry : screens_) screens.push_back(entry.second);
    for (auto& screen : screens) {
        // A screen destroyed by an earlier window's hook gives null here and is passed over, like
        // the panels.
        auto* window = dynamic_cast<UIWindow*>(screen.Get());
        if (!window || window->changedFrame_ == frame) continue;
        switch (window->state_) {
            case WindowState::Opening:
                window->elapsed_ += step;
                if (window->elapsed_ >= window->openTransition) window->state_ = WindowState::Open;
                break;
            case WindowState::Closing:
                window->elapsed_ += step;
                if (window->elapsed_ >= window->closeTransition) {
                    // Set before deactivating: a disable hook that reopens this window then starts
                    // from a closed one, and its new state is not overwritten afterwards.
                    window->state_ = WindowState::Closed;
                    window->Owner().SetActive(false);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace engine

HARBOUR_ENUM(engine::UIScaleMode, {"Fit", engine::UIScaleMode::Fit},
             {"Expand", engine::UIScaleMode::Expand},
             {"MatchWidth", engine::UIScaleMode::MatchWidth},
             {"MatchHeight", engine::UIScaleMode::MatchHeight});

HARBOUR_COMPONENT(engine::UIFrame) {
    r.Field("referenceResolution", &engine::UIFrame::referenceResolution);
    r.Field("scaleMode", &engine::UIFrame::scaleMode);
    r.Field("turnReference", &engine::UIFrame::turnReference);
    r.Field("minFontPixels", &engine::UIFrame::minFontPixels);
    r.Operation("CloseCurrentWindow", &engine::UIFrame::CloseCurrentWindow);
}

// Has no fields of its own, but the panel and window records below name it as their base.
HARBOUR_COMPONENT(engine::UIScreen) {}

HARBOUR_COMPONENT(engine::UIPanel) {
    r.Base<engine::UIScreen>();
    r.Operation("Hide", &engine::UIPanel::Hide);
}

HARBOUR_COMPONENT(engine::UIWindow) {
    r.Base<engine::UIScreen>();
    // Transition lengths are in seconds, the unit OnUpdate adds to elapsed_; zero or less skips
    // the fade.
    r.Field("openTransition", &engine::UIWindow::openTransition);
    r.Field("closeTransition", &engine::UIWindow::closeTransition);
    r.Field("modal", &engine::UIWindow::modal);
    r.Field("backdrop", &engine::UIWindow::backdrop);
    r.Operation("RequestClose", &engine::UIWindow::RequestClose);
}
