#pragma once
// Camera: an orthographic camera on a scene object. Its object's position and rotation place the
// view: it looks along the object's forward axis (+Z) with the object's up axis (+Y) at the top of
// the screen; the object's scale is ignored. The harbour is seen from above: an object turned 90
// degrees about X looks down -Y at the ground (XZ) plane, with world +Z at the top of the screen.
//
// The visible box is 2 * orthographicSize world units high and that times the aspect wide; the
// aspect is the screen's width over its height (Screen, so it follows a resize). Three spaces:
//   - screen: pixels, origin bottom left, y up (as touches report them);
//   - viewport: 0 to 1 across the screen's width and height, origin bottom left;
//   - world.
// A point's z in screen or viewport space is its distance in front of the camera, in world units.
//
// The main camera is the first enabled camera on an active object tagged "MainCamera", in creation
// order; when none is tagged, the first enabled camera; none when there is no camera. Cameras
// register as they are made, so the lookup walks the cameras alone, not every object: it runs
// every frame (the frame's picture asks for it). "Creation order" here is the order the camera
// components were made, which is the objects' order unless a camera is added to an object older
// than another camera.
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/physics/Ray.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5;  // half the visible height, world units
    float nearClipPlane = 0.3f;  // where rays from the screen begin, in front of the camera
    Color backgroundColor = {0, 0, 0, 1};  // what the frame shows where nothing is drawn

    Camera();
    ~Camera() override;

    static Camera* Main();

    // The screen: width over height (1 for a screen without height), and its pixels.
    float Aspect() const;
    Vector2 ScreenSize() const;

    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane straight along the view, through the point.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at the viewport point, `viewport.z` in front of the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The draw list's view for a screen of `screenPixels`: where a point of the ground plane
    // (world y = 0) lands on that screen, as an affine map of its (x, z).
    DrawView GetDrawView(Vector2 screenPixels) const;
    DrawView GetDrawView() const { return GetDrawView(ScreenSize()); }

  private:
    Vector3 ToViewport(Vector3 world, float aspect) const;
};

}  // namespace engine
