/*
 * Keeps an orthographic camera fitted in two stages. The start records the camera's own view and
 * looks up the harbour frame once, so colliders that move later do not change it. Each update
 * first lets Refit replace the recorded view if the screen or board area has changed, then derives
 * the camera's size and position from that record. Refit writes only the record and not the
 * camera, so it has to run before the arithmetic in the same update.
 */
#include "gameplay/CameraResolution.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/Logger.h"
#include "engine/NumberText.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/UIFrame.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/Tags.h"

namespace {

// The conversion writes no terminator, so the returned end pointer bounds the string.
std::string Bare(float value) {
    char text[32];
    auto end = engine::ToChars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Whether two world boxes meet on the ground plane (touching counts), whatever their heights.
bool MeetOnGround(const engine::Bounds& a, const engine::Bounds& b) {
    const engine::Vector3 a0 = a.Min(), a1 = a.Max(), b0 = b.Min(), b1 = b.Max();
    // Slack for rounding between boxes meant to share an edge: a gap of 0.005 still meets, one of
    // 0.02 does not.
    constexpr float kTouch = 0.01f;
    return a0.x <= b1.x + kTouch && b0.x <= a1.x + kTouch && a0.z <= b1.z + kTouch &&
           b0.z <= a1.z + kTouch;
}

engine::Bounds Union(const engine::Bounds& a, const engine::Bounds& b) {
    const engine::Vector3 a0 = a.Min(), a1 = a.Max(), b0 = b.Min(), b1 = b.Max();
    return engine::Bounds::FromMinMax(
        {std::min(a0.x, b0.x), std::min(a0.y, b0.y), std::min(a0.z, b0.z)},
        {std::max(a1.x, b1.x), std::max(a1.y, b1.y), std::max(a1.z, b1.z)});
}

}  // namespace

void CameraResolution::OnStart() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Logger::Warning("CameraResolution: no main camera to fit", Owner().Name());
        return;
    }
    engine::Logger::Info(Bare(camera->Aspect()));
    engine::Logger::Info(Bare(camera->orthographicSize));
    CameraPos = camera->GetTransform().Position();
    defaultHeight = camera->orthographicSize;
    defaultWeidth = camera->orthographicSize * camera->Aspect();
    // Looked up only here: switching maintainWidth on later keeps the captured view and adds no
    // harbour fit.
    if (maintainWidth) frame_ = HarbourFrame();
}

void CameraResolution::OnUpdate() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    // The area is worked out every frame because the layout can change while the screen size stays
    // the same. fittedFor_ starts empty, so the first update always refits.
    if (frame_) {
        const FittedScreen now{engine::Screen::Size(), BoardArea()};
        if (!fittedFor_ || *fittedFor_ != now) Refit(*camera, *frame_, now);
    }
    engine::Transform& t = camera->GetTransform();
    float aspect = camera->Aspect();
    if (maintainWidth) {
        // A defaultWeidth of 5 at aspect 0.5 gives size 10, and at aspect 0.625 gives size 8; the
        // visible half width is 5 both times.
        camera->orthographicSize = defaultWeidth / aspect;
        // With defaultHeight 8, size 10 and adaptPosition 1, y becomes -2; adaptPosition 0 holds
        // it at 0.
        t.SetPosition(
            {CameraPos.x, (defaultHeight - camera->orthographicSize) * adaptPosition, CameraPos.z});
    } else {
        t.SetPosition({(defaultWeidth - camera->orthographicSize * aspect) * adaptPosition,
                       CameraPos.y, CameraPos.z});
    }
}

std::optional<engine::Bounds> CameraResolution::HarbourFrame() const {
    const std::vector<engine::Collider*> colliders =
        engine::SceneObject::FindObjectsOfType<engine::Collider>();
    std::optional<engine::Bounds> harbour;
    for (const engine::Collider* c : colliders)
        if (c->CompareTag(Tags::ParkArena))
            harbour = harbour ? Union(*harbour, c->GetBounds()) : c->GetBounds();
    if (!harbour) return std::nullopt;
    // Its walls: the obstacles that touch it, and the finish bands in their gaps. Boats are
    // obstacles too, but they move; they sail inside the harbour until they leave it.
    engine::Bounds frame = *harbour;
    // A second pass, since the harbour box must be complete before anything is tested against it.
    // The test uses the harbour and not the growing frame, so an obstacle that touches only a wall
    // does not stretch the view.
    for (const engine::Collider* c : colliders) {
        if (!c->CompareTag(Tags::Block) && !c->CompareTag(Tags::Complete)) continue;
        if (c->Owner().GetComponent<BoatMovement>()) continue;
        const engine::Bounds b = c->GetBounds();
        if (MeetOnGround(b, *harbour)) frame = Union(frame, b);
    }
    // Extents are half sizes, so a margin of 0.5 adds one unit to the full width and depth.
    frame.extents = frame.extents + engine::Vector3{margin, 0, margin};
    return frame;
}

engine::ScreenRect CameraResolution::BoardArea() {
    const engine::ScreenGeometry screen = engine::ScreenGeometry::Current();
    if (!boardArea.empty()) {
        // The found element is kept between calls and looked up again when it is gone, being
        // destroyed, or no longer bears the name in boardArea.
        engine::SceneObject* area = areaObject_.Get();
        if (!area || area->IsDestroying() || area->Name() != boardArea) {
            area = engine::SceneObject::Find(boardArea);
            areaObject_ = area;
        }
        if (area && area->ActiveInHierarchy())
            if (const auto rect = engine::LayoutRectOf(*area, screen))
                if (rect->Width() > 0 && rect->Height() > 0) {
                    // An element wholly outside the safe area leaves nothing here, and the
                    // reserve-based area below is used instead.
                    const engine::ScreenRect inside = rect->Intersect(screen.safeArea);
                    if (inside.Width() > 0 && inside.Height() > 0) return inside;
                }
    }
    // No element says where the board goes: keep clear of where the screens' bars are, if the
    // scene has screens.
    engine::ScreenRect area = screen.safeArea;
    const std::vector<engine::UIFrame*> frames = engine::UIFrame::ActiveFrames();
    if (!frames.empty()) {
        const float scale = frames.front()->ScaleFor(screen.size);
        engine::ScreenRect cut = area;
        cut.max.y -= reserveTop * scale;
        cut.min.y += reserveBottom * scale;
        // The bars are honoured only if over a quarter of the height remains. At scale 1 the
        // default reserves take 530 pixels: a height of 2000 keeps 1470, but 600 would keep 70, so
        // the whole safe area is used.
        if (cut.Height() > area.Height() * 0.25f) area = cut;
    }
    return area;
}

void CameraResolution::Refit(engine::Camera& camera, const engine::Bounds& frame,
                             const FittedScreen& screen) {
    // Recorded before the checks, so a screen that cannot be fitted is not retried each frame; the
    // previous view stays until something changes.
    fittedFor_ = screen;
    if (screen.size.x <= 0 || screen.size.y <= 0 || screen.area.Width() <= 0 ||
        screen.area.Height() <= 0)
        return;
    // The frame's corners along the screen's own axes (world units from the world's origin).
    const engine::Transform& t = camera.GetTransform();
    const engine::Vector3 right = t.Right(), up = t.Up();
    const engine::Vector3 lo = frame.Min(), hi = frame.Max();
    float r0 = INFINITY, r1 = -INFINITY, u0 = INFINITY, u1 = -INFINITY;
    for (float x : {lo.x, hi.x})
        for (float z : {lo.z, hi.z}) {
            // All four corners sit at the frame's middle height, so the height of the walls does
            // not affect the fit.
            const engine::Vector3 corner{x, frame.center.y, z};
            r0 = std::min(r0, engine::Vector3::Dot(corner, right));
            r1 = std::max(r1, engine::Vector3::Dot(corner, right));
            u0 = std::min(u0, engine::Vector3::Dot(corner, up));
            u1 = std::max(u1, engine::Vector3::Dot(corner, up));
        }
    const float aspect = screen.size.x / screen.size.y;
    // The area as fractions of the screen.
    const float a0 = screen.area.min.x / screen.size.x, a1 = screen.area.max.x / screen.size.x;
    // Example: a frame 10 wide and 16 high, aspect 0.5, an area of full width from 0.1 to 0.7 of
    // the height. The width needs size 10, the height 13.33, and the larger wins.
    const float b0 = screen.area.min.y / screen.size.y, b1 = screen.area.max.y / screen.size.y;
    // The visible box is 2 size high and 2 size aspect wide; the frame must fit the area's share.
    const float size = std::max((r1 - r0) / (2 * aspect * (a1 - a0)), (u1 - u0) / (2 * (b1 - b0)));
    // Written as a negation so that NaN is refused too.
    if (!(size > 0) || !std::isfinite(size)) return;
    // The camera so that the frame's middle lands on the area's middle.
    const float alongRight = (r0 + r1) / 2 - ((a0 + a1) / 2 - 0.5f) * 2 * size * aspect;
    // In that example the area's middle is at 0.4, so the camera goes 2.67 units further up and
    // the frame appears lower.
    const float alongUp = (u0 + u1) / 2 - ((b0 + b1) / 2 - 0.5f) * 2 * size;
    engine::Vector3 position = t.Position();
    // Moves only along the screen's two axes, which keeps the camera's depth along its view
    // direction.
    position = position + right * (alongRight - engine::Vector3::Dot(position, right)) +
               up * (alongUp - engine::Vector3::Dot(position, up));
    defaultHeight = size;
    defaultWeidth = size * aspect;
    CameraPos = position;
}

HARBOUR_COMPONENT(CameraResolution) {
    r.Field("maintainWidth", &CameraResolution::maintainWidth);
    r.Field("adaptPosition", &CameraResolution::adaptPosition);
    r.Field("defaultWeidth", &CameraResolution::defaultWeidth);
    r.Field("defaultHeight", &CameraResolution::defaultHeight);
    r.Field("CameraPos", &CameraResolution::CameraPos);
    r.Field("margin", &CameraResolution::margin);
    r.Field("boardArea", &CameraResolution::boardArea);
    r.Field("reserveTop", &CameraResolution::reserveTop);
    r.Field("reserveBottom", &CameraResolution::reserveBottom);
}
