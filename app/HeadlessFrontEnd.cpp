/*
 * Runs the game without a window and reports how the run ended. RunHeadless takes storage, screen
 * and language from the job or from a replayed record, sets up the platform, steps the engine and
 * hashes the scene, and stops the engine before it reads the saved file and the last picture.
 * AppHeadlessPlatform sits between the engine and the base platform: recorded times and events go
 * in through it, and those it hands out are passed to the recorder. Replay, language and recorder
 * must be in place before Engine::Start.
 */
#include "app/HeadlessFrontEnd.h"

#include <random>

#include "app/GameRun.h"
#include "app/StateHash.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Storage.h"
#include "flow/GameManager.h"
#include "render/Screenshot.h"
#include "render/Typesetter.h"

namespace harbour {

AppHeadlessPlatform::AppHeadlessPlatform(engine::HeadlessSettings settings)
    : HeadlessPlatform(std::move(settings)) {}

// Keeps a pointer, so the record must outlive the platform's use of it. The real clock is
// uncoupled from frame times because NextFrameTime advances it by the recorded amount itself.
void AppHeadlessPlatform::Replay(const InputRecord& record) {
    replay_ = &record;
    SetRealTimeFollowsFrames(false);
    SetWallClock(record.clock);
    for (const RecordedEvent& e : record.events) Schedule(e.frame, e.event);
}

float AppHeadlessPlatform::NextFrameTime() {
    double realAdvance = 0;
    if (replay_) {
        // The base call below moves on to the coming frame, so its number is one ahead here: with
        // Frame() at 0, the times of frame 1 are looked up.
        const int frame = Frame() + 1;
        SetFrameTime(replay_->FrameTime(frame));
        realAdvance = replay_->RealAdvance(frame);
    }
    const float frameTime = HeadlessPlatform::NextFrameTime();
    if (replay_)
        AdvanceRealTime(realAdvance);
    else
        realAdvance = frameTime;
    if (recorder_) recorder_->BeginFrame(Frame(), frameTime, realAdvance);
    return frameTime;
}

void AppHeadlessPlatform::PollEvents(std::vector<engine::PlatformEvent>& out) {
    // The caller's vector may already hold events; only those appended from this index on belong
    // to this poll and are recorded.
    const std::size_t from = out.size();
    HeadlessPlatform::PollEvents(out);
    if (recorder_) recorder_->Events(Frame(), out, from);
}

HeadlessResult RunHeadless(const HeadlessJob& job) {
    const InputRecord* replay = job.replay;
    // Declared before the platform so that the folder is removed after the local platform pointer
    // is gone, also when an exception leaves the function.
    std::unique_ptr<ScratchFolder> scratch;
    engine::HeadlessSettings hs;
    if (replay) {
        scratch = std::make_unique<ScratchFolder>("replay");
        hs.storageFolder = scratch->path;
        hs.screenSize = replay->screen;
        hs.screenDensity = replay->density;
        if (replay->data) {
            engine::FolderStorage store(hs.storageFolder);
            if (auto written = store.Write(kSavedDataFile, *replay->data); !written)
                throw RunError("replay: " + written.error);
        }
    } else if (job.leaveSavedData) {
        // The run starts from a copy of the saved data, and the original stays as it was.
        scratch = CopyOfSavedData(job.dataDir, "run");
        hs.storageFolder = scratch->path;
        hs.screenSize = job.screen;
    } else {
        hs.storageFolder = job.dataDir;
        hs.screenSize = job.screen;
    }
    hs.keepAudio = false;
    hs.drawFrames = !job.screenshot.empty() || job.drive;  // what may look at the picture
    auto platform = std::make_shared<AppHeadlessPlatform>(hs);
    platform->SetTextMeasure(render::MeasureText);

    std::optional<engine::SystemLanguage> language = job.language;
    if (replay) {
        language = engine::ParseSystemLanguage(replay->language);
        if (!language)
            throw RunError("replay: the record's language '" + replay->language +
                           "' is not a device language");
        platform->Replay(*replay);
    }
    if (language) platform->Device().language = *language;

    // Built after the device language is set and before the engine starts, since it captures both
    // the language and the saved data the run begins with.
    RunRecording recording(job.record, *platform, replay ? replay->seed : 1u, platform->WallTime(),
                           replay ? replay->level : job.level);
    platform->RecordInto(recording.Recorder());

    engine::RunSettings settings;
    settings.platform = platform;
    settings.contentRoot = job.contentRoot;
    settings.randomSeed = replay ? replay->seed : 1u;
    engine::Engine::Start(settings);

    HeadlessResult result;
    std::uint64_t sceneHash = 0;
    try {
        if (job.language && !replay) ApplyLanguage(*job.language);
        result.scene = FirstScene(replay ? replay->level : job.level);
        engine::SceneManager::LoadScene(result.scene);
        const int last = replay ? replay->LastFrame() : job.frames;
        // The end state is the scene after the last frame that ran whole: hashed once, when the
        // loop ends, or before a frame that a quit will end in its input phase.
        while (engine::Engine::Running() && (job.drive ? true : platform->Frame() < last)) {
            // A quit ends the engine inside Step, after which the scene can't be hashed, so the
            // hash is taken beforehand. When no quit comes, the hash after the loop is the one
            // that counts.
            if (platform->QuitDue()) sceneHash = HashScene();
            engine::Engine::Step();
            // Once a failed level is noted it is no longer asked for, so the first one is kept.
            if (!result.failedLevel && engine::Engine::Running())
                if (const GameManager* manager = GameManager::Find())
                    result.failedLevel = manager->FailedLevel();
            if (job.drive && engine::Engine::Running() && !job.drive(*platform)) break;
        }
        if (engine::Engine::Running()) sceneHash = HashScene();
    } catch (...) {
        // An error in loading or stepping still stops the engine before it goes on to the caller.
        engine::Engine::Stop();
        throw;
    }
    if (engine::Engine::Running()) {
        result.shownScene = engine::SceneManager::ActiveScene().Name();
        engine::Engine::Stop();
    }
    if (result.shownScene.empty()) result.shownScene = result.scene;
    result.frames = platform->Frame();
    result.saveError = engine::Preferences::LastSaveError();  // the quit hooks saved last

    // Must follow Stop: the quit hooks write the preferences file, and its contents are part of
    // this hash.
    result.endState = EndState(sceneHash, platform->Files());

    if (!job.screenshot.empty()) {
        const engine::DrawList& frame = platform->LastFrame();
        if (platform->PresentedFrames() == 0)
            throw RunError("--screenshot: no frame was drawn (--frames 0?)");
        // Written as it is drawn, a band at a time: the whole picture is never held.
        render::Rasterizer rasterizer;
        render::Screenshot shot;
        try {
            shot = render::WriteScreenshot(rasterizer, frame, job.screenshot);
        } catch (const std::exception& e) {
            throw RunError(std::string("--screenshot: ") + e.what());
        }
        result.stats = shot.stats;
        result.picture = {static_cast<float>(shot.width), static_cast<float>(shot.height)};
    }

    // Comes last, so a screenshot that fails leaves no input record written.
    recording.Save(result.frames, result.endState);
    return result;
}

}  // namespace harbour
