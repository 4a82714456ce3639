#pragma once
// Renderer: the base of the components that draw. Each live renderer puts its items into the
// frame's draw list when BuildDrawList (RendererDrawList.h) walks them: renderers that are
// enabled, on objects active in the hierarchy and not being destroyed, sorted by (layer, order)
// with ties in the order they were created, so a frame's list is the same on every run.
//
// World renderers size their shapes in their object's space: the ground plane (x, z) of the
// object, placed by its world position, turned by its yaw and stretched by its world scale (x, z).
// The engine never draws: a front-end turns the list into pixels (render/).
//
// A renderer keeps the items it emitted. A frame takes them again as they are while nothing they
// were made from has changed: its transform's change mark (Transform.h) is the one it emitted at,
// and SameInputs says that its settings and whatever else it reads are as they were. Otherwise it
// emits afresh. The placement on the ground is kept as well, and its heading (an atan2 and a
// square root) is worked out again only when the transform's rotation or scale changes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawList.h"

namespace engine {

class Transform;

// What a renderer may read about the frame it draws into.
struct DrawContext {
    DrawView view;       // ground plane -> screen pixels
    Vector2 screenSize;  // pixels
};

// Hands out the next item of the list being filled. Items are reused from frame to frame, so a
// renderer that fills points or text into the item it gets allocates nothing once warm.
class DrawSink {
  public:
    explicit DrawSink(std::vector<DrawItem>& items) : items_(items) {}
    // A fresh item (every field at its default, points and text empty).
    DrawItem& Next();
    std::size_t Count() const { return used_; }
    // Drops the items past the ones handed out.
    void Finish();

  private:
    std::vector<DrawItem>& items_;
    std::size_t used_ = 0;
};

// An object's placement on the ground plane, as world renderers use it.
struct GroundPlacement {
    Vector2 position;        // world (x, z)
    float rotation = 0;      // degrees counter-clockwise seen from above (minus the yaw)
    Vector2 scale = {1, 1};  // world scale along the object's x and z
    float cos = 1, sin = 0;  // of `rotation`

    static GroundPlacement Of(const Transform& transform);
    // A point of the object's ground plane (x, z) in world (x, z).
    Vector2 Apply(Vector2 local) const {
        Vector2 s{local.x * scale.x, local.y * scale.y};
        return {position.x + s.x * cos - s.y * sin, position.y + s.x * sin + s.y * cos};
    }
    // A length of the object's space in world units (the mean of the two scales).
    float Length(float local) const;
};

class Renderer;

// A renderer in the drawing order, with the keys it was sorted by.
struct RendererKeys {
    Renderer* renderer = nullptr;
    std::int32_t layer = 0;
    std::int32_t order = 0;
};

class Renderer : public Component {
  public:
    ~Renderer() override;

    std::int32_t layer = 0;  // drawn from low to high
    std::int32_t order = 0;  // within a layer, low to high

    // Appends this renderer's items for the frame.
    virtual void Emit(const DrawContext& context, DrawSink& sink) const = 0;

    // This frame's items: the ones kept from the last call when nothing they were made from has
    // changed, else emitted afresh (see the top of this file).
    const std::vector<DrawItem>& Items(const DrawContext& context);

    // Every live renderer of the run, in creation order.
    static const std::vector<Renderer*>& All();
    // Every live renderer of the run by (layer, order), creation order within equal keys. Sorted
    // again only after a renderer was made or destroyed, or after NoteKeysChanged: a walk that
    // meets a renderer whose keys differ from the ones listed calls it and asks again.
    static const std::vector<RendererKeys>& DrawingOrder();
    static void NoteKeysChanged();

    static void Describe(RecordBuilder<Renderer>& r);

  protected:
    Renderer();

    // Whether everything Emit reads apart from the transform (its settings, another component,
    // the context) is as it was at the last call, remembering it as it is now. The base cannot
    // tell, so a renderer that does not say emits every frame.
    virtual bool SameInputs(const DrawContext& context) { return false; }
    // The object's placement on the ground (GroundPlacement::Of), its heading kept until the
    // transform turns.
    const GroundPlacement& Placement() const;

    // The bits in which two settings differ (none: the same), for SameInputs to compare its
    // settings with the ones it kept without a branch a setting.
    static std::uint32_t Diff(float a, float b) {
        return std::bit_cast<std::uint32_t>(a) ^ std::bit_cast<std::uint32_t>(b);
    }
    static std::uint32_t Diff(std::int32_t a, std::int32_t b) {
        return static_cast<std::uint32_t>(a ^ b);
    }
    static std::uint32_t Diff(bool a, bool b) { return a != b; }
    static std::uint32_t Diff(Vector2 a, Vector2 b) { return Diff(a.x, b.x) | Diff(a.y, b.y); }
    static std::uint32_t Diff(Color a, Color b) {
        return Diff(a.r, b.r) | Diff(a.g, b.g) | Diff(a.b, b.b) | Diff(a.a, b.a);
    }
    // Compares `now` with `kept` bit for bit and keeps `now`: true when they were the same.
    template <class T>
    static bool Keep(std::vector<T>& kept, const std::vector<T>& now) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (kept.size() == now.size() &&
            (now.empty() || std::memcmp(kept.data(), now.data(), now.size() * sizeof(T)) == 0))
            return true;
        kept = now;
        return false;
    }

  private:
    const Transform* transform_ = nullptr;  // the object's, found at the first frame
    std::vector<DrawItem> items_;
    std::uint64_t itemsMark_ = 0;  // the transform's change mark when items_ were emitted
    std::uint64_t lookedAt_ = 0;   // Transform::LastMark when that mark was last compared
    mutable GroundPlacement placement_;
    mutable std::uint64_t placementMark_ = 0;  // change mark of placement_
    mutable std::uint64_t headingMark_ = 0;    // turn mark of its heading and scale
};

}  // namespace engine
