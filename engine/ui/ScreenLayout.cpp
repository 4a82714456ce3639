/*
 * Turns the active UI frames into screen draw items and into the rectangles that touches can
 * reach. The Walk class does both: AddScreenItems gives it a DrawList, CollectScreenHits a
 * ScreenHits, and the other pointer is null. Frame sets the scale and font floor for one UIFrame,
 * Object recurses with rectangle, opacity and interactivity passed down, and DrawOwn emits an
 * object's own items. The order of the walk is the stacking order, so ScreenHits::At searches from
 * the end.
 */
#include "engine/ui/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBox.h"
#include "engine/ui/UIFrame.h"
#include "engine/ui/UIRect.h"

namespace engine {

ScreenGeometry ScreenGeometry::Current() {
    const Vector2 size = Screen::Size();
    const ScreenRect full{{0, 0}, size};
    const std::optional<ScreenRect> safe = Engine::GetPlatform().SafeArea();
    return {size, safe ? safe->Intersect(full) : full};
}

ScreenGeometry ScreenGeometry::ForSize(Vector2 size) {
    ScreenGeometry g = Current();
    if (!(g.size == size)) g = {size, {{0, 0}, size}};
    return g;
}

// ---------------------------------------------------------------- text

TextMetrics MeasureLabel(std::string_view utf8, float fontSize, bool bold) {
    return Engine::GetPlatform().MeasureText(utf8, fontSize, bold);
}

// Scales by the tighter of the two ratios and measures again, three passes at most. Text 200
// pixels wide at size 40 in a box 100 wide goes to 20 in the first pass; if it still measures 101
// there, the next pass takes 20 * 0.99 * 0.98, about 19.4. The extra 2 percent helps against
// ending just over the edge.
float FitFontSize(std::string_view utf8, float fontSize, bool bold, Vector2 box) {
    if (utf8.empty() || fontSize <= 0) return std::max(fontSize, 0.0f);
    float size = fontSize;
    // Real fonts do not scale exactly with the size (hinting, rounding): measure again.
    for (int pass = 0; pass < 3; ++pass) {
        TextMetrics m = MeasureLabel(utf8, size, bold);
        float factor = 1;
        if (m.width > box.x && m.width > 0) factor = std::min(factor, box.x / m.width);
        if (m.height > box.y && m.height > 0) factor = std::min(factor, box.y / m.height);
        if (factor >= 1) break;
        size *= factor * (pass == 0 ? 1.0f : 0.98f);
    }
    return std::max(size, 0.0f);
}

float FitWrappedFontSize(std::string_view utf8, float fontSize, bool bold, Vector2 box) {
    if (utf8.empty() || fontSize <= 0 || box.x <= 0) return std::max(fontSize, 0.0f);
    float size = fontSize;
    for (int pass = 0; pass < 8; ++pass) {
        const TextMetrics m = MeasureLabel(utf8, size, bold);
        // Breaking between words leaves lines shorter than the box: a tenth more width is
        // allowed for the ragged ends.
        const float lines = std::max(1.0f, std::ceil(m.width * 1.1f / box.x));
        const float height = lines * m.height;
        if (height <= box.y || m.height <= 0) break;
        // Smaller type lowers each line and also needs fewer lines, so height falls roughly with
        // the square of the size, hence the root. For text of 500 x 40 at size 40 in a 200 x 50
        // box: ceil(550 / 200) = 3 lines, height 120, factor sqrt(50 / 120) * 0.98 = 0.63, new
        // size about 25. The 0.5 limits what a single pass can take away.
        size *= std::max(0.5f, std::sqrt(box.y / height)) * 0.98f;
    }
    return std::max(size, 0.0f);
}

// ---------------------------------------------------------------- the walk

namespace {

// The cast needs TextAlign to number its values as TextAnchor does, 0 to 8 row by row from the
// upper left.
TextAlign AlignOf(TextAnchor a) {
    return static_cast<TextAlign>(static_cast<int>(a));
}

Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

class Walk {
  public:
    Walk(const ScreenGeometry& screen, DrawList* list, ScreenHits* hits)
        : screen_(screen), list_(list), hits_(hits) {
        full_ = {{0, 0}, screen.size};
    }

    void Frame(UIFrame& frame) {
        scale_ = frame.ScaleFor(screen_.size);
        minFont_ = frame.minFontPixels;
        SceneObject& root = frame.Owner();
        const ScreenRect rect = RectOf(root, full_);
        DrawOwn(root, rect, 1, true);
        SceneObject* panels = frame.PanelLayer();
        SceneObject* windows = frame.WindowLayer();
        for (auto* child : root.GetTransform().Children()) {
            SceneObject& o = child->Owner();
            if (&o != panels && &o != windows) Object(o, rect, 1, true);
        }
        if (panels) Object(*panels, rect, 1, true);
        // The window layer is walked by hand rather than through Object, so that the current
        // window comes last whatever its place among the children.
        if (windows && windows->ActiveInHierarchy()) {
            const ScreenRect layer = RectOf(*windows, rect);
            DrawOwn(*windows, layer, 1, true);
            UIWindow* current = frame.CurrentWindow();
            for (auto* child : windows->GetTransform().Children())
                if (&child->Owner() != (current ? &current->Owner() : nullptr))
                    Object(child->Owner(), layer, 1, true);
            if (current) Object(current->Owner(), layer, 1, true);
        }
    }

  private:
    ScreenRect RectOf(const SceneObject& o, const ScreenRect& parent) const {
        const UIRect* r = o.GetComponent<UIRect>();
        return r && r->Enabled() ? r->Place(parent, screen_.safeArea, scale_, landscape_) : parent;
    }

    void Object(SceneObject& o, const ScreenRect& parent, float alpha, bool interactive) {
        if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
        const ScreenRect rect = RectOf(o, parent);
        if (UIWindow* w = o.GetComponent<UIWindow>()) {
            alpha *= w->Alpha();
            // A window that no longer counts as open may still be drawn, but neither its buttons
            // nor its modal block take touches.
            interactive = interactive && w->IsOpen();
            if (w->backdrop.a > 0) Add(RoundRect(full_, Faded(w->backdrop, alpha), 0));
            // Pushed before the window's own content, so its buttons, added later, win in At, and
            // the block catches touches elsewhere, even over buttons of panels beneath.
            if (hits_ && interactive && w->modal) hits_->entries.push_back({full_, nullptr});
        }
        DrawOwn(o, rect, alpha, interactive);
        for (auto* child : o.GetTransform().Children())
            Object(child->Owner(), rect, alpha, interactive);
    }

    void DrawOwn(SceneObject& o, const ScreenRect& rect, float alpha, bool interactive) {
        if (const UIBox* box = o.GetComponent<UIBox>(); box && box->Enabled()) {
            DrawItem item = RoundRect(rect, Faded(box->color, alpha), box->radius * scale_);
            if (box->outline.a > 0 && box->outlineWidth > 0) {
                item.stroke = Faded(box->outline, alpha);
                item.lineWidth = box->outlineWidth * scale_;
            }
            Add(std::move(item));
        }
        // Remembered so that the dots are drawn after the label and lie over it.
        const Button* busy = nullptr;
        if (Button* b = o.GetComponent<Button>(); b && b->Enabled()) {
            // A held button sinks a little under the finger.
            const ScreenRect shown = b->Held() ? Shrunk(rect, 0.96f) : rect;
            DrawItem item = RoundRect(shown, Faded(b->CurrentColor(), alpha), b->radius * scale_);
            if (b->selected && b->selectedOutline.a > 0) {
                item.stroke = Faded(b->selectedOutline, alpha);
                item.lineWidth = b->selectedWidth * scale_;
            }
            Add(std::move(item));
            // Records the full rectangle, not the shrunken one: otherwise a finger near the edge
            // would fall off the button as soon as it was held. A button that is not interactable
            // leaves no entry, so a touch there reaches whatever was recorded before it.
            if (hits_ && interactive && b->interactable) hits_->entries.push_back({rect, b});
            if (b->Busy()) busy = b;
        }
        if (const Text* t = o.GetComponent<Text>(); t && t->Enabled() && !t->GetText().empty()) {
            DrawItem item;
            item.shape = DrawShape::Text;
            item.center = rect.Center();
            item.size = rect.Size();
            item.text = t->GetText();
            item.bold = t->bold;
            const float wanted = static_cast<float>(t->fontSize) * scale_;
            item.fontSize = t->wrap ? FitWrappedFontSize(item.text, wanted, t->bold, item.size)
                                    : FitFontSize(item.text, wanted, t->bold, item.size);
            // The floor wins over the fit, so a label may spill out of its box: with a minimum of
            // 14, a label wanting 30 that fits at 9 is drawn at 14, while one wanting 10 has its
            // floor at 10.
            item.fontSize = std::max(item.fontSize, std::min(minFont_, wanted));
            item.align = AlignOf(t->alignment);
            item.fill = Faded(t->color, alpha);
            Add(std::move(item));
        }
        if (busy) BusyDots(rect, alpha);
    }

    static ScreenRect Shrunk(const ScreenRect& r, float factor) {
        const Vector2 c = r.Center(), half = r.Size() * (0.5f * factor);
        return {c - half, c + half};
    }

    // Three dots along the bottom of a busy button, the brightest one moving across them.
    void BusyDots(const ScreenRect& rect, float alpha) {
        const float d = std::max(4.0f, std::min(rect.Height() * 0.12f, rect.Width() * 0.06f));
        // Real time keeps the dots moving while the game is stopped. Each is lit for a quarter
        // second: at 0.6 s, 0.6 / 0.25 gives 2, the third dot.
        const int lit = static_cast<int>(Time::RealtimeSinceStartup() / 0.25) % 3;
        for (int i = 0; i < 3; ++i) {
            DrawItem dot;
            dot.shape = DrawShape::Ellipse;
            dot.center = {rect.Center().x + (static_cast<float>(i) - 1) * d * 1.8f,
                          rect.min.y + d * 1.2f};
            dot.size = {d, d};
            dot.fill = Faded({1, 1, 1, i == lit ? 1.0f : 0.45f}, alpha);
            Add(std::move(dot));
        }
    }

    DrawItem RoundRect(const ScreenRect& r, Color fill, float radius) const {
        DrawItem item;
        item.shape = DrawShape::RoundRect;
        item.center = r.Center();
        item.size = r.Size();
        // A radius above half the shorter side would make corners overlap: a 200 x 40 box with
        // radius 30 gets 20.
        item.radius = std::min(radius, std::min(r.Width(), r.Height()) * 0.5f);
        item.fill = fill;
        return item;
    }

    void Add(DrawItem item) {
        if (!list_) return;
        item.space = DrawSpace::Screen;
        item.layer = kScreenLayer;
        item.order = order_++;
        list_->Add(std::move(item));
    }

    const ScreenGeometry& screen_;
    DrawList* list_;
    ScreenHits* hits_;
    ScreenRect full_;
    // Reads screen_, so it has to be declared after it: members are initialised in declaration
    // order.
    bool landscape_ = UIFrame::IsLandscape(screen_.size);
    float scale_ = 1;
    float minFont_ = 0;
    // Not reset by Frame, so the numbers go on rising from one UIFrame to the next and later ones
    // lie on top.
    std::int32_t order_ = 0;
};

}  // namespace

void AddScreenItems(DrawList& list) {
    AddScreenItems(list, ScreenGeometry::ForSize(list.screenSize));
}

void AddScreenItems(DrawList& list, const ScreenGeometry& screen) {
    Walk walk(screen, &list, nullptr);
    for (UIFrame* f : UIFrame::ActiveFrames()) walk.Frame(*f);
}

ScreenHits CollectScreenHits(const ScreenGeometry& screen) {
    ScreenHits hits;
    Walk walk(screen, nullptr, &hits);
    for (UIFrame* f : UIFrame::ActiveFrames()) walk.Frame(*f);
    return hits;
}

ScreenHit ScreenHits::At(Vector2 point) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->rect.Contains(point)) return {true, it->button};
    return {};
}

std::optional<ScreenRect> LayoutRectOf(const SceneObject& object, const ScreenGeometry& screen) {
    std::vector<const SceneObject*> chain;
    const UIFrame* frame = nullptr;
    // Climbs to the nearest object with a UIFrame, then places rectangles back down from it.
    // Whether objects are active is not asked, so hidden ones get a rectangle too. The placing
    // loop has to follow the same rule as Walk::RectOf, or the result would differ from what is
    // drawn.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        chain.push_back(&t->Owner());
        if ((frame = t->Owner().GetComponent<UIFrame>())) break;
    }
    if (!frame) return std::nullopt;
    const float scale = frame->ScaleFor(screen.size);
    const bool landscape = UIFrame::IsLandscape(screen.size);
    ScreenRect rect{{0, 0}, screen.size};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const UIRect* r = (*it)->GetComponent<UIRect>(); r && r->Enabled())
            rect = r->Place(rect, screen.safeArea, scale, landscape);
    return rect;
}

}  // namespace engine
