#include "app/desktop/DesktopPlatform.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "app/desktop/DesktopFrontEnd.h"
#include "render/Typesetter.h"

namespace harbour {

namespace {

using Clock = std::chrono::steady_clock;
using engine::PlatformEvent;
using Type = PlatformEvent::Type;

constexpr double kMaxFrameTime = 0.1;  // a longer frame (a dragged window) counts as this long
// One frame every 0.1 s, which is also the longest frame time handed out; a lower rate would push
// every minimised frame past that bound.
constexpr int kMinimisedFrameRate = 10;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The starting window: 9:19.5 portrait, 800 points high, or 85% of the usable display height.
void StartSize(int& w, int& h) {
    // The height stays 800 (width 369) when the display's bounds cannot be read. A usable height
    // of 600 gives 510 by 235, and the floor of 240 keeps a tiny display from shrinking the window
    // further.
    h = 800;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        h = std::min(h, static_cast<int>(usable.h * 0.85));
    h = std::max(h, 240);
    w = static_cast<int>(std::lround(h * 9.0 / 19.5));
}

// ALSA writes its own errors to stderr (eight lines when the machine has no sound card) before
// SDL gives up on it; the game then says it once, in its own words. SDL loads this same libasound,
// so the error handler set here holds for SDL's calls too; the library stays loaded for as long
// as they may come. With HARBOUR_LOG=info the library's own lines are kept, for whoever looks into
// a sound problem. Without libasound there is nothing to silence.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
    const char* log = std::getenv("HARBOUR_LOG");
    if (log && std::string(log) == "info") return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (void* set = dlsym(alsa, "snd_lib_error_set_handler"))
        reinterpret_cast<SetHandler>(set)(&IgnoreAlsaError);
}

}  // namespace

// The small fields are compared first, so a changed size, colour or view settles the answer before
// the item lists are walked.
bool SameFrame(const engine::DrawList& a, const engine::DrawList& b) {
    return a.screenSize == b.screenSize && a.clear == b.clear && a.view == b.view &&
           a.items == b.items;
}

DesktopPlatform::DesktopPlatform(const std::filesystem::path& dataDir,
                                 engine::SystemLanguage language, Clock::time_point started,
                                 engine::Vector2 size)
    : storage_(dataDir), started_(started) {
    device_.language = language;
    device_.model = "desktop";
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // and the mouse as the mouse only
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw NoDisplay(std::string("no display could be opened (") + SDL_GetError() + ")");
    // When no display answers, SDL falls back to drivers that draw into memory: the game would
    // run in a window nobody can see. Only a driver asked for by name is taken as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && *asked)) {
        SDL_Quit();
        const char* display = std::getenv("DISPLAY");
        throw NoDisplay(std::string("no display could be opened (DISPLAY is ") +
                        (display && *display ? "'" + std::string(display) + "'" : "not set") +
                        ", and no Wayland compositor answered)");
    }
    int w = 0, h = 0;
    StartSize(w, h);
    if (size.x >= 1 && size.y >= 1) {
        w = static_cast<int>(size.x);
        h = static_cast<int>(size.y);
    }
    // The window opens hidden and shows once its renderer exists: a renderer that needs a window
    // of another kind (OpenGL) has SDL destroy the first one and make a new one, which the player
    // would see flash, and which a tool finding the window by its title could take for the game's.
    window_ = SDL_CreateWindow("Harbour", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        std::string why = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        throw NoDisplay("no window could be opened (" + why + ")");
    }
    SDL_ShowWindow(window_);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        displayRate_ = mode.refresh_rate;
    std::vector<PlatformEvent> ignored;
    Resized(ignored);  // the first size is the run's start, not an event
    startWall_ = engine::SystemWallClock();
    lastFrame_ = Clock::now();
    figures_.windowSeconds = Seconds(lastFrame_ - started_);
    nextDeadline_ = lastFrame_;
}

DesktopPlatform::~DesktopPlatform() {
    if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
    // A texture belongs to its renderer and a renderer to its window, so they are destroyed from
    // the innermost outwards, with SDL_Quit last.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool DesktopPlatform::OpenAudio() {
    // A device opened again after one stopped says nothing when none answers: the loss was said.
    const bool quiet = figures_.soundDevicesLost > 0;
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (!quiet)
            std::cerr << "harbour: no audio (" << SDL_GetError() << "): playing without sound\n";
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioSampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audioDevice_) {
        if (!quiet)
            std::cerr << "harbour: no audio device (" << SDL_GetError()
                      << "): playing without sound\n";
        return false;
    }
    audioFeed_.emplace(have.samples, AudioSampleRate());
    SDL_PauseAudioDevice(audioDevice_, 0);
    if (quiet && !audioBackSaid_) {
        audioBackSaid_ = true;
        std::cerr << "harbour: a sound device answers again\n";
    }
    return true;
}

// The device stopped (unplugged, or its driver failed): it is closed, and the default device is
// opened again a second later, and every two seconds after that until one answers.
void DesktopPlatform::LostAudio() {
    SDL_CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
    if (++figures_.soundDevicesLost == 1)
        std::cerr << "harbour: the sound device stopped; sound comes back when a device answers\n";
    audioRetry_ = Clock::now() + std::chrono::seconds(1);
}

void DesktopPlatform::FeedAudio(std::span<const float> audio) {
    if (!audioDevice_ && figures_.soundDevicesLost > 0 && Clock::now() >= audioRetry_ &&
        !OpenAudio())
        audioRetry_ = Clock::now() + std::chrono::seconds(2);
    if (!audioDevice_ || audio.empty()) return;
    constexpr std::size_t kFrameBytes = 2 * sizeof(float);
    const AudioFeed::Step step =
        audioFeed_->Next(audio, SDL_GetQueuedAudioSize(audioDevice_) / kFrameBytes);
    if (step.clear) SDL_ClearQueuedAudio(audioDevice_);
    if (step.silence > 0) {
        if (silence_.size() < 2 * step.silence) silence_.resize(2 * step.silence, 0.0f);
        SDL_QueueAudio(audioDevice_, silence_.data(),
                       static_cast<Uint32>(step.silence * kFrameBytes));
    }
    if (step.samples)
        SDL_QueueAudio(audioDevice_, audio.data(),
                       static_cast<Uint32>(audio.size() * sizeof(float)));
    figures_.soundAheadSeconds = static_cast<double>(audioFeed_->Target()) / AudioSampleRate();
    figures_.soundDryRuns = audioFeed_->DryRuns();
}

// The result is above zero on each path, which NextFrameTime needs because it divides by it. A
// target of 0 or less, such as the initial -1, means that the display's rate applies.
int DesktopPlatform::PacedFrameRate() const {
    if (minimised_) return kMinimisedFrameRate;
    return targetFrameRate_ > 0 ? targetFrameRate_ : displayRate_;
}

float DesktopPlatform::NextFrameTime() {
    // Sleep until this frame's turn; a frame that comes late starts the schedule anew, so a slow
    // frame is not followed by a burst of quick ones.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / PacedFrameRate()));
    auto now = Clock::now();
    // At 60 frames per second the period is about 16.7 ms. Called 10 ms after the last deadline,
    // this sleeps 6.7 ms. Called 20 ms after, it is 3.3 ms late and keeps the schedule, so the
    // next wait is shorter. Called 40 ms after, it is 23.3 ms late, more than a period, and the
    // schedule restarts from now.
    nextDeadline_ += period;
    if (nextDeadline_ > now) {
        std::this_thread::sleep_until(nextDeadline_);
        const auto woke = Clock::now();
        figures_.paceSeconds += Seconds(woke - now);
        now = woke;
    } else if (now - nextDeadline_ > period) {
        nextDeadline_ = now;
    }
    // The first frame has no predecessor to measure from, so it gets one nominal period instead of
    // the time spent loading since the constructor.
    const double real = frame_ == 0 ? 1.0 / PacedFrameRate() : Seconds(now - lastFrame_);
    lastFrame_ = now;
    ++frame_;
    const float frameTime = static_cast<float>(std::min(real, kMaxFrameTime));
    // The real clock moves by the frame time too, unless the frame was bounded, so a record needs
    // a second figure only for the rare long frame.
    const double realStep = real > kMaxFrameTime ? real : static_cast<double>(frameTime);
    // After a 0.25 s stall the engine gets 0.1 s while this clock moves 0.25 s; otherwise both
    // move by the same rounded float. Load and store are separate steps, so this must remain the
    // only writer; the atomic lets another thread read a whole value.
    realClock_.store(realClock_.load(std::memory_order_relaxed) + realStep,
                     std::memory_order_relaxed);
    if (recorder_) recorder_->BeginFrame(frame_, frameTime, realStep);
    return frameTime;
}

engine::WallClock DesktopPlatform::WallTime() {
    engine::WallClock now = startWall_;
    // Derived from the start reading and the real clock, so it stands still within a frame and
    // ignores changes to the system's clock during the run.
    now.utcMicroseconds += std::llround(RealTime() * 1e6);
    return now;
}

engine::TextMetrics DesktopPlatform::MeasureText(std::string_view utf8, float fontSize, bool bold) {
    return render::MeasureText(utf8, fontSize, bold);
}

// ---------------------------------------------------------------- events

engine::Vector2 DesktopPlatform::WindowToPixels(float x, float y) const {
    // For a window of 400 by 800 points and 800 by 1600 pixels, the point (100, 200) becomes (200,
    // 1200): both values double, then y is counted from the bottom.
    const float sx = points_.x > 0 ? pixels_.x / points_.x : 1;
    const float sy = points_.y > 0 ? pixels_.y / points_.y : 1;
    return {x * sx, pixels_.y - y * sy};
}

// Gives each finger on the screen a small number that lasts until it lifts, when Translate erases
// the entry. Numbers start at 1 because 0 is the mouse's, and they are not reused: the same finger
// touching again gets a new one.
int DesktopPlatform::FingerId(long long finger) {
    auto [it, added] = fingers_.try_emplace(finger, nextFinger_);
    if (added) ++nextFinger_;
    return it->second;
}

void DesktopPlatform::Resized(std::vector<PlatformEvent>& out) {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;  // minimised to nothing: keep the last size
    const engine::Vector2 pixels{static_cast<float>(pw), static_cast<float>(ph)};
    points_ = {static_cast<float>(ww), static_cast<float>(wh)};
    const float density = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
    // SDL can report a size change that alters neither value, and the engine should hear of real
    // changes only. points_ is already updated by then, since WindowToPixels needs it either way.
    if (pixels == pixels_ && density == density_) return;
    pixels_ = pixels;
    density_ = density;
    out.push_back(PlatformEvent::Resized(pixels_, density_));
}

void DesktopPlatform::Translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.push_back(PlatformEvent::Of(Type::Quit));
            break;
        case SDL_AUDIODEVICEREMOVED:
            if (!e.adevice.iscapture && audioDevice_ && e.adevice.which == audioDevice_)
                LostAudio();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture may have lost what it showed: a new one takes the whole picture.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            shownValid_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Resized(out);
                    shownValid_ = false;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    shownValid_ = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    [[fallthrough]];
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
                    if (mouseDown_) {  // the touch is taken away, as a phone does on a call
                        mouseDown_ = false;
                        PlatformEvent c = PlatformEvent::Of(Type::PointerCancel);
                        c.pointerId = 0;
                        out.push_back(c);
                    }
                    out.push_back(PlatformEvent::Of(Type::Pause));
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) minimised_ = false;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
                    if (!minimised_ && focused_) out.push_back(PlatformEvent::Of(Type::Resume));
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (!e.key.repeat && (key == SDLK_F11 || (alt && key == SDLK_RETURN))) {
                const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                !mouseDown_) {
                mouseDown_ = true;
                out.push_back(PlatformEvent::Pointer(
                    Type::PointerDown, WindowToPixels(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y))));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                out.push_back(PlatformEvent::Pointer(
                    Type::PointerMove, WindowToPixels(static_cast<float>(e.motion.x),
                                                      static_cast<float>(e.motion.y))));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                mouseDown_) {
                mouseDown_ = false;
                out.push_back(PlatformEvent::Pointer(
                    Type::PointerUp, WindowToPixels(static_cast<float>(e.button.x),
                                                    static_cast<float>(e.button.y))));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const engine::Vector2 at{e.tfinger.x * pixels_.x, pixels_.y - e.tfinger.y * pixels_.y};
            const int id = FingerId(static_cast<long long>(e.tfinger.fingerId));
            const Type type = e.type == SDL_FINGERDOWN ? Type::PointerDown
                              : e.type == SDL_FINGERUP ? Type::PointerUp
                                                       : Type::PointerMove;
            out.push_back(PlatformEvent::Pointer(type, at, id));
            if (type == Type::PointerUp) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        default:
            break;
    }
}

void DesktopPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    // The caller's list may already hold entries; this marks where the current poll's begin, for
    // the recorder.
    const std::size_t from = out.size();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, out);
    // Queued events follow SDL's and are added before recording, so a requested quit is in the
    // record as well.
    for (const PlatformEvent& q : queued_) out.push_back(q);
    queued_.clear();
    if (recorder_) recorder_->Events(frame_, out, from);
}

// ---------------------------------------------------------------- frame out

void DesktopPlatform::Present(const engine::DrawList& frame, std::span<const float> audio) {
    const auto begin = Clock::now();
    figures_.stepSeconds += Seconds(begin - lastFrame_);
    // The audio device opens once the first frame is on screen: finding one (or finding that
    // there is none) can take a good part of a second.
    if (figures_.frames == 1 && !audioTried_) {
        audioTried_ = true;
        OpenAudio();
    }
    FeedAudio(audio);
    if (minimised_) return;  // nothing to show
    // A frame that shows what the window already shows is not drawn again: an idle screen costs
    // the engine's frame and no more. A change of size or an exposure draws anew.
    if (shownValid_ && SameFrame(frame, shown_)) {
        ++figures_.frames;
        ++figures_.unchangedFrames;
        return;
    }
    const render::Image& image = rasterizer_.Draw(frame);
    const auto drawn = Clock::now();
    figures_.rasterSeconds += Seconds(drawn - begin);
    if (figures_.frames == 0) figures_.firstRasterSeconds = Seconds(drawn - begin);

    bool whole = false;  // a new texture takes the whole picture, an old one what changed
    if (!texture_ || textureW_ != image.Width() || textureH_ != image.Height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 is a native-endian 0xAARRGGBB word, as SDL's ARGB8888 is.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, image.Width(), image.Height());
        textureW_ = image.Width();
        textureH_ = image.Height();
        whole = true;
    }
    if (texture_) {
        const std::uint8_t* pixels = image.Data();
        const int stride = image.Stride();
        if (whole) {
            SDL_UpdateTexture(texture_, nullptr, pixels, stride);
        } else {
            for (const render::PixelBox& b : rasterizer_.Damage()) {
                const SDL_Rect r{b.x, b.y, b.width, b.height};
                SDL_UpdateTexture(texture_, &r,
                                  pixels + static_cast<std::size_t>(b.y) * stride + b.x * 4,
                                  stride);
            }
        }
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    shown_ = frame;
    shownValid_ = texture_ != nullptr;
    const auto shown = Clock::now();
    figures_.uploadSeconds += Seconds(shown - drawn);
    ++figures_.frames;
    if (figures_.firstFrameSeconds < 0) figures_.firstFrameSeconds = Seconds(shown - started_);
}

}  // namespace harbour
