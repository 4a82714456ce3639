#pragma once
// Engine: one run of the game. Start begins a fresh run (every piece of static state is reset),
// Step runs one frame in the documented order, Stop sends the quit hooks, destroys everything and
// ends the run. Tests start a run per test (HeadlessRun), so nothing leaks between them.
//
// One frame, in order (Engine::Step; each subsystem is called from there, nothing plugs itself in):
//   1. scene loads asked for in the previous frame complete (scene-loaded notice)
//   2. components that have not started run OnStart
//   3. input: the platform's events; this frame's touches; pause and resume reach
//      OnApplicationPause; a resize updates Screen; a quit ends the run here (quit hooks first)
//   4. physics: trigger enter and exit
//   5. OnUpdate of enabled components on active objects, in creation order; then the run's
//      services (the SDK stand-ins) update, in the order they were installed
//   6. routines whose wait is over resume; then tweens advance
//   7. OnLateUpdate
//   8. present: the audio mixer renders the frame's audio, the draw list is handed over with it
//   9. pending destructions happen
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Platform.h"

namespace engine {

class HeadlessPlatform;
class Component;

// A service that lives for one run beside the engine (the ad and analytics SDKs): installed
// through RunSettings (or later, on first use), updated once per frame in phase 5, shut down when
// the run ends. Main thread only, unless a service says otherwise.
class RunService {
  public:
    virtual ~RunService() = default;
    virtual void Update() {}
    // Finishes pending work before the run lets go of the service (joins worker threads).
    virtual void Shutdown() {}
};

struct RunSettings {
    std::shared_ptr<Platform> platform;  // a headless platform when empty
    std::filesystem::path contentRoot;   // the repository's content/ when empty
    std::filesystem::path
        storageFolder;       // for the default headless platform; a new temp folder when empty
    std::string firstScene;  // loaded in the first frame when set
    // The seed of the shared random source. Tests fix it; when empty (a device) it comes from
    // the platform's wall clock.
    std::optional<std::uint32_t> randomSeed;
    // Services for the run, in the order they update (a front-end's real SDK adapters, a test's
    // scripted stand-in). A kind of service that is not given here is made on first use.
    std::vector<std::shared_ptr<RunService>> services;
};

struct FrameProfile {
    static constexpr int kPhases = 9;
    double seconds[kPhases] = {};  // wall time of each phase of the last frame
};

class Engine {
  public:
    static void Start(RunSettings settings = {});
    static void Step();
    // Steps `frames` frames, or fewer if the run ends (a quit event).
    static void Steps(int frames);
    // Steps until `done` answers true or `maxFrames` have run; returns whether it answered true.
    // Stops early, answering false, if the run ends.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000);
    static void Stop();
    static bool Running();

    static Platform& GetPlatform();
    static std::shared_ptr<Platform> SharedPlatform();
    // The run's headless platform, or null when the run has another.
    static HeadlessPlatform* Headless();

    // Sends OnApplicationPause to every live component. The platform's Pause and Resume events
    // come through here; a pause while paused (or a resume while running) sends nothing.
    static void SendApplicationPause(bool paused);
    static bool IsPaused();

    // The draw list of the frame being built; renderers add to it in the present phase.
    static DrawList& FrameDrawList();

    // The random seed RunSettings fixed for this run; none when the source is to be seeded from
    // the wall clock.
    static std::optional<std::uint32_t> RandomSeed();

    // ---- run services
    // The first installed service that is a T, or null.
    template <class T>
    static std::shared_ptr<T> FindService() {
        for (auto& s : Services())
            if (auto t = std::dynamic_pointer_cast<T>(s)) return t;
        return nullptr;
    }
    // Replaces every installed T with `service` (the old ones are shut down); null removes them.
    template <class T>
    static void ReplaceService(std::shared_ptr<T> service) {
        ReplaceServiceErased([](RunService& s) { return dynamic_cast<T*>(&s) != nullptr; },
                             std::move(service));
    }

    // Registers a reset of static state, run at the start and at the end of every run.
    // Registrations are permanent; register once per piece of state (a function-local static
    // flag is enough).
    static void AddRunReset(std::function<void()> reset);
    // Runs begun in this process (a value that changes with each run).
    static int RunNumber();

    // The wall time of each phase of the last frame. Phases are timed only while profiling is
    // on (off when a run starts: a frame then reads no clock for it), and the profile holds
    // zeros until a frame has run with it on.
    static const FrameProfile& LastFrameProfile();
    static void SetFrameProfiling(bool on);

    // The phases of a frame, as numbered above; FrameProfile is indexed by them.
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

  private:
    static void WalkEveryFrame(std::vector<Component*>& list, void (Component::*hook)());
    static std::vector<std::shared_ptr<RunService>>& Services();
    static void ReplaceServiceErased(const std::function<bool(RunService&)>& isKind,
                                     std::shared_ptr<RunService> service);
};

// Static state that lasts for a run: one T for the process, put back to a new T at the start and
// the end of every run (AddRunReset). `Tag` tells apart pieces of state of the same type; each
// (T, Tag) is one piece.
template <class T, class Tag = T>
T& RunState() {
    static T state;
    static const bool registered = (Engine::AddRunReset([] { state = T{}; }), true);
    (void)registered;
    return state;
}

// A run on the headless platform for the length of a scope, with a fresh temporary storage
// folder that is removed afterwards, and random seed 1 unless the settings give another.
class HeadlessRun {
  public:
    explicit HeadlessRun(RunSettings settings = {});
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    HeadlessPlatform& Platform();
    const std::filesystem::path& Storage() const { return storage_; }
    // Steps `frames` frames, or fewer if the run ends.
    void Step(int frames = 1);

  private:
    std::filesystem::path storage_;
    bool ownsStorage_ = false;
};

}  // namespace engine
