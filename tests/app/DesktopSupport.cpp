/*
 * Rehearses swipes on the headless platform, so that a test can repeat them in a real window and
 * know what the picture should show. For each swipe a hull point that shows the boat's colour is
 * chosen, the drag is scheduled, and the point's place is noted frame by frame in window points.
 * One rehearsal plays a solved level 1 through to the win window's button, another searches a
 * scene for a swipe after which the boat stays on the board. The playback then repeats a drag and,
 * for a boat that leaves, waits until its colour is gone from the noted path.
 */
#include "DesktopSupport.h"

#include <cmath>

#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "app/HeadlessFrontEnd.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Renderer.h"
#include "engine/RendererShapes.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayout.h"
#include "gameplay/LevelManager.h"
#include "render/Rasterizer.h"
#include "render/Typesetter.h"

namespace apptest {

namespace {

using engine::Vector2;
using engine::Vector3;
using Type = engine::PlatformEvent::Type;

constexpr int kMoves = 5;        // the drag's moves, as GameWindow::Drag makes them
constexpr int kMovePoints = 12;  // window points a move

// At rest means that no remaining boat is moving or on its way out and that no tween runs. Refs to
// boats already gone are skipped, so an emptied board can be still too.
bool Still(const LevelManager& board) {
    for (const auto& ref : board.boatMovements)
        if (const BoatMovement* b = ref.Get())
            if (b->isMove || b->canMoveToPath) return false;
    return engine::Tween::RunningCount() == 0;
}

BoatMovement* BoatNamed(const LevelManager& board, const std::string& name) {
    for (const auto& ref : board.boatMovements)
        if (ref && ref->Owner().Name() == name) return ref.Get();
    return nullptr;
}

// Screen y runs up from the bottom and window y down from the top, hence the flip: on a screen
// 1170 high, screen y 1000 becomes window y 170.
WindowPoint ToWindow(Vector3 world) {
    const Vector3 s = engine::Camera::Main()->WorldToScreenPoint(world);
    return {static_cast<int>(std::lround(s.x)),
            static_cast<int>(std::lround(engine::Camera::Main()->ScreenSize().y - s.y))};
}

Vector2 ToPixels(WindowPoint p) {
    return {static_cast<float>(p.x), engine::Camera::Main()->ScreenSize().y - p.y};
}

// Follows one boat through a swipe: its colour, a point of its hull (along its own axis, where
// the picture shows its colour), and where that point is on the window frame by frame.
struct Follow {
    // Goes empty once the boat has left the board, which is how the rehearsals tell a departure
    // from a bounce.
    engine::Ref<BoatMovement> boat;
    float along = 0;
    RehearsedSwipe* swipe = nullptr;

    Vector3 HullPoint() const {
        const auto place = engine::GroundPlacement::Of(boat->GetTransform());
        const Vector2 p = place.Apply({0, along});
        return {p.x, boat->GetTransform().Position().y, p.y};
    }
    void Record() {
        if (!swipe || !boat) return;
        const WindowPoint p = ToWindow(HullPoint());
        const Vector2 size = engine::Camera::Main()->ScreenSize();
        // Points outside the window are dropped because the path is later used to read pixels; a
        // repeat of the last point is dropped as well, so a resting boat adds just one.
        if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return;
        if (swipe->path.empty() || swipe->path.back().x != p.x || swipe->path.back().y != p.y)
            swipe->path.push_back(p);
    }
};

// Starts following `boat` for `swipe`: its hull's colour and a point of it the picture shows.
bool Begin(Follow& f, BoatMovement& boat, RehearsedSwipe& swipe, const engine::DrawList& frame) {
    f.boat = &boat;
    f.swipe = &swipe;
    engine::SceneObject* hull = nullptr;
    for (engine::Transform* child : boat.GetTransform().Children())
        if (child->Owner().Name() == "Hull") hull = &child->Owner();
    const auto* shape = hull ? hull->GetComponent<engine::PolygonRenderer>() : nullptr;
    if (!shape) return false;
    swipe.hull = shape->fillColor;
    render::Rasterizer rasterizer;
    const render::Image& image = rasterizer.Draw(frame);
    // Searches outward from the boat's middle, trying both ends at each distance.
    for (float t = 0.05f; t < 0.9f; t += 0.05f)
        for (float along : {t, -t}) {
            f.along = along;
            bool all = true;
            // The neighbours 0.05 to either side must match too, which keeps the point off edges
            // and details: for 0.2, the places 0.15, 0.2 and 0.25 are read. HullPoint reads
            // f.along, so it is borrowed for each probe and set back afterwards.
            for (float d : {-0.05f, 0.0f, 0.05f}) {
                f.along = along + d;
                const Vector3 s = engine::Camera::Main()->WorldToScreenPoint(f.HullPoint());
                all = all && image.AtScreen({s.x, s.y}).Near(swipe.hull, 12);
            }
            f.along = along;
            if (all) return true;
        }
    return false;
}

// The drag for `way` (a unit vector on the screen, y up) from the boat's middle, scheduled on
// the headless platform as the window's drag will come: down, five moves, up.
void Drag(engine::HeadlessPlatform& p, RehearsedSwipe& swipe, const BoatMovement& boat,
          Vector2 way) {
    swipe.boat = boat.Owner().Name();
    swipe.press = ToWindow(boat.GetTransform().Position());
    // Window y runs down, so a swipe up the screen, way (0, 1), gives the step (0, -12); five such
    // moves drag 60 points.
    swipe.step = {static_cast<int>(std::lround(way.x * kMovePoints)),
                  static_cast<int>(std::lround(-way.y * kMovePoints))};
    const int f = p.Frame() + 1;
    WindowPoint at = swipe.press;
    p.SchedulePointer(f, Type::PointerDown, ToPixels(at));
    for (int k = 1; k <= kMoves; ++k) {
        at = {at.x + swipe.step.x, at.y + swipe.step.y};
        p.SchedulePointer(f + k, Type::PointerMove, ToPixels(at));
    }
    p.SchedulePointer(f + kMoves + 1, Type::PointerUp, ToPixels(at));
}

// The screen's way of a world drag, snapped to the screen axis it runs along most.
Vector2 ScreenWay(Vector3 from, Vector3 to) {
    // Compares the two projected ends: a drag of (-30, 4) becomes (-1, 0), and a tie counts as
    // horizontal.
    const Vector3 a = engine::Camera::Main()->WorldToScreenPoint(from);
    const Vector3 b = engine::Camera::Main()->WorldToScreenPoint(to);
    const float dx = b.x - a.x, dy = b.y - a.y;
    if (std::fabs(dx) >= std::fabs(dy)) return {dx >= 0 ? 1.0f : -1.0f, 0};
    return {0, dy >= 0 ? 1.0f : -1.0f};
}

}  // namespace

// Solves the level first, then plays the plan in one headless run through a callback that returns
// false to stop. A non-empty `failed` in the result tells why the rehearsal is of no use.
Rehearsal RehearseLevel1(int width, int height, const std::string& language) {
    Rehearsal out;
    std::unique_ptr<harbour::SwipeSolver> solver = harbour::MakeSolver();
    if (!solver) {
        out.failed = "no level solver is built into the tests";
        return out;
    }
    std::string why;
    const std::optional<harbour::LevelSolution> plan = solver->Plan("Level1", {}, why);
    if (!plan) {
        out.failed = "the solver: " + why;
        return out;
    }
    TempDir dir;
    harbour::HeadlessJob job;
    job.dataDir = dir.path / "data";
    job.screen = {static_cast<float>(width), static_cast<float>(height)};
    job.language = harbour::LanguageForCode(language);
    job.frames = 0;
    out.swipes.reserve(plan->swipes.size());
    std::size_t next = 0;
    int waitUntil = 0, buttonSeen = -1;
    Follow follow;
    job.drive = [&](harbour::AppHeadlessPlatform& p) -> bool {
        if (p.Frame() > 60 * 120) {
            out.failed = "level 1 was not won after 120 s of game time";
            return false;
        }
        // Comes before the early returns below, so that the path is also sampled while the drag
        // plays and the boat sails.
        follow.Record();
        if (p.Frame() < waitUntil) return true;
        if (engine::SceneManager::ActiveScene().Name() != "Level1") return true;
        const LevelManager* board = LevelManager::Find();
        if (!board || !Still(*board)) return true;
        // The board is at rest again, so the last swipe's outcome is settled: an empty ref means
        // that its boat left. Clearing the pointer then ends the recording for that swipe.
        if (follow.swipe) follow.swipe->leaves = !follow.boat;
        follow.swipe = nullptr;
        if (next < plan->swipes.size()) {
            const harbour::Swipe& move = plan->swipes[next++];
            BoatMovement* boat = BoatNamed(*board, move.boat);
            if (!boat) {
                out.failed = move.boat + " is not on the board";
                return false;
            }
            RehearsedSwipe& swipe = out.swipes.emplace_back();
            if (!Begin(follow, *boat, swipe, p.LastFrame())) {
                out.failed = "no point of " + move.boat + "'s hull shows its colour";
                return false;
            }
            follow.Record();
            Drag(p, swipe, *boat, ScreenWay(move.from, move.to));
            // The press comes 1 frame from now and the release 7, so this waits until frame 8.
            // Without it the board, still at rest before the drag takes hold, would pass for
            // settled and the next swipe would start.
            waitUntil = p.Frame() + kMoves + 3;
            return true;
        }
        // Every boat has gone: the win window opens, with its button; a second after it shows,
        // it is open in full.
        if (buttonSeen >= 0) {
            if (p.Frame() < buttonSeen + 60) return true;
            render::Rasterizer rasterizer;
            const render::Image& image = rasterizer.Draw(p.LastFrame());
            out.nextButtonShows = image.At(out.nextButton->x, out.nextButton->y);
            return false;
        }
        // The layout's centre has y up, so it is flipped against the window height. If no active
        // button has a rectangle yet, the search is repeated on the next frame.
        for (const engine::Button* b : engine::SceneObject::FindObjectsOfType<engine::Button>())
            if (b->operation == "NextLevel" && b->Owner().ActiveInHierarchy())
                if (auto rect =
                        engine::LayoutRectOf(b->Owner(), engine::ScreenGeometry::Current())) {
                    const Vector2 c = rect->Center();
                    out.nextButton =
                        WindowPoint{static_cast<int>(c.x), static_cast<int>(height - c.y)};
                    buttonSeen = p.Frame();
                }
        return true;
    };
    harbour::RunHeadless(job);
    // Keeps an earlier, more exact reason if the callback gave one.
    if (out.failed.empty() && !out.nextButton) out.failed = "the win window never opened";
    return out;
}

// Tries each boat in both directions along its axis. Every attempt gets a new platform and run, so
// an earlier swipe cannot have changed the board. The outer loop has no condition of its own: it
// ends with the first bounce found, or with a failure once the index passes the last boat.
Rehearsal RehearseABounce(const std::string& scene, int width, int height) {
    Rehearsal out;
    TempDir dir;
    for (int i = 0;; ++i) {
        for (int w = 0; w < 2; ++w) {
            auto platform =
                DrawingPlatform(dir.path, {static_cast<float>(width), static_cast<float>(height)});
            engine::RunSettings s;
            s.platform = platform;
            engine::HeadlessRun run(s);
            engine::SceneManager::LoadScene(scene);
            run.Step(3);
            const LevelManager* board = LevelManager::Find();
            if (!board) {
                out.failed = scene + " has no board";
                return out;
            }
            if (i >= static_cast<int>(board->boatMovements.size())) {
                out.failed = "no swipe bounces a boat in " + scene;
                return out;
            }
            BoatMovement* boat = board->boatMovements[static_cast<std::size_t>(i)].Get();
            if (!boat) continue;
            const float sign = w == 0 ? 1.0f : -1.0f;
            const Vector2 way =
                boat->direction == Direction::Horizontal ? Vector2{sign, 0} : Vector2{0, sign};
            RehearsedSwipe swipe;
            Follow follow;
            if (!Begin(follow, *boat, swipe, platform->LastFrame())) continue;
            follow.Record();
            Drag(*platform, swipe, *boat, way);
            bool sailed = false;
            for (int frame = 0; frame < 600; ++frame) {
                run.Step();
                follow.Record();
                // Latched, because isMove is false again by the time the boat has come to rest.
                sailed = sailed || (follow.boat && follow.boat->isMove);
                // The board is also still before the drag takes effect, so stillness counts only
                // from frame 8, after the release.
                if (frame > kMoves + 2 && Still(*board)) break;
            }
            // A bounce is a boat that did move, is still on the board, is not on its way out and
            // has come to rest; an attempt that runs out of its 600 frames in motion is turned
            // down.
            if (sailed && follow.boat && !follow.boat->canMoveToPath && Still(*board)) {
                out.swipes.push_back(swipe);
                return out;
            }
        }
    }
}

// For a boat that stays, true means only that the drag was sent; the caller has to check the
// picture itself.
bool PlaySwipe(const GameWindow& g, const VirtualDisplay& x, const std::string& shot,
               const RehearsedSwipe& s) {
    g.Drag(s.press.x, s.press.y, s.step.x, s.step.y);
    if (!s.leaves) return true;
    render::Image image;
    return g.WaitForPicture(x, shot, image, [&](const render::Image& i) {
        // The path begins where the boat lay, so a picture from before it moved is refused, as is
        // one that catches it under way on a noted point.
        for (const WindowPoint& p : s.path)
            if (i.At(p.x, p.y).Near(s.hull, 12)) return false;
        return true;
    });
}

}  // namespace apptest
