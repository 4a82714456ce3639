#pragma once
// The game's own levels from the boot, played by drags on the screen as a player does (the
// headless platform's touches), with the harbour model beside them to choose the swipes.
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "flow/HarbourModel.h"
#include "flow/LevelSession.h"
#include "puzzle/Harbour.h"
#include "tests/screens/ScreensFixture.h"

namespace screenstest {

// Where each boat of the level stands and how it faces, in the level's order; none once gone.
struct Pose {
    bool gone = false;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool operator==(const Pose&) const = default;
};
using Poses = std::vector<Pose>;
void PrintTo(const Pose& p, std::ostream* os);

class PlayAidsTest : public ScreensTest {
  protected:
    PlayAidsTest() : ScreensTest(RealLevels{}) {}

    LevelSession& Session();
    // The board's boats as the level starts (call once the level has started).
    void Capture();
    const puzzle::Harbour& Model() const;
    puzzle::State ModelState() const;
    Poses PosesNow() const;

    // A swipe from the board as it is now whose model outcome passes `wanted`, preferring boats
    // early in the level's order; none when there is none.
    std::optional<puzzle::Swipe> FindSwipe(
        const std::function<bool(const puzzle::Outcome&)>& wanted) const;
    // Swipes a boat by a drag from its centre along its axis; steps until the board is still.
    bool Swipe(puzzle::Swipe m);
    bool SwipeBoat(const BoatMovement& boat, engine::Vector3 direction);
    // Only the drag: it starts in the next frame.
    void StartSwipe(puzzle::Swipe m);
    bool WaitStill(int frames = 4000);
    // A swipe sequence from the board as it is now that clears the level in exactly `length`
    // swipes, none clearing it sooner (empty when there is none).
    std::vector<puzzle::Swipe> PathOfLength(int length) const;
    // Plays the model's shortest solution from the board as it is now, then waits for the win.
    void ClearWithTheSolver();

    HarbourModel::BoatList boats;
};

}  // namespace screenstest
