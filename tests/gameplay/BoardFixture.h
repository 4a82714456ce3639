#pragma once
// A run that plays the test harbour (content/Scenes/TestHarbour) through the real engine: the
// scene from content, touches scripted on the headless platform at the screen points where the
// camera shows the boats, and stepped frames.
//
// The harbour is seen from above with world +Z to the right of the screen and world -X at the
// top. The board is not turned, so a swipe to the right sends a Horizontal boat along +Z and a
// swipe up sends a Vertical boat along -X.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/HeadlessTouches.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "framework/RandNumber.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"
#include "tests/support/game/StandIns.h"

namespace boardtest {

class BoardTest : public testing::Test {
  protected:
    BoardTest() {
        RandNumber::rand().seed(1234);
        run.Platform().SetKeepAudio(false);
    }

    // Loads the scene and runs the frame that builds it and the one that starts it.
    void Load(const std::string& scene = "TestHarbour") {
        engine::SceneManager::LoadScene(scene);
        run.Step(2);
        ASSERT_FALSE(LevelManager::IsNull()) << scene << " has no board";
    }

    LevelManager& Board() { return *LevelManager::Instance(); }

    BoatMovement& Boat(const std::string& name) {
        engine::SceneObject* o = engine::SceneObject::Find(name);
        if (!o || !o->GetComponent<BoatMovement>())
            throw std::runtime_error("no boat named " + name);
        return *o->GetComponent<BoatMovement>();
    }

    engine::Vector3 Position(const std::string& name) {
        return engine::SceneObject::Find(name)->GetTransform().Position();
    }

    engine::Vector2 ScreenOf(engine::Vector3 world) {
        engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // A press at `world`, a drag by `viewport` (fractions of the screen's width and height)
    // over `frames` frames, and the release, as headless touches; the release's frame has run
    // when this returns.
    void Swipe(engine::Vector3 world, engine::Vector2 viewport, int frames = 3) {
        const engine::Vector3 from = engine::Camera::Main()->WorldToViewportPoint(world);
        const int frame = engine::HeadlessTouches::NextFrame();
        engine::HeadlessTouches::SwipeViewport(frame, {from.x, from.y},
                                               {from.x + viewport.x, from.y + viewport.y}, frames);
        run.Step(frames + 1);
    }
    void SwipeBoat(const std::string& boat, engine::Vector2 viewport) {
        Swipe(Position(boat), viewport);
    }
    static constexpr engine::Vector2 kRight{0.2f, 0.0f};
    static constexpr engine::Vector2 kLeft{-0.2f, 0.0f};
    static constexpr engine::Vector2 kUp{0.0f, 0.2f};
    static constexpr engine::Vector2 kDown{0.0f, -0.2f};

    // Steps until `done`; false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        return engine::Engine::StepUntil(done, maxFrames);
    }

  public:
    // Whether `o` is a pooled copy of the effect whose prefab object is `name` ("Coin_03"; the
    // pool's container is "Coin_pool").
    static bool IsCopyOf(const engine::SceneObject& o, const std::string& name) {
        const std::string& n = o.Name();
        if (n.size() <= name.size() + 1 || n.compare(0, name.size() + 1, name + "_") != 0)
            return false;
        for (std::size_t i = name.size() + 1; i < n.size(); ++i)
            if (n[i] < '0' || n[i] > '9') return false;
        return true;
    }

  protected:
    // Pooled copies of an effect (by its prefab's object name) that are out now.
    int ActiveEffects(const std::string& name) {
        int n = 0;
        for (auto* o : engine::SceneObject::AllObjects())
            if (IsCopyOf(*o, name) && o->ActiveInHierarchy() && !o->IsDestroying()) ++n;
        return n;
    }
    int ActiveEmojis() {
        return ActiveEffects("EmojiAngry") + ActiveEffects("EmojiCry") +
               ActiveEffects("EmojiShock") + ActiveEffects("EmojiSweat");
    }

    engine::HeadlessRun run;
    support::StandIns standIns;
    std::shared_ptr<sdk::AdMediationStandIn> ads = standIns.ads;
};

}  // namespace boardtest
