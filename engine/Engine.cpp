#include "engine/Engine.h"

#include <chrono>
#include <cstdlib>
#include <random>

#include "engine/Assets.h"
#include "engine/CallHook.h"
#include "engine/Errors.h"
#include "engine/FramePicture.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Logger.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace detail {
extern World* gWorld;
void ResetPreferences();
}  // namespace detail

namespace {

struct Registry {
    std::vector<std::function<void()>> resets;
    int runNumber = 0;
    std::optional<std::uint32_t> randomSeed;
};
Registry& Reg() {
    static Registry r;
    return r;
}

void RunResets() {
    for (auto& reset : Reg().resets) {
        try {
            reset();
        } catch (...) {
            Logger::Exception("Engine: a run reset failed: " + DescribeCurrentException());
        }
    }
}

// Calls a run service (its update or its shut-down); a failure is logged after `failed` and the
// run goes on with the next service.
template <class F>
void CallService(const char* failed, F&& call) {
    try {
        call();
    } catch (...) {
        Logger::Exception(failed + DescribeCurrentException());
    }
}

constexpr const char* kShutdownFailed = "Engine: a service failed to shut down: ";

using Clock = std::chrono::steady_clock;

std::filesystem::path MakeTempFolder() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("harbour-run-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) return p;
    }
    throw InvalidOperationException("Engine: could not make a temporary storage folder in " +
                                    base.string());
}

}  // namespace

void Engine::AddRunReset(std::function<void()> reset) {
    Reg().resets.push_back(std::move(reset));
}

int Engine::RunNumber() {
    return Reg().runNumber;
}

void Engine::Start(RunSettings settings) {
    if (detail::gWorld)
        throw InvalidOperationException("Engine: a run is already going; Stop it first");
    Reg().runNumber++;
    auto* w = new World();
    detail::gWorld = w;
    if (!settings.platform) {
        HeadlessSettings hs;
        hs.storageFolder = settings.storageFolder;
        if (hs.storageFolder.empty()) hs.storageFolder = w->ownedStorage = MakeTempFolder();
        settings.platform = std::make_shared<HeadlessPlatform>(hs);
    }
    w->platform = settings.platform;
    w->headless = dynamic_cast<HeadlessPlatform*>(w->platform.get());
    w->realStart = w->platform->RealTime();
    w->screenSize = w->platform->ScreenSize();
    w->screenDensity = w->platform->ScreenDensity();
    w->services = std::move(settings.services);
    std::erase(w->services, nullptr);
    Reg().randomSeed = settings.randomSeed;
    Assets::SetContentRoot(settings.contentRoot.empty() ? std::filesystem::path(HARBOUR_CONTENT_DIR)
                                                        : settings.contentRoot);
    Assets::ClearCache();
    detail::ResetPreferences();
    RunResets();
    Preferences::Load();

    w->persistentScene = w->NewScene("DontDestroyOnLoad").Handle();
    w->activeScene = w->NewScene("Untitled").Handle();
    if (!settings.firstScene.empty()) SceneManager::LoadScene(settings.firstScene);
}

bool Engine::Running() {
    return detail::gWorld != nullptr;
}

Platform& Engine::GetPlatform() {
    return *World::Get().platform;
}

std::shared_ptr<Platform> Engine::SharedPlatform() {
    return World::Get().platform;
}

HeadlessPlatform* Engine::Headless() {
    World* w = World::Current();
    return w ? w->headless : nullptr;
}

bool Engine::IsPaused() {
    return World::Get().paused;
}

DrawList& Engine::FrameDrawList() {
    return World::Get().drawList;
}

std::optional<std::uint32_t> Engine::RandomSeed() {
    World::Get();
    return Reg().randomSeed;
}

std::vector<std::shared_ptr<RunService>>& Engine::Services() {
    return World::Get().services;
}

void Engine::ReplaceServiceErased(const std::function<bool(RunService&)>& isKind,
                                  std::shared_ptr<RunService> service) {
    auto& list = Services();
    std::vector<std::shared_ptr<RunService>> old;
    for (auto it = list.begin(); it != list.end();) {
        if (*it != service && isKind(**it)) {
            old.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    if (service && std::find(list.begin(), list.end(), service) == list.end())
        list.push_back(std::move(service));
    for (auto& s : old) CallService(kShutdownFailed, [&] { s->Shutdown(); });
}

const FrameProfile& Engine::LastFrameProfile() {
    return World::Get().profile;
}

void Engine::SetFrameProfiling(bool on) {
    World& w = World::Get();
    w.profiling = on;
    if (!on) w.profile = FrameProfile{};
}

// Calls one every-frame hook on the listed components that are started, enabled, not being
// destroyed and on an active object. Only the entries present when the walk begins are visited.
void Engine::WalkEveryFrame(std::vector<Component*>& list, void (Component::*hook)()) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Large scenes are bound by memory, not by the calls: ask early for a component a few
        // steps ahead. The walk reads only the component (its flags mirror its object's), and
        // components lie side by side in their memory, so this is a stream.
        if (i + 16 < n) __builtin_prefetch(list[i + 16]);
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabled_ || c->destroying_ || !c->ownerActive_) continue;
        CallHook(c, [&] { (c->*hook)(); });
    }
}

void Engine::Step() {
    World& w = World::Get();
    // One clock read at each phase boundary, and none at all unless the profile is wanted.
    const bool profiling = w.profiling;
    Clock::time_point phaseStart;
    if (profiling) phaseStart = Clock::now();
    auto mark = [&](Phase p) {
        if (!profiling) return;
        const auto now = Clock::now();
        w.profile.seconds[static_cast<int>(p)] =
            std::chrono::duration<double>(now - phaseStart).count();
        phaseStart = now;
    };

    // Clock: the frame's time, scaled and unscaled.
    w.frameCount++;
    w.unscaledDeltaTime = w.platform->NextFrameTime();
    w.deltaTime = w.unscaledDeltaTime * w.timeScale;
    w.gameTime += w.deltaTime;
    w.realTime = w.platform->RealTime() - w.realStart;

    // 1. Scene loads and unloads asked for in the previous frame.
    if (!w.pendingLoads.empty() || !w.pendingUnloads.empty()) w.CompleteSceneRequests();
    mark(Phase::SceneLoad);

    // 2. Components that have not started, in creation order. Disabled ones wait.
    if (!w.startQueue.empty()) {
        // Components that wait (disabled ones) come back every frame: the lists are kept from
        // frame to frame, so waiting allocates nothing.
        thread_local std::vector<Component*> queue;
        thread_local std::vector<std::pair<Component*, std::uint64_t>> pending;
        queue.clear();
        pending.clear();
        std::swap(queue, w.startQueue);
        for (auto* c : queue)
            if (c) pending.emplace_back(c, c->GetInstanceID());
        // Plain names, not a structured binding: the hook lambdas below capture them.
        for (auto& [component, id] : pending) {
            Component* c = component;
            if (!Object::Lookup(c->HandleSlot(), id)) continue;
            if (c->started_ || c->destroying_) continue;
            if (!c->created_ || !c->enabled_ || !c->Owner().ActiveInHierarchy()) {
                w.startQueue.push_back(c);
                continue;
            }
            c->started_ = true;
            CallHook(c, [&] { c->OnStart(); });
        }
    }
    mark(Phase::Start);

    // 3. Input: the platform's events. A quit ends the run here; the rest of the frame is not run.
    w.UpdateInput();
    mark(Phase::Input);
    if (w.quitRequested) {
        Stop();
        return;
    }

    // 4. Physics: trigger enter and exit. The physics step is called here, before the updates
    //    that read its contacts.
    Physics::Step();
    mark(Phase::Physics);

    // 5. Every-frame hooks. Components added during the walk start next frame. Then the run's
    //    services, in installation order (the ad SDK raises its events from its update).
    WalkEveryFrame(w.updateList, &Component::OnUpdate);
    if (!w.services.empty()) {
        auto services = w.services;  // a service's update may install or replace services
        for (auto& service : services)
            CallService("Engine: a service's update failed: ", [&] { service->Update(); });
    }
    mark(Phase::Update);

    // 6. Routines whose wait is over; then tweens advance (the tween step is called here, after
    //    the routines, so a routine that starts a tween sees it move in the same frame).
    if (!w.routines.empty()) w.ResumeRoutines();
    Tween::Advance(w.deltaTime);
    mark(Phase::Routines);

    // 7. Late every-frame hooks.
    WalkEveryFrame(w.lateUpdateList, &Component::OnLateUpdate);
    mark(Phase::LateUpdate);

    // 8. Present: the frame's audio is mixed; renderers fill the draw list; the platform gets
    //    both. A platform that wants no sound gets none, the voices moved on all the same; one
    //    that wants no picture gets an empty list.
    if (w.platform->WantsAudio()) {
        AudioMixer::MixFrame(w.frameAudio, w.unscaledDeltaTime, w.platform->AudioSampleRate());
    } else {
        AudioMixer::AdvanceFrame(w.unscaledDeltaTime, w.platform->AudioSampleRate());
        w.frameAudio.clear();
    }
    if (w.platform->WantsPicture())
        BuildFramePicture(w.drawList, w.screenSize);  // what the frame shows: see FramePicture.h
    else
        w.drawList.Clear();
    w.platform->Present(w.drawList, w.frameAudio);
    mark(Phase::Present);

    // 9. Pending destructions.
    if (!w.destroyObjects.empty() || !w.destroyComponents.empty() || w.deadObjects)
        w.FlushDestroyed();
    mark(Phase::EndOfFrame);
}

void Engine::Steps(int frames) {
    for (int i = 0; i < frames && Running(); ++i) Step();
}

bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (!Running()) return false;
        Step();
    }
    return Running() && done();
}

void Engine::SendApplicationPause(bool paused) {
    World& w = World::Get();
    if (w.paused == paused) return;
    w.paused = paused;
    std::vector<std::pair<Component*, std::uint64_t>> all;
    for (auto& o : w.objects)
        if (!o->IsDestroying() && o->ActiveInHierarchy())
            for (auto& c : o->Components()) all.emplace_back(c.get(), c->GetInstanceID());
    for (auto& [component, id] : all) {
        Component* c = component;
        if (!Object::Lookup(c->HandleSlot(), id) || !c->Enabled()) continue;
        CallHook(c, [&] { c->OnApplicationPause(paused); });
    }
}

void Engine::Stop() {
    World* w = World::Current();
    if (!w) return;
    w->stopping = true;
    // The application is quitting: every live component hears it, then everything is destroyed.
    std::vector<std::pair<Component*, std::uint64_t>> all;
    for (auto& o : w->objects)
        if (!o->dead_ && o->ActiveInHierarchy())
            for (auto& c : o->Components()) all.emplace_back(c.get(), c->GetInstanceID());
    for (auto& [component, id] : all) {
        Component* c = component;
        if (!Object::Lookup(c->HandleSlot(), id)) continue;
        CallHook(c, [&] { c->OnApplicationQuit(); });
    }
    w->DestroyRoots([](const SceneObject&) { return true; });
    w->FlushDestroyed();
    for (auto& r : w->routines)
        if (r.handle) r.handle.destroy();
    w->routines.clear();
    w->routineOwners.clear();
    w->objects.clear();
    // Services finish their work (worker threads) before the run lets go of them, last first.
    auto services = std::move(w->services);
    w->services.clear();
    for (auto it = services.rbegin(); it != services.rend(); ++it)
        CallService(kShutdownFailed, [&] { (*it)->Shutdown(); });
    services.clear();
    RunResets();
    Reg().randomSeed.reset();
    Assets::ClearCache();
    detail::gWorld = nullptr;
    const std::filesystem::path owned = w->ownedStorage;
    delete w;
    if (!owned.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(owned, ec);
    }
}

// ---------------------------------------------------------------- HeadlessRun

HeadlessRun::HeadlessRun(RunSettings settings) {
    if (!settings.randomSeed) settings.randomSeed = 1;
    if (!settings.platform) {
        if (settings.storageFolder.empty()) {
            storage_ = MakeTempFolder();
            ownsStorage_ = true;
            settings.storageFolder = storage_;
        } else {
            storage_ = settings.storageFolder;
        }
    }
    Engine::Start(std::move(settings));
}

HeadlessRun::~HeadlessRun() {
    Engine::Stop();
    if (ownsStorage_) {
        std::error_code ec;
        std::filesystem::remove_all(storage_, ec);
    }
}

HeadlessPlatform& HeadlessRun::Platform() {
    auto* h = Engine::Headless();
    if (!h) throw InvalidOperationException("HeadlessRun: the run has no headless platform");
    return *h;
}

void HeadlessRun::Step(int frames) {
    if (!Engine::Running())
        throw InvalidOperationException("HeadlessRun: the run has ended (a quit event ended it)");
    Engine::Steps(frames);
}

}  // namespace engine
