/*
 * Converts points between screen, viewport and world by projecting onto the camera's axes, and
 * keeps a list of the run's cameras from which Main picks one. ViewportToWorldPoint and ToViewport
 * undo each other, and the screen conversions and rays are built on top of them. ToViewport takes
 * the aspect as an argument so that GetDrawView can serve a picture whose size differs from the
 * live screen.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"

namespace engine {

namespace {
float AspectOf(Vector2 pixels) {
    return pixels.y > 0 && pixels.x > 0 ? pixels.x / pixels.y : 1.0f;
}

std::vector<Camera*>& Cameras() {
    return RunState<std::vector<Camera*>, struct CamerasOfTheRun>();
}

}  // namespace

Camera::Camera() {
    Cameras().push_back(this);
}

// The list holds plain pointers, so a camera must leave it here or Main would read a deleted
// object.
Camera::~Camera() {
    auto& all = Cameras();
    auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end()) all.erase(it);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        const SceneObject& o = c->Owner();
        if (o.IsDestroying() || !o.ActiveInHierarchy() || !c->Enabled()) continue;
        if (c->Owner().CompareTag("MainCamera")) return c;
        // An untagged camera is only remembered, because a tagged one may still follow in the
        // list.
        if (!first) first = c;
    }
    return first;
}

Vector2 Camera::ScreenSize() const {
    return Screen::Size();
}

float Camera::Aspect() const {
    return AspectOf(ScreenSize());
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Vector2 s = ScreenSize();
    // A screen without width or height yields 0 on that axis instead of a division by zero.
    return {s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Vector2 s = ScreenSize();
    return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * Aspect();
    // With orthographicSize 5 and aspect 2, viewport x = 1 lies 0.5 * 2 * 10 = 10 units to the
    // right of the camera.
    return t.Position() + t.Right() * ((viewport.x - 0.5f) * 2 * halfWidth) +
           t.Up() * ((viewport.y - 0.5f) * 2 * halfHeight) + t.Forward() * viewport.z;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The caller's z is replaced by the near plane's distance, so it has no effect on where the
    // ray starts.
    return Ray(ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}),
               GetTransform().Forward());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Vector3 Camera::ToViewport(Vector3 world, float aspect) const {
    const Transform& t = GetTransform();
    Vector3 d = world - t.Position();
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect;
    // A view of zero extent puts every point at the centre, 0.5, rather than dividing by zero.
    auto part = [](float v, float half) { return half != 0 ? v / (2 * half) + 0.5f : 0.5f; };
    return {part(Vector3::Dot(d, t.Right()), halfWidth), part(Vector3::Dot(d, t.Up()), halfHeight),
            Vector3::Dot(d, t.Forward())};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return ToViewport(world, Aspect());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

DrawView Camera::GetDrawView(Vector2 screenPixels) const {
    const float aspect = AspectOf(screenPixels);
    auto toScreen = [&](Vector3 world) {
        Vector3 v = ToViewport(world, aspect);
        return Vector2{v.x * screenPixels.x, v.y * screenPixels.y};
    };
    DrawView view;
    // Three projected points fix the whole affine map. For a camera straight above the world
    // origin with size 5 and 1000 x 1000 pixels, the origin lands on (500, 500) and one unit along
    // the camera's right axis spans 100 pixels.
    view.origin = toScreen(Vector3::Zero());
    view.axisX = toScreen(Vector3::Right()) - view.origin;
    view.axisZ = toScreen(Vector3::Forward()) - view.origin;
    return view;
}

HARBOUR_COMPONENT(Camera) {
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
