#pragma once
// The shape renderers: filled and outlined shapes in world space, sized in their object's space
// (see Renderer.h). Every shape has its own frame inside the object: `offset` (x, z) moves it and
// `rotation` (degrees, counter-clockwise seen from above) turns it, before the object's own
// placement applies. Colours, sizes and points are registered fields, so they are content.
//
//   PolygonRenderer    a closed outline of points (at least three)
//   RoundRectRenderer  a rectangle of `size` with corners rounded by `cornerRadius`
//   EllipseRenderer    an ellipse whose diameters are `size`
//   LineStripRenderer  an open strip through points, `width` wide (course lines)
#include <vector>

#include "engine/Color.h"
#include "engine/Renderer.h"

namespace engine {

class ShapeRenderer : public Renderer {
  public:
    Color fillColor = {1, 1, 1, 1};     // alpha 0: no fill
    Color outlineColor = {0, 0, 0, 0};  // alpha 0: no outline
    float outlineWidth = 0;             // object-space units
    Vector2 offset;                     // the shape's centre in the object's (x, z)
    float rotation = 0;                 // degrees, counter-clockwise seen from above

    static void Describe(RecordBuilder<ShapeRenderer>& r);

  protected:
    // The shape's own frame (offset, rotation) inside the object, composed with the object's.
    GroundPlacement Frame() const;
    // An item with this renderer's keys, colours and outline, placed in world space.
    DrawItem& Start(DrawSink& sink, const GroundPlacement& at, DrawShape shape) const;
    // The settings above and the keys, as SameInputs compares them.
    bool SameShape();

  private:
    struct Settings {
        std::int32_t layer = 0, order = 0;
        Color fill, outline;
        float outlineWidth = 0;
        Vector2 offset;
        float rotation = 0;
    };
    Settings kept_;
    // The shape's rotation's cosine and sine, for the rotation they were taken of.
    mutable float turnOf_ = 0, turnCos_ = 1, turnSin_ = 0;
};

class PolygonRenderer : public ShapeRenderer {
  public:
    std::vector<Vector2> points;  // the shape's (x, z), counter-clockwise or not

    void Emit(const DrawContext& context, DrawSink& sink) const override;
    static void Describe(RecordBuilder<PolygonRenderer>& r);

  protected:
    bool SameInputs(const DrawContext& context) override;

  private:
    std::vector<Vector2> keptPoints_;
};

class RoundRectRenderer : public ShapeRenderer {
  public:
    Vector2 size = {1, 1};
    float cornerRadius = 0;  // clamped to half the shorter side when drawn

    void Emit(const DrawContext& context, DrawSink& sink) const override;
    static void Describe(RecordBuilder<RoundRectRenderer>& r);

  protected:
    bool SameInputs(const DrawContext& context) override;

  private:
    Vector2 keptSize_;
    float keptCornerRadius_ = 0;
};

class EllipseRenderer : public ShapeRenderer {
  public:
    Vector2 size = {1, 1};  // the two diameters

    void Emit(const DrawContext& context, DrawSink& sink) const override;
    static void Describe(RecordBuilder<EllipseRenderer>& r);

  protected:
    bool SameInputs(const DrawContext& context) override;

  private:
    Vector2 keptSize_;
};

class LineStripRenderer : public Renderer {
  public:
    std::vector<Vector2> points;  // (x, z) in the object's space, or the world's with worldSpace
    Color color = {1, 1, 1, 1};
    float width = 0.1f;  // object-space units (world units with worldSpace)
    bool worldSpace = false;

    void Emit(const DrawContext& context, DrawSink& sink) const override;
    static void Describe(RecordBuilder<LineStripRenderer>& r);

  protected:
    bool SameInputs(const DrawContext& context) override;

  private:
    struct Settings {
        std::int32_t layer = 0, order = 0;
        Color color;
        float width = 0;
        bool worldSpace = false;
    };
    Settings kept_;
    std::vector<Vector2> keptPoints_;
};

}  // namespace engine
