#pragma once
// LevelSession: the play aids of one level, a scene service that the screens' block
// (Prefabs/Screens/UIRoot) brings into every level scene. It watches the board and keeps:
//
// - The swipes used: a swipe is a boat of the board set sailing (however the player's touch
//   went, only swipes that move a boat count).
// - Undo. The board is "at rest" when no boat in the harbour sails or slides back (boats on
//   their exit course have left it); the poses of its boats are then kept. The swipes made from
//   one moment of rest to the next form one step (usually one swipe; a swipe made while another
//   boat still sails joins its step). Undo puts the board back as it was before the last step:
//   every boat at exactly its position and heading, at rest, and the step's swipes no longer
//   count. Any number of steps back to the level's start; a step in which a boat left the harbour
//   cannot be undone, nor any before it; nothing is undone while a boat moves (its exit course
//   included).
// - The hint: the next swipe of a shortest solution from the board as it is now, shown as an
//   arrow over that boat in the swipe's direction (Prefabs/Effects/SwipeHint) until the next
//   swipe or undo. Asked for while boats move, it shows once they are still. On a first start
//   (the record's level is 1 and the first-level hint not yet seen) level 1 shows it by itself;
//   the first swipe marks the record, so it never shows by itself again.
// - The result, once the level is complete: swipes against the fewest the level can be cleared
//   in (the harbour model's solver), stars (StarsFor), the coins gained; the best of each level
//   (or the endless harbour's best number) is kept in the record, which is saved.
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "flow/HarbourModel.h"
#include "framework/SingletonMono.h"

class BoatMovement;
class SwipeHint;

class LevelSession : public SingletonMono<LevelSession> {
  public:
    static constexpr const char* kSwipeHintPrefab = "Prefabs/Effects/SwipeHint";

    // Three stars at the fewest swipes, two within two more, one otherwise; one when the fewest
    // is not known (fewest below 1).
    static int StarsFor(int swipes, int fewest);

    struct Result {
        int level = 0;  // the campaign level, or the endless harbour's number
        bool endless = false;
        int swipes = 0;
        int fewest = -1;  // -1: the model could not read the level
        int stars = 1;
        int coins = 0;
        bool campaignDone = false;  // the campaign's last level was won
    };

    int SwipesUsed() const { return swipes_; }
    // Boats still in the harbour (not on their way out).
    int BoatsLeft() const;
    // No boat sails, slides back or follows its exit course.
    bool BoardStill() const;
    // A step can be undone now.
    bool CanUndo() const;
    // Undoes the last step; false (and nothing changes) when none can be undone now.
    bool Undo();

    // Asks for the hint; it shows when the board is still. False when the board, as it is now,
    // can no longer be cleared (the player must undo or restart) or there is no board.
    bool ShowHint();
    bool HintShown() const;
    // The hint on show or waiting to show.
    bool HintPending() const { return hintWanted_; }
    // Whether the level can still be cleared from the board as it is now (a still board only;
    // true while boats move).
    bool Solvable() const;

    // Set once the level is complete.
    const std::optional<Result>& LevelResult() const { return result_; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    struct Pose {
        engine::Ref<BoatMovement> boat;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    struct Step {
        std::vector<Pose> before;
        int swipes = 0;
    };

    bool HarbourStill() const;
    std::vector<Pose> PosesNow() const;
    void Swiped();
    // Closes the step under way once the harbour is still, and keeps the poses of rest.
    void Settle();
    void UpdateHint();
    void HideHint();
    void Complete();

    HarbourModel::BoatList startBoats_;  // the board's boats as the level started
    int swipes_ = 0;
    std::vector<Pose> rest_;  // the board at its last moment of rest
    std::vector<Step> undo_;
    bool stepping_ = false;  // swipes since the last rest
    Step step_;
    bool stepLeft_ = false;                           // a boat left in this step
    std::vector<engine::Ref<BoatMovement>> sailing_;  // boats that sailed in the last frame
    bool hintWanted_ = false;
    bool firstHint_ = false;  // the hint on show is the first level's
    engine::Ref<SwipeHint> hint_;
    std::optional<Result> result_;
};
