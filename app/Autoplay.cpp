/*
 * Converts swipes given as world points into touches at screen points, laid one after another in
 * frame numbers, and hands out the driver's level solver through MakeSolver.
 */
#include "app/Autoplay.h"

#include "app/AutoplayDriver.h"
#include "app/GameRun.h"
#include "engine/Camera.h"
#include "engine/HeadlessPlatform.h"

namespace harbour {

std::unique_ptr<SwipeSolver> MakeSolver() {
    return MakeLevelSolver();
}

int ScheduleSwipes(engine::HeadlessPlatform& platform, const std::vector<Swipe>& swipes,
                   int firstFrame, int gapFrames) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw RunError("autoplay: there is no main camera to aim the swipes with");
    int frame = firstFrame;
    int end = firstFrame;
    for (const Swipe& s : swipes) {
        const engine::Vector3 a = camera->WorldToScreenPoint(s.from);
        const engine::Vector3 b = camera->WorldToScreenPoint(s.to);
        // A swipe lasts at least one frame. With firstFrame 10, gapFrames 2 and two six-frame
        // swipes, they run 10 to 16 and 18 to 24, and 24 is returned; an empty list returns
        // firstFrame.
        const int frames = s.frames < 1 ? 1 : s.frames;
        platform.Swipe(frame, {a.x, a.y}, {b.x, b.y}, frames);
        end = frame + frames;
        frame = end + gapFrames;
    }
    return end;
}

}  // namespace harbour
