/*
 * Plays one windowed run from start to finish: it builds the platform, starts the engine on it,
 * loads the first scene and steps until the engine stops running. The platform supplies frame
 * times and events and, when a record was asked for, passes them to the recorder. The scene's hash
 * is carried out of the loop, to be joined with the saved data for the record's end state.
 */
#include "app/desktop/DesktopFrontEnd.h"

#include <cstdio>
#include <iostream>
#include <random>

#include "app/GameRun.h"
#include "app/StateHash.h"
#include "app/desktop/DesktopPlatform.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace harbour {

void RunDesktop(const DesktopJob& job) {
    const engine::SystemLanguage language = job.language ? *job.language : LocaleLanguage();
    std::unique_ptr<ScratchFolder> copy;
    if (job.leaveSavedData) copy = CopyOfSavedData(job.dataDir, "window");
    // The platform's storage works in this folder, so `copy` is held until the function ends.
    const std::filesystem::path dataDir = copy ? copy->path : job.dataDir;
    auto platform = std::make_shared<DesktopPlatform>(dataDir, language, job.started, job.size);

    // A window's run takes its seed from the machine; a record keeps it for the replay.
    std::random_device entropy;
    const std::uint32_t seed = entropy();

    RunRecording recording(job.record, *platform, seed, platform->StartClock(), job.level);
    platform->RecordInto(recording.Recorder());

    engine::RunSettings settings;
    settings.platform = platform;
    settings.contentRoot = job.contentRoot;
    settings.randomSeed = seed;
    engine::Engine::Start(settings);

    std::uint64_t sceneHash = 0;
    try {
        if (job.language) ApplyLanguage(*job.language);
        engine::SceneManager::LoadScene(FirstScene(job.level));
        // Hashed once before the loop, so a run whose first step ends it still has a scene hash.
        sceneHash = HashScene();
        while (engine::Engine::Running()) {
            engine::Engine::Step();
            // A step that stops the engine leaves sceneHash at the value from the step before.
            if (!engine::Engine::Running()) break;
            if (recording.Recorder()) sceneHash = HashScene();
            // The loop goes on after the request and ends only when the engine itself stops
            // running.
            if (job.frames > 0 && platform->Frame() == job.frames) platform->RequestQuit();
        }
    } catch (...) {
        // The engine is stopped before the error goes on to the caller; no record is saved then.
        engine::Engine::Stop();
        throw;
    }

    // The storage is read only after the loop, so the end state includes what was saved while
    // quitting.
    if (recording.Recorder())
        recording.Save(platform->Frame(), EndState(sceneHash, platform->GetStorage()));

    if (job.printStats) {
        // Engine time is per frame; drawing per frame drawn (frames that show nothing new are not
        // drawn again), so the frames per second of work are those of a picture that changes.
        const DesktopFigures& f = platform->Figures();
        // At least 1, so a run without frames doesn't divide by zero.
        const double n = f.frames > 0 ? f.frames : 1;
        const int drawnFrames = f.frames - f.unchangedFrames;
        const double drawn = drawnFrames > 0 ? drawnFrames : 1;
        const double engineMs = f.stepSeconds / n * 1e3;
        const double rasterMs = f.rasterSeconds / drawn * 1e3;
        const double uploadMs = f.uploadSeconds / drawn * 1e3;
        // With 100 frames of which 90 were unchanged, raster and upload times are divided by 10,
        // engine time by 100; 2 + 5 + 1 ms gives 8 ms, or 125 frames per second.
        const double workMs = engineMs + rasterMs + uploadMs;
        std::fprintf(stderr,
                     "harbour: desktop: first frame %.1f ms after start (window open at %.1f ms, "
                     "first frame drawn in %.1f ms); %d frames, %d drawn, at %dx%d; per drawn "
                     "frame %.3f ms of work (engine %.3f, raster %.3f, upload and present %.3f); "
                     "%.3f ms asleep per frame; %.0f frames per second of work; sound kept "
                     "%.1f ms ahead of the device, ran dry %d times, device stopped %d times\n",
                     f.firstFrameSeconds * 1e3, f.windowSeconds * 1e3, f.firstRasterSeconds * 1e3,
                     f.frames, drawnFrames, static_cast<int>(platform->ScreenSize().x),
                     static_cast<int>(platform->ScreenSize().y), workMs, engineMs, rasterMs,
                     uploadMs, f.paceSeconds / n * 1e3, workMs > 0 ? 1e3 / workMs : 0.0,
                     f.soundAheadSeconds * 1e3, f.soundDryRuns, f.soundDevicesLost);
    }
}

}  // namespace harbour
