#pragma once
// SwipeHint: the arrow that shows which boat to swipe and which way. Shown on a boat with a world
// direction, it slides over the boat along that direction again and again, fading in and out,
// on game time; its renderers' fill and outline opacity follow the fade. It follows the boat
// while shown and hides itself when the boat is gone. It has no collider: a touch on it reaches
// the boat beneath.
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class BoatMovement;
namespace engine {
class ShapeRenderer;
}

class SwipeHint : public engine::Component {
  public:
    float travel = 1.6f;  // world units the arrow slides in one pass
    float period = 1.1f;  // seconds of one pass
    float height = 1.5f;  // above the boat, so it is drawn over it from the camera's side

    void Show(BoatMovement& boat, engine::Vector3 direction);
    void Hide();
    bool Showing() const;
    const BoatMovement* Boat() const;
    engine::Vector3 Direction() const { return direction_; }

    void OnUpdate() override;

  private:
    void Place();

    engine::Ref<BoatMovement> boat_;
    engine::Vector3 direction_;
    double elapsed_ = 0;
    struct Shape {
        engine::Ref<engine::ShapeRenderer> renderer;
        engine::Color fill, outline;
    };
    std::vector<Shape> shapes_;
};
