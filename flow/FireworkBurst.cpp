/*
 * Throws timed bursts of pooled sparks and moves each spark until it burns out. The burst counts
 * down in its update, copies sparks from a hidden template through the pool, launches them and
 * keeps references to them in a list. Each spark then advances itself and writes its position,
 * size and opacity into its rectangle and box. The burst's next update finds the finished ones and
 * hands them back, so a spark never returns itself.
 */
#include "flow/FireworkBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/Time.h"
#include "engine/ui/UIBox.h"
#include "engine/ui/UIRect.h"
#include "framework/RandNumber.h"
#include "framework/SmartPool.h"

HARBOUR_COMPONENT(FireworkBurst) {
    r.Field("delay", &FireworkBurst::delay);
    r.Field("interval", &FireworkBurst::interval);
    r.Field("sparks", &FireworkBurst::sparks);
    r.Field("speed", &FireworkBurst::speed);
    r.Field("life", &FireworkBurst::life);
    r.Field("size", &FireworkBurst::size);
    r.Field("colors", &FireworkBurst::colors);
    r.Operation("Burst", &FireworkBurst::Burst);
}

HARBOUR_COMPONENT(FireworkSpark) {
    r.Field("gravity", &FireworkSpark::gravity);
    r.Field("drag", &FireworkSpark::drag);
}

// ---------------------------------------------------------------- the burst

void FireworkBurst::OnEnable() {
    // Each switch-on starts the schedule afresh, so a burst with interval 0 fires again when its
    // screen is shown again.
    untilNext_ = delay;
    bursts_ = 0;
}

void FireworkBurst::OnDisable() {
    SmartPool* pool = SmartPool::Find();
    for (auto& ref : out_)
        if (engine::SceneObject* spark = ref.Get(); spark && spark->ActiveSelf()) {
            // Without a pool in the scene the sparks are only switched off, so none stays visible.
            if (pool)
                pool->Despawn(*spark);
            else
                spark->SetActive(false);
        }
    out_.clear();
}

void FireworkBurst::OnUpdate() {
    const float dt = engine::Time::DeltaTime();
    // Sparks that have burnt out go back to the pool.
    SmartPool* pool = SmartPool::Find();
    // References to sparks that are gone or already inactive are just dropped. An active object
    // without a FireworkSpark can never report that it is done, so it is taken back at the next
    // update.
    std::erase_if(out_, [&](engine::Ref<engine::SceneObject>& ref) {
        engine::SceneObject* spark = ref.Get();
        if (!spark || !spark->ActiveSelf()) return true;
        const FireworkSpark* s = spark->GetComponent<FireworkSpark>();
        if (s && !s->Done()) return false;
        if (pool)
            pool->Despawn(*spark);
        else
            spark->SetActive(false);
        return true;
    });
    if (bursts_ > 0 && interval <= 0) return;
    untilNext_ -= dt;
    if (untilNext_ > 0) return;
    Burst();
    // Adding the interval instead of assigning it keeps the overshoot: at -0.02 with an interval
    // of 1.5 the next burst is 1.48 away, so the rhythm doesn't drift with the frame rate.
    untilNext_ += interval > 0 ? interval : 0;
}

engine::SceneObject* FireworkBurst::Template() {
    if (engine::SceneObject* t = template_.Get()) return t;
    auto prefab = engine::Assets::Load<engine::Prefab>(kSparkPrefab);
    if (!prefab) {
        engine::Logger::Error(std::string("FireworkBurst: no spark (") + kSparkPrefab + ")");
        return nullptr;
    }
    // Inactive, so the template runs no hooks and draws nothing; below the burst, so it goes with
    // its screen.
    engine::SceneObject& holder = engine::SceneObject::Create("SparkTemplate");
    holder.SetActive(false);
    holder.GetTransform().SetParent(&GetTransform(), false);
    holder_ = &holder;
    engine::SceneObject& made = prefab->Instantiate(&holder.GetTransform());
    if (!made.GetComponent<FireworkSpark>()) {
        engine::Logger::Error(std::string("FireworkBurst: ") + kSparkPrefab +
                              " has no FireworkSpark on its root");
        return nullptr;
    }
    template_ = &made;
    return &made;
}

void FireworkBurst::Burst() {
    engine::SceneObject* pattern = Template();
    if (!pattern || sparks <= 0) return;
    ++bursts_;
    SmartPool& pool = *SmartPool::Instance();
    pool.Init(pattern, sparks);
    // One colour is picked for the whole burst; an empty list means white.
    const engine::Color base = colors.empty() ? engine::Color{1, 1, 1, 1}
                                              : colors[static_cast<std::size_t>(RandNumber::Random(
                                                    0, static_cast<int>(colors.size())))];
    // With 32 sparks the step is 11.25 degrees and the random shift at most 9, so neighbours never
    // swap places.
    for (int i = 0; i < sparks; ++i) {
        engine::SceneObject& spark =
            pool.Spawn(*pattern, engine::Vector3::Zero(), engine::Quaternion::Identity());
        spark.GetTransform().SetParent(&GetTransform(), false);
        // Evenly round the circle, each a little off, at speeds from half to full.
        const float angle = (static_cast<float>(i) + RandNumber::Random(0.0f, 0.8f)) * 2 *
                            engine::kPi / static_cast<float>(sparks);
        const float v = speed * RandNumber::Random(0.5f, 1.0f);
        const bool white = i % 5 == 0;  // a few white-hot ones among the colour
        if (auto* s = spark.GetComponent<FireworkSpark>())
            s->Launch({std::cos(angle) * v, std::sin(angle) * v},
                      life * RandNumber::Random(0.75f, 1.0f), size,
                      white ? engine::Color{1, 1, 0.95f, 1} : base);
        // Remembered so that OnUpdate and OnDisable can find the spark again.
        out_.emplace_back(spark);
    }
}

int FireworkBurst::SparksOut() const {
    int n = 0;
    for (const auto& ref : out_)
        if (const engine::SceneObject* s = ref.Get(); s && s->ActiveSelf()) ++n;
    return n;
}

// ---------------------------------------------------------------- a spark

void FireworkSpark::Launch(engine::Vector2 v, float seconds, float diameter, engine::Color c) {
    // A pooled spark still carries its last flight, so age and offset restart here, and Apply
    // places it before its first update. Gravity and drag are left as the spark has them.
    velocity = v;
    life = seconds;
    size = diameter;
    color = c;
    offset_ = {};
    age_ = 0;
    Apply();
}

void FireworkSpark::OnUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0 || Done()) return;
    age_ += dt;
    offset_ = offset_ + velocity * dt;
    // The factor stops at 0: with drag 1.6 a frame longer than 0.625 s would otherwise turn the
    // spark round.
    velocity = velocity * std::max(0.0f, 1 - drag * dt);
    velocity.y -= gravity * dt;
    Apply();
}

void FireworkSpark::Apply() {
    // A spark with no lifetime counts as burnt out, which also avoids dividing by zero.
    const float t = life > 0 ? std::clamp(age_ / life, 0.0f, 1.0f) : 1;
    // The diameter shrinks to 40 percent: a size of 22 gives a half of 11 at launch and 4.4 at the
    // end.
    const float half = size * (1 - 0.6f * t) * 0.5f;
    if (auto* rect = GetComponent<engine::UIRect>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->offsetMin = offset_ - engine::Vector2{half, half};
        rect->offsetMax = offset_ + engine::Vector2{half, half};
    }
    if (auto* box = GetComponent<engine::UIBox>()) {
        box->color = color;
        // The fade starts slowly and ends fast: halfway through its life a spark still has 75
        // percent of its opacity.
        box->color.a = color.a * (1 - t * t);
        box->radius = half;
    }
}
