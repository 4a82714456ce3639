#pragma once
// Engine: one run of the game. Start begins a fresh run (every piece of static state is reset),
// Step runs one frame in the documented order, Stop sends the quit hooks, destroys everything and
// ends the run. Tests start a run per test (HeadlessRun), so nothing leaks between them.
//
// One frame, in order:
//   1. scene loads asked for in the previous frame complete (scene-loaded notice)
//   2. components that have not started run OnStart
//   3. input: this frame's touches
//   4. physics: trigger enter and exit
//   5. OnUpdate of enabled components on active objects, in creation order
//   6. routines whose wait is over resume; tweens advance
//   7. OnLateUpdate
//   8. audio is mixed and the front-end draws
//   9. pending destructions happen
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace engine {

class HeadlessPlatform;
class Component;

struct RunSettings {
    std::shared_ptr<Platform> platform;  // a headless platform when empty
    std::filesystem::path contentRoot;   // the repository's content/ when empty
    std::filesystem::path
        storageFolder;       // for the default headless platform; a new temp folder when empty
    std::string firstScene;  // loaded in the first frame when set
};

struct FrameProfile {
    static constexpr int kPhases = 9;
    double seconds[kPhases] = {};  // wall time of each phase of the last frame
};

class Engine {
  public:
    static void Start(RunSettings settings = {});
    static void Step();
    static void Steps(int frames);
    // Steps until `done` answers true or `maxFrames` have run; returns whether it answered true.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000);
    static void Stop();
    static bool Running();

    static Platform& GetPlatform();
    // The run's headless platform, or null when the run has another.
    static HeadlessPlatform* Headless();

    // Sends OnApplicationPause to every live component.
    static void SendApplicationPause(bool paused);

    // Registers a reset of static state, run at the start and at the end of every run.
    // Registrations are permanent; register once per piece of state (a function-local static
    // flag is enough).
    static void AddRunReset(std::function<void()> reset);
    // Runs begun in this process (a value that changes with each run).
    static int RunNumber();

    static const FrameProfile& LastFrameProfile();

    // Engine subsystems (physics, tweens, audio) plug into the frame at a fixed phase. Hooks are
    // permanent registrations made from static initialisers; they run in registration order.
    enum class Phase {
        SceneLoad = 0,
        Start,
        Input,
        Physics,
        Update,
        Routines,
        LateUpdate,
        Present,
        EndOfFrame
    };
    static bool AddPhaseHook(Phase phase, std::function<void()> hook);

  private:
    static void WalkEveryFrame(std::vector<Component*>& list, void (Component::*hook)());
};

// A run on the headless platform for the length of a scope, with a fresh temporary storage
// folder that is removed afterwards.
class HeadlessRun {
  public:
    explicit HeadlessRun(RunSettings settings = {});
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    HeadlessPlatform& Platform();
    const std::filesystem::path& Storage() const { return storage_; }
    void Step(int frames = 1);

  private:
    std::filesystem::path storage_;
    bool ownsStorage_ = false;
};

}  // namespace engine
