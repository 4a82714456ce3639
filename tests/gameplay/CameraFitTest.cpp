// The camera fit and the frame-rate request, through the real engine: screens of another aspect
// arrive from the headless platform between frames.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIFrame.h"
#include "engine/ui/UIRect.h"
#include "gameplay/ApplicationFPS60.h"
#include "gameplay/BoatMovement.h"
#include "gameplay/CameraResolution.h"

using namespace engine;

namespace {

struct CameraFit : ::testing::Test {
    HeadlessRun run;
    Camera* camera = nullptr;

    // The screen changes as a window's does: a resize event read in the next frame's input.
    void Resize(float aspect) {
        run.Platform().PushEvent(PlatformEvent::Resized({aspect * 2000, 2000}, 1));
    }

    // A camera over the harbour with the screen at `aspect` (height 2000 pixels).
    CameraResolution& Make(float aspect, float size, Vector3 position, bool maintainWidth,
                           int adapt) {
        Resize(aspect);
        run.Step();  // the screen is the new one before the camera's first frame
        SceneObject& o = SceneObject::Create("Main Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles({90, 0, 0});
        camera = &o.AddComponent<Camera>();
        camera->orthographicSize = size;
        auto& fit = SceneObject::Create("Fit").AddComponent<CameraResolution>();
        fit.maintainWidth = maintainWidth;
        fit.adaptPosition = adapt;
        return fit;
    }
};

}  // namespace

TEST_F(CameraFit, StartCapturesTheViewAndLogsAspectThenSize) {
    LogCapture log;
    auto& fit = Make(0.5f, 10, {2, 30, -4}, true, 1);
    run.Step();
    EXPECT_FLOAT_EQ(fit.defaultHeight, 10);
    EXPECT_FLOAT_EQ(fit.defaultWeidth, 5);
    EXPECT_EQ(fit.CameraPos, Vector3(2, 30, -4));
    std::vector<std::string> info;
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Info) info.push_back(l.message);
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "0.5");
    EXPECT_EQ(info[1], "10");
}

struct FitCase {
    const char* name;
    bool maintainWidth;
    int adapt;
    float laterAspect;
    float size;      // orthographic size expected after the change
    Vector3 camera;  // camera position expected after the change
};

class CameraFitCases : public CameraFit, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CameraFitCases, FollowTheAspect) {
    const FitCase& c = GetParam();
    Make(0.5f, 10, {2, 30, -4}, c.maintainWidth, c.adapt);
    run.Step();
    Resize(c.laterAspect);
    run.Step();
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-3f);
    Vector3 p = camera->GetTransform().Position();
    EXPECT_NEAR(p.x, c.camera.x, 1e-3f);
    EXPECT_NEAR(p.y, c.camera.y, 1e-3f);
    EXPECT_NEAR(p.z, c.camera.z, 1e-3f);
}

// Cases print and are named by their name.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFitCases,
    ::testing::Values(
        // Same aspect: the size stays and the adapted height becomes 0 whatever the multiplier.
        FitCase{"SameAspect", true, 1, 0.5f, 10, {2, 0, -4}},
        FitCase{"SameAspectAdapt3", true, 3, 0.5f, 10, {2, 0, -4}},
        // 0.5 to 0.45 keeps the half-width 5: size 11.11, height (10 - 11.11) * 1.
        FitCase{"Narrower", true, 1, 0.45f, 11.1111f, {2, -1.1111f, -4}},
        FitCase{"NarrowerAdapt0", true, 0, 0.45f, 11.1111f, {2, 0, -4}},
        // Without maintainWidth the size stays and the view shifts sideways.
        FitCase{"ShiftSideways", false, 1, 0.45f, 10, {0.5f, 30, -4}},
        FitCase{"ShiftSidewaysSameAspect", false, 2, 0.5f, 10, {0, 30, -4}},
        // Phone portrait, tablet and desktop landscape from the same start.
        FitCase{
            "Phone", true, 1, 9.0f / 19.5f, 5 / (9.0f / 19.5f), {2, 10 - 5 / (9.0f / 19.5f), -4}},
        FitCase{"Tablet", true, 1, 0.75f, 5 / 0.75f, {2, 10 - 5 / 0.75f, -4}},
        FitCase{"Desktop",
                true,
                1,
                16.0f / 9.0f,
                5 / (16.0f / 9.0f),
                {2, 10 - 5 / (16.0f / 9.0f), -4}}),
    [](const auto& info) { return std::string(info.param.name); });

// A harbour 6 by 10 with a wall along its top edge, seen from above with world +Z up the screen.
// Its frame is the harbour and the wall (x -1 to 7, z -7 to 4) with half a unit of water round it:
// 9 units wide and 12 high. A rock that does not touch it is left out, and so is a boat, which
// moves, even where it reaches past the wall.
struct HarbourCase {
    const char* name;
    float aspect;
    bool boardArea;  // the screens mark the upper half of the screen as the board's
    float size;      // orthographic size expected
    float x, z;      // camera position expected
};

class HarbourFit : public CameraFit, public ::testing::WithParamInterface<HarbourCase> {};

TEST_P(HarbourFit, TheHarbourAndItsWallsFillTheBoardsAreaOnOneAxis) {
    const HarbourCase& c = GetParam();
    auto block = [](const char* name, const char* tag, Vector3 at, Vector3 size) -> SceneObject& {
        SceneObject& o = SceneObject::Create(name);
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    };
    block("Harbour", "ParkArena", {3, 0, -2}, {6, 2, 10});
    block("Wall", "Block", {3, 0, 3.5f}, {8, 2, 1});
    block("Rock", "Block", {40, 0, 0}, {1, 2, 1});
    block("Boat", "Block", {3, 0, 3.5f}, {1, 1, 2}).AddComponent<BoatMovement>();
    if (c.boardArea) {
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<UIFrame>();
        SceneObject& area = SceneObject::Create("BoardArea");
        area.GetTransform().SetParent(&canvas.GetTransform());
        auto& rect = area.AddComponent<UIRect>();
        rect.anchorMin = {0, 0.5f};
        rect.anchorMax = {1, 1};
    }
    auto& fit = Make(0.5f, 20, {0, 0, 0}, true, 1);
    run.Step();
    Resize(c.aspect);
    run.Step();
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-3f);
    const Vector3 p = camera->GetTransform().Position();
    EXPECT_NEAR(p.x, c.x, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    EXPECT_NEAR(p.z, c.z, 1e-3f);
    EXPECT_NEAR(fit.defaultHeight, c.size, 1e-3f);
    EXPECT_NEAR(fit.defaultWeidth, c.size * c.aspect, 1e-3f);
}

void PrintTo(const HarbourCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HarbourFit,
    ::testing::Values(
        // Portrait 1:2: the width binds (9 / (2 * 0.5)), the middle of the frame in the middle.
        HarbourCase{"Portrait", 0.5f, false, 9, 3, -1.5f},
        // Landscape 2:1: the height binds (12 / 2).
        HarbourCase{"Landscape", 2, false, 6, 3, -1.5f},
        // In the upper half only: 1000 by 1000 of a 1000 by 2000 screen; the height binds (12
        // units in half the screen) and the frame's middle sits a quarter of the view above the
        // screen's middle.
        HarbourCase{"UpperHalfPortrait", 0.5f, true, 12, 3, -1.5f - 0.25f * 2 * 12},
        // In the upper half of a 4000 by 2000 screen: the height binds again.
        HarbourCase{"UpperHalfLandscape", 2, true, 12, 3, -1.5f - 0.25f * 2 * 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFit, WithoutAMainCameraItWarnsAndLeavesTheFrameAlone) {
    LogCapture log;
    SceneObject::Create("Fit").AddComponent<CameraResolution>();
    run.Step(3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CameraResolution: no main camera to fit"));
}

TEST(FrameRate, AskedForAsSoonAsTheComponentIsCreated) {
    HeadlessRun run;
    EXPECT_EQ(Time::TargetFrameRate(), -1);
    SceneObject::Create("FPS").AddComponent<ApplicationFPS60>();
    EXPECT_EQ(Time::TargetFrameRate(), 60);
}
