/*
 * Watches the boats frame by frame and turns what it sees into swipe counts, undo steps, the hint
 * and the final result. OnUpdate detects boats that began to sail, then lets Settle close the
 * current step once the harbour is at rest, then shows a wanted hint. rest_ holds the poses from
 * the last moment of rest and becomes the starting picture of the next step. startBoats_ keeps the
 * boat order of the level's start, which the hint's indexes refer to. Complete runs from the
 * LevelComplete event and fixes the result once.
 */
#include "flow/LevelSession.h"

#include <algorithm>
#include <any>

#include "engine/Assets.h"
#include "engine/Logger.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Tween.h"
#include "flow/GameManager.h"
#include "flow/SwipeHint.h"
#include "framework/EventDispatcher.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/LevelManager.h"
#include "player/UtilityGame.h"
#include "puzzle/Solver.h"

HARBOUR_COMPONENT(LevelSession) {}

namespace {

const std::vector<engine::Ref<BoatMovement>>* BoardBoats() {
    LevelManager* board = LevelManager::Find();
    return board ? &board->boatMovements : nullptr;
}

bool OnCourse(const BoatMovement& b) {
    return b.canMoveToPath || b.HasLeft() || !b.Owner().ActiveSelf();
}

// The fewest swipes of the scene in play, from the harbour model; -1 when the model cannot read
// it or it does not match the board.
int FewestOfScene(std::size_t boardBoats) {
    try {
        const puzzle::Harbour& model =
            HarbourModel::ForScene(engine::SceneManager::ActiveScene().Name());
        // A model with another number of boats would give a count for a different board, so the
        // stars fall back to the unknown case.
        if (model.boats.size() != boardBoats) return -1;
        return puzzle::Solve(model, {.explore = false}).Fewest();
    } catch (const std::exception& e) {
        engine::Logger::Warning(std::string("LevelSession: no fewest swipes for this level: ") +
                                e.what());
        return -1;
    }
}

}  // namespace

int LevelSession::StarsFor(int swipes, int fewest) {
    if (fewest < 1) return 1;
    // With a fewest of 5, 5 swipes earn three stars, 6 or 7 earn two and 8 earn one.
    if (swipes <= fewest) return 3;
    if (swipes <= fewest + 2) return 2;
    return 1;
}

void LevelSession::OnCreate() {
    SingletonMono<LevelSession>::OnCreate();
    // A session already marked for destruction after the base call must not listen, or it could
    // handle the completion as well.
    if (IsDestroying()) return;
    EventDispatcherExtension::RegisterListener(
        *this, EventID::LevelComplete,
        EventCallback(*this, [this](engine::Component*, const std::any&) { Complete(); }));
}

void LevelSession::OnStart() {
    if (const auto* boats = BoardBoats()) startBoats_ = *boats;
    // Taken now so that a swipe before the first Settle has poses to go back to.
    rest_ = PosesNow();
    const GameManager* gm = GameManager::Find();
    if (gm && !gm->InEndless() && gm->LevelInPlay() == 1 &&
        gm->dataCreatePlayer.currentLevel == 1 && !gm->dataCreatePlayer.firstHintSeen) {
        firstHint_ = true;
        hintWanted_ = true;
    }
}

// ---------------------------------------------------------------- watching the board

std::vector<LevelSession::Pose> LevelSession::PosesNow() const {
    std::vector<Pose> poses;
    if (const auto* boats = BoardBoats())
        for (const auto& ref : *boats)
            if (BoatMovement* b = ref.Get(); b && !OnCourse(*b)) {
                const engine::Transform& t = b->GetTransform();
                poses.push_back({ref, t.Position(), t.Rotation()});
            }
    return poses;
}

// Ignores boats on their exit course, so a step can close while a boat is still leaving;
// BoardStill counts them and so holds back undo and the hint for longer.
bool LevelSession::HarbourStill() const {
    if (const auto* boats = BoardBoats())
        for (const auto& ref : *boats)
            if (const BoatMovement* b = ref.Get(); b && !OnCourse(*b))
                if (b->isMove || engine::Tween::IsTweening(b->Owner())) return false;
    return true;
}

bool LevelSession::BoardStill() const {
    if (const auto* boats = BoardBoats())
        for (const auto& ref : *boats)
            if (const BoatMovement* b = ref.Get())
                if (b->canMoveToPath || b->isMove || engine::Tween::IsTweening(b->Owner()))
                    return false;
    return true;
}

int LevelSession::BoatsLeft() const {
    int n = 0;
    if (const auto* boats = BoardBoats())
        for (const auto& ref : *boats)
            if (const BoatMovement* b = ref.Get(); b && !OnCourse(*b)) ++n;
    return n;
}

void LevelSession::OnUpdate() {
    const auto* boats = BoardBoats();
    if (!boats) return;
    std::vector<engine::Ref<BoatMovement>> sailing;
    for (const auto& ref : *boats) {
        BoatMovement* b = ref.Get();
        if (!b) continue;
        // isMove can stay set over many frames, so a swipe is counted only in the frame where the
        // boat was not in the last frame's list.
        if (b->isMove) {
            sailing.push_back(ref);
            if (std::find(sailing_.begin(), sailing_.end(), ref) == sailing_.end()) Swiped();
        }
        // Tested after Swiped, which clears stepLeft_ when it opens a step.
        if (stepping_ && b->canMoveToPath) stepLeft_ = true;
    }
    sailing_ = std::move(sailing);
    Settle();
    UpdateHint();
}

void LevelSession::Settle() {
    if (!HarbourStill()) return;
    if (stepping_) {
        // The step is over: it can be undone unless a boat left in it, which also ends the way
        // back past it.
        if (stepLeft_)
            undo_.clear();
        else
            undo_.push_back(std::move(step_));
        stepping_ = false;
        step_ = {};
    }
    rest_ = PosesNow();
}

void LevelSession::Swiped() {
    ++swipes_;
    if (!stepping_) {
        stepping_ = true;
        stepLeft_ = false;
        // If boat A is swiped, and boat B while A still sails, the step keeps the poses from
        // before A and counts 2 swipes, which one undo takes back.
        step_ = {rest_, 0};
    }
    ++step_.swipes;
    HideHint();
    if (firstHint_) {
        firstHint_ = false;
        if (GameManager* gm = GameManager::Find(); gm && !gm->dataCreatePlayer.firstHintSeen) {
            gm->dataCreatePlayer.firstHintSeen = true;
            gm->SaveDataCreatePlayer();
        }
    }
}

// ---------------------------------------------------------------- undo

bool LevelSession::CanUndo() const {
    if (!BoardStill()) return false;
    // A step that ended in this frame, before this session looked, counts as ended: it can be
    // undone unless a boat left in it.
    if (stepping_) return !stepLeft_;
    return !undo_.empty();
}

bool LevelSession::Undo() {
    if (!CanUndo()) return false;
    // Pushes a step that has ended but is not yet closed, so undo_.back() is that step; CanUndo
    // has made sure the list is not empty afterwards.
    Settle();
    Step last = std::move(undo_.back());
    undo_.pop_back();
    for (const Pose& pose : last.before) {
        BoatMovement* b = pose.boat.Get();
        if (!b) continue;
        // Any tween is ended before the pose is written, or it could overwrite the restored
        // position.
        engine::Tween::Kill(b->Owner());
        b->ResetToRest();
        engine::Transform& t = b->GetTransform();
        t.SetPosition(pose.position);
        t.SetRotation(pose.rotation);
    }
    swipes_ = std::max(0, swipes_ - last.swipes);
    rest_ = std::move(last.before);
    HideHint();
    return true;
}

// ---------------------------------------------------------------- the hint

bool LevelSession::Solvable() const {
    if (!BoardStill() || !BoardBoats()) return true;
    return HarbourModel::Hint(startBoats_).has_value();
}

bool LevelSession::ShowHint() {
    if (!BoardBoats()) return false;
    // While boats move the answer is not known yet, so the request is accepted; UpdateHint drops
    // it later if no solution is found.
    if (BoardStill() && !HarbourModel::Hint(startBoats_)) return false;
    hintWanted_ = true;
    UpdateHint();
    return true;
}

bool LevelSession::HintShown() const {
    const SwipeHint* h = hint_.Get();
    return h && h->Showing();
}

void LevelSession::HideHint() {
    hintWanted_ = false;
    if (SwipeHint* h = hint_.Get()) h->Hide();
}

void LevelSession::UpdateHint() {
    // The cheap tests come first: the search for a solution runs only when a hint is wanted, none
    // is showing and the board is still.
    if (!hintWanted_ || HintShown() || !BoardStill()) return;
    const std::optional<HarbourModel::HintSwipe> next = HarbourModel::Hint(startBoats_);
    if (!next || static_cast<std::size_t>(next->boat) >= startBoats_.size()) {
        hintWanted_ = false;  // nothing to show: the board cannot be cleared from here
        return;
    }
    BoatMovement* boat = startBoats_[static_cast<std::size_t>(next->boat)].Get();
    if (!boat) return;
    // The arrow is made on first need as a child of this session and reused afterwards; a failure
    // drops the request, which would otherwise be tried and logged again on each frame.
    if (!hint_) {
        auto prefab = engine::Assets::Load<engine::Prefab>(kSwipeHintPrefab);
        if (!prefab) {
            engine::Logger::Error(std::string("LevelSession: no hint arrow (") + kSwipeHintPrefab +
                                  ")");
            hintWanted_ = false;
            return;
        }
        engine::SceneObject& made = prefab->Instantiate(&GetTransform());
        hint_ = made.GetComponent<SwipeHint>();
        if (!hint_) {
            engine::Logger::Error(std::string("LevelSession: ") + kSwipeHintPrefab +
                                  " has no SwipeHint on its root");
            engine::SceneObject::Destroy(made);
            hintWanted_ = false;
            return;
        }
    }
    hint_->Show(*boat, next->direction);
}

// ---------------------------------------------------------------- the result

void LevelSession::Complete() {
    if (result_) return;  // later exits of a completed level post it again
    GameManager* gm = GameManager::Find();
    if (!gm) return;
    HideHint();
    Result r;
    r.endless = gm->InEndless();
    r.level = r.endless ? gm->dataCreatePlayer.endless.reached : gm->LevelInPlay();
    r.swipes = swipes_;
    // The count from the start is used, since boats that finished leaving are off the board's list
    // by now.
    r.fewest = FewestOfScene(startBoats_.size());
    r.stars = StarsFor(r.swipes, r.fewest);
    r.coins = gm->coinsGained;
    DataCreatePlayer& record = gm->dataCreatePlayer;
    if (r.endless) {
        // Clearing number 4 after a best of 7 leaves 7.
        record.endless.best = std::max(record.endless.best, r.level);
    } else {
        record.KeepBest(r.level, r.stars, r.swipes);
        r.campaignDone = r.level == UtilityGame::MaxLevel;
    }
    result_ = r;
    gm->SaveDataCreatePlayer();
}
