#pragma once
// BoatPressFeedback: what a press on a boat shows while the finger is still down. The board
// (LevelManager on the same object) says which resting boat the held touch began on and where a
// release now would send it; this draws, from the next picture on:
//   - a glow under the boat and an outline round it (the boat's collision volume, padded), so a
//     press shows at once, before the finger lifts;
//   - once the drag is long enough to count as a swipe, an arrow off the boat's end in the
//     direction the release will send it, so the player sees which way it will sail.
// Nothing is drawn while no touch is held on a resting boat. The board adds one with these
// defaults when its object has none; a level may bring its own with other colours.
#include "engine/Color.h"
#include "engine/Renderer.h"

class LevelManager;

class BoatPressFeedback : public engine::Renderer {
  public:
    engine::Color glowColor = {1.0f, 1.0f, 0.92f, 0.4f};
    engine::Color outlineColor = {1.0f, 1.0f, 1.0f, 0.95f};
    float outlineWidth = 0.09f;  // world units
    float padding = 0.14f;       // world units between the boat's volume and its outline
    engine::Color arrowColor = {1.0f, 0.95f, 0.55f, 0.95f};
    engine::Color arrowEdge = {0.12f, 0.12f, 0.14f, 0.9f};
    float arrowLength = 1.2f;  // world units, from just off the boat's end to the tip
    // The outline and arrow are drawn at (layer, order), above the hulls; the glow at
    // (layer, glowOrder), under them. The defaults suit the boats' layer 3 (shadow 0, hull 1-3).
    std::int32_t glowOrder = -1;

    BoatPressFeedback();
    void Emit(const engine::DrawContext& context, engine::DrawSink& sink) const override;

  private:
    LevelManager* Board() const;
};
