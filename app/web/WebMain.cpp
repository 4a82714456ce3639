// The page's game: starts the engine on the web platform, loads the first scene as every
// front-end does (app/GameRun.h) and steps one frame per display frame. The page (page.js) calls
// the exported functions below for its events.
//
// A hidden page gets no display frames, so a pause, a resume and a quit are stepped at once: the
// pause saves the record before the browser may freeze the page, and a quit runs the quit hooks
// (which save it again) while the page is still there to run them.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "app/GameRun.h"
#include "app/web/BoardStatus.h"
#include "app/web/WebPlatform.h"
#include "engine/Engine.h"
#include "engine/Logger.h"
#include "engine/SceneManager.h"
#include "player/UtilityGame.h"

extern "C" {
void harbour_frame_done(int frame, const char* scene, double workMs);
int harbour_query_level();
}

namespace {

std::shared_ptr<harbour::WebPlatform> gPlatform;

using Type = engine::PlatformEvent::Type;

void Report(double workMs) {
    if (!engine::Engine::Running()) {
        harbour_frame_done(gPlatform->Frame(), "", workMs);
        return;
    }
    harbour_frame_done(gPlatform->Frame(), engine::SceneManager::ActiveScene().Name().c_str(),
                       workMs);
}

void StepNow() {
    if (!engine::Engine::Running()) return;
    const double begin = emscripten_get_now();
    try {
        engine::Engine::Step();
    } catch (const std::exception& e) {
        engine::Logger::Exception(std::string("web: the frame failed: ") + e.what());
    }
    const double workMs = emscripten_get_now() - begin;
    if (!engine::Engine::Running()) emscripten_cancel_main_loop();
    Report(workMs);
}

void Frame() {
    StepNow();
}

// Until the first level frame, frames follow one another without waiting for the display: the
// boot's frames draw the loading screen and ask for the level, and a wait for the display's next
// frame between them only delays the level (a browser still paints between two of them when a
// display frame is due). From the first level frame on, frames come with the display; so they do
// after kStartFrames, should the boot not reach a level (it waits on something, or failed).
constexpr int kStartFrames = 30;

void StartFrame(void*) {
    StepNow();
    if (!engine::Engine::Running()) return;
    if (engine::SceneManager::ActiveScene().Name().starts_with("Level") ||
        gPlatform->Frame() >= kStartFrames)
        emscripten_set_main_loop(Frame, 0, false);
    else
        emscripten_async_call(StartFrame, nullptr, 0);
}

}  // namespace

extern "C" {

// type: 0 down, 1 move, 2 up, 3 cancel; the position in CSS pixels from the top left.
EMSCRIPTEN_KEEPALIVE void harbour_pointer(int type, int id, float x, float y) {
    if (!gPlatform || type < 0 || type > 3) return;
    gPlatform->Pointer(static_cast<Type>(type), id, x, y);
}

// 0 hidden (pause), 1 shown again (resume), 2 the page goes (quit); each is stepped at once.
EMSCRIPTEN_KEEPALIVE void harbour_lifecycle(int kind) {
    if (!gPlatform) return;
    static constexpr Type kTypes[] = {Type::Pause, Type::Resume, Type::Quit};
    if (kind < 0 || kind > 2) return;
    gPlatform->Lifecycle(kTypes[kind]);
    StepNow();
}

// The running level for the page's tests (window.harbour.board): BoardStatus.h. The text lives
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* harbour_board() {
    static std::string json;
    json = engine::Engine::Running() ? harbour::BoardStatusJson() : std::string("{}");
    return json.c_str();
}

// The page's size, pixel ratio or safe area changed.
EMSCRIPTEN_KEEPALIVE void harbour_resized() {
    if (gPlatform) gPlatform->ScreenChanged();
}

}  // extern "C"

int main() {
    gPlatform = std::make_shared<harbour::WebPlatform>();
    engine::RunSettings settings;
    settings.platform = gPlatform;
    settings.contentRoot = "/content";  // the page's preloaded content package
    engine::Engine::Start(settings);
    try {
        // ?level=N starts there, moving the saved record to it, as --level does.
        std::optional<int> level;
        if (const int asked = harbour_query_level(); asked > 0) {
            if (asked <= UtilityGame::MaxLevel)
                level = asked;
            else
                engine::Logger::Warning(
                    "web: there is no level " + std::to_string(asked) + " (the levels are 1 to " +
                    std::to_string(UtilityGame::MaxLevel) + "); starting where the record is");
        }
        engine::SceneManager::LoadScene(harbour::FirstScene(level));
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("web: the game cannot start: ") + e.what());
        engine::Engine::Stop();
        Report(0);
        return 1;
    }
    emscripten_async_call(StartFrame, nullptr, 0);
    return 0;
}
