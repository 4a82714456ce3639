#pragma once
// FireworkBurst: fireworks on a screen. While its object is active it bursts: `delay` seconds
// after it is switched on, then every `interval` seconds, it throws `sparks` sparks out of its
// rectangle's centre in every direction. Each spark (FireworkSpark) flies on game time, slows
// and falls, shrinks and fades over `life` seconds and then goes back to the scene's pool
// (SmartPool): the sparks of a burst are the pooled copies of one template, so the bursts after
// the first make no new objects. Switched off, it takes its sparks back at once.
//
// Sparks are screen elements below the burst's object (a rectangle and a round box), so they are
// drawn where the burst sits in its screen's order: a burst placed before a screen's bars is
// drawn beneath them.
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class FireworkBurst : public engine::Component {
  public:
    static constexpr const char* kSparkPrefab = "Prefabs/Screens/FireworkSpark";

    float delay = 0;        // seconds from being switched on to the first burst
    float interval = 1.5f;  // seconds between bursts; 0: one burst only
    int sparks = 32;
    float speed = 500;  // reference pixels a second, at the start
    float life = 1.1f;  // seconds a spark lasts
    float size = 22;    // a spark's diameter at the start, reference pixels
    std::vector<engine::Color> colors = {{1, 0.85f, 0.2f, 1}};

    // Bursts now.
    void Burst();
    // Its sparks in flight.
    int SparksOut() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

  private:
    engine::SceneObject* Template();

    engine::Ref<engine::SceneObject> holder_;  // inactive: holds the template
    engine::Ref<engine::SceneObject> template_;
    std::vector<engine::Ref<engine::SceneObject>> out_;
    double untilNext_ = 0;
    int bursts_ = 0;
};

// One spark of a burst: it moves its rectangle's offsets about its anchor and fades its box.
class FireworkSpark : public engine::Component {
  public:
    engine::Vector2 velocity;  // reference pixels a second
    float gravity = 700;       // reference pixels a second, each second
    float drag = 1.6f;         // share of its speed lost each second
    float life = 1;
    float size = 20;
    engine::Color color;

    void Launch(engine::Vector2 velocity, float life, float size, engine::Color color);
    bool Done() const { return age_ >= life; }
    engine::Vector2 Offset() const { return offset_; }

    void OnUpdate() override;

  private:
    void Apply();
    engine::Vector2 offset_;
    float age_ = 0;
};
