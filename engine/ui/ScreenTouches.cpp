/*
 * Splits the touches between the UI and the game. Claim matches each touch by finger id against
 * the claims kept from earlier calls, tests new ones against the layout's hit list, and rebuilds
 * gameTouches and gamePointer, which the accessors hand out until the next call. Buttons get their
 * held state on the way, and presses are collected and run last.
 */
#include "engine/ui/ScreenTouches.h"

#include <algorithm>
#include <optional>

#include "engine/CallHook.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/UIFrame.h"

namespace engine {

namespace {

struct Claimed {
    int fingerId = 0;
    Ref<Button> button;  // unset: the touch began on an open modal window, off its buttons
};

struct State {
    std::vector<Claimed> claims;
    std::vector<Touch> gameTouches;
    Vector2 gamePointer;
    // Where the claimed touches left the platform's pointer: the game's pointer does not follow
    // it there, only on when something unclaimed moves it.
    std::optional<Vector2> claimedPointer;
};

State& St() {
    return RunState<State>();
}

}  // namespace

const std::vector<Touch>& ScreenTouches::GameTouches() {
    return St().gameTouches;
}

Vector2 ScreenTouches::GamePointer() {
    return St().gamePointer;
}

int ScreenTouches::ClaimedCount() {
    return static_cast<int>(St().claims.size());
}

void ScreenTouches::Claim(const std::vector<Touch>& touches, Vector2 pointer) {
    State& s = St();
    s.gameTouches.clear();
    const bool begins = std::any_of(touches.begin(), touches.end(),
                                    [](const Touch& t) { return t.phase == TouchPhase::Began; });
    // With nothing held and nothing that could be claimed, the layout walk is skipped and all
    // touches go to the game.
    if (s.claims.empty() && (!begins || UIFrame::ActiveFrames().empty())) {
        s.gameTouches = touches;
        if (!touches.empty() || !s.claimedPointer || !(pointer == *s.claimedPointer)) {
            s.gamePointer = pointer;
            s.claimedPointer.reset();
        }
        return;
    }
    const ScreenHits hits = CollectScreenHits(ScreenGeometry::Current());
    std::vector<Ref<Button>> presses;
    bool claimedAny = false;
    for (const Touch& t : touches) {
        auto claim = std::find_if(s.claims.begin(), s.claims.end(),
                                  [&](const Claimed& c) { return c.fingerId == t.fingerId; });
        if (claim == s.claims.end()) {
            // Only a touch that begins can be claimed; one that started in the game stays there
            // when it slides onto a button.
            const ScreenHit hit = t.phase == TouchPhase::Began ? hits.At(t.position) : ScreenHit{};
            if (!hit.claimed) {
                s.gameTouches.push_back(t);
                continue;
            }
            s.claims.push_back({t.fingerId, Ref<Button>(hit.button)});
            if (hit.button) hit.button->held_ = true;
            claimedAny = true;
            continue;
        }
        claimedAny = true;
        Button* button = claim->button.Get();
        // Compared with the topmost hit, so a button covered by a modal window since the touch
        // began is let go and not pressed.
        const bool over = button && hits.At(t.position).button == button;
        if (button) button->held_ = over;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (button) button->held_ = false;
            if (over && t.phase == TouchPhase::Ended) presses.push_back(claim->button);
            s.claims.erase(claim);
        }
    }
    // Claims whose touch is no longer there (it can only go after its end) are dropped.
    s.claims.erase(std::remove_if(s.claims.begin(), s.claims.end(),
                                  [&](const Claimed& c) {
                                      return std::none_of(
                                          touches.begin(), touches.end(),
                                          [&](const Touch& t) { return t.fingerId == c.fingerId; });
                                  }),
                   s.claims.end());
    if (!s.gameTouches.empty()) {
        s.gamePointer = s.gameTouches.front().position;
        s.claimedPointer.reset();
    } else if (claimedAny) {
        // After a tap on a button at (500, 50) the game's pointer stays at, say, (100, 200). While
        // the platform still reports (500, 50) it is left alone; a later move to (510, 50) without
        // a claimed touch brings it along.
        s.claimedPointer = pointer;
    } else if (!s.claimedPointer || !(pointer == *s.claimedPointer)) {
        s.gamePointer = pointer;
        s.claimedPointer.reset();
    }

    // Runs after the claims and the game's view are settled, because a press may change screens.
    // It may also destroy or hide a button still waiting here, hence the Ref and the check before
    // each press.
    for (auto& ref : presses) {
        Button* b = ref.Get();
        if (!b || !b->IsActiveAndEnabled()) continue;
        CallHook(b, [&] { b->Press(); });
    }
}

}  // namespace engine
