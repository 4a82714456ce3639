#pragma once
// Renderer: the base of the components that draw. Each live renderer puts its items into the
// frame's draw list when BuildDrawList (RendererDrawList.h) walks them: renderers that are
// enabled, on objects active in the hierarchy and not being destroyed, in the order they were
// created, so a frame's list is the same on every run. The list is then sorted by (layer, order),
// ties kept in that walk's order.
//
// World renderers size their shapes in their object's space: the ground plane (x, z) of the
// object, placed by its world position, turned by its yaw and stretched by its world scale (x, z).
// The engine never draws: a front-end turns the list into pixels (render/).
#include <cstdint>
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

class Renderer : public Component {
  public:
    ~Renderer() override;

    std::int32_t layer = 0;  // drawn from low to high
    std::int32_t order = 0;  // within a layer, low to high

    // Appends this renderer's items for the frame.
    virtual void Emit(const DrawContext& context, DrawSink& sink) const = 0;

    // Every live renderer of the run, in creation order.
    static const std::vector<Renderer*>& All();

    static void Describe(RecordBuilder<Renderer>& r);

  protected:
    Renderer();
};

}  // namespace engine
