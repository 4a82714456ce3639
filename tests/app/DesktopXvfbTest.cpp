// The desktop front-end under a virtual display (Xvfb): the window opens and shows the level, a
// mouse drag made through the window system (xdotool) arrives as one touch, the window's picture
// is what the screenshots show, a new window size arrives as a resize, and closing the window (the
// window manager's close request) quits through the quit hooks and leaves the run's input record,
// which replays to the same end; a machine without a sound card costs one line of the game's own
// on stderr. Skipped when Xvfb, xdotool or ImageMagick's import is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DesktopSupport.h"
#include "app/GameRun.h"
#include "app/InputRecord.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/audio/AudioClip.h"
#include "player/UtilityGame.h"

using namespace apptest;
using engine::Vector2;

namespace {

constexpr engine::Color kWater{0.11f, 0.42f, 0.63f, 1};
constexpr engine::Color kRed{0.86f, 0.18f, 0.14f, 1};

// Waits until the window shows the win window open in full: its next-level button as the level
// played headless at the window's size showed it.
bool ShowsTheWinButton(const GameWindow& g, const VirtualDisplay& x, const std::string& shot,
                       render::Image& image, const Rehearsal& level1) {
    const WindowPoint button = *level1.nextButton;
    return g.WaitForPicture(x, shot, image, [&](const render::Image& i) {
        const render::Rgba8 p = i.At(button.x, button.y);
        const render::Rgba8 want = level1.nextButtonShows;
        return std::abs(p.r - want.r) <= 8 && std::abs(p.g - want.g) <= 8 &&
               std::abs(p.b - want.b) <= 8;
    });
}

}  // namespace

TEST(DesktopUnderXvfb, PlaysAMouseSwipeAndLeavesItsInputRecordWhenTheWindowCloses) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    const std::string record = dir / "run.rec";
    GameWindow g;
    const std::string failed = g.Open(x, {"--data-dir", dir / "data", "--record", record},
                                      {"HARBOUR_CONTENT=" + kFixtureContent.string()}, dir);
    ASSERT_EQ(failed, "");
    const pid_t game = g.pid;
    const unsigned long window = g.window;
    const std::string& xdo = g.xdo;
    const int ww = g.width, wh = g.height;
    EXPECT_LT(ww, wh) << "a portrait window";

    // The red boat's centre in window points (y down): the camera shows 16 world units of height.
    const float ppu = wh / (2 * kOrthographicSize);
    const int bx = static_cast<int>(ww / 2 + kRedBoat.x * ppu);
    const int by = static_cast<int>(wh / 2 - kRedBoat.y * ppu);

    // The window's picture once the level is drawn.
    const std::string shot = dir / "window.png";
    render::Image image;
    ASSERT_TRUE(g.WaitForPicture(
        x, shot, image, [&](const render::Image& i) { return i.At(bx, by).Near(kRed, 6); }))
        << "the level never showed its red boat; " << g.Said();
    EXPECT_TRUE(image.At(3, wh - 3).Near(kWater, 6));
    EXPECT_TRUE(image.At(ww - 3, wh / 2).Near(kWater, 6));

    // A drag from the boat upwards, through the window system's pointer.
    g.Drag(bx, by, 0, -20);

    // A new size reaches the game as a resize, in pixels: the window shows the level drawn anew
    // at that size.
    Output(xdo + "windowsize --sync " + std::to_string(window) + " 400 700");
    ASSERT_TRUE(g.WaitForPicture(
        x, shot, image, [](const render::Image& i) { return i.At(3, 697).Near(kWater, 6); }, 400,
        700))
        << "the window was not drawn at 400 x 700";

    ASSERT_TRUE(RequestClose(x.name, window));
    int code = -1;
    ASSERT_TRUE(Exited(game, code)) << "the window did not close";
    EXPECT_EQ(code, 0) << ReadFile(dir.path / "stderr");
    // Whatever the machine's sound: the game's own line at most, none of the sound library's.
    const std::string said = ReadFile(dir.path / "stderr");
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // The record holds the drag as one touch, in pixels with y up, and ends with the quit.
    harbour::InputRecord rec = harbour::InputRecord::Load(record);
    using Type = engine::PlatformEvent::Type;
    std::vector<engine::PlatformEvent> pointer;
    for (const auto& e : rec.events)
        if (e.event.IsPointer()) pointer.push_back(e.event);
    ASSERT_GE(pointer.size(), 3u);
    EXPECT_EQ(pointer.front().type, Type::PointerDown);
    EXPECT_EQ(pointer.back().type, Type::PointerUp);
    for (std::size_t i = 1; i + 1 < pointer.size(); ++i)
        EXPECT_EQ(pointer[i].type, Type::PointerMove) << i;
    EXPECT_NEAR(pointer.front().position.x, bx, 1.5f);
    EXPECT_NEAR(pointer.front().position.y, wh - by, 1.5f);
    EXPECT_NEAR(pointer.back().position.y, wh - by + 100, 1.5f);
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().event.type, Type::Quit);
    EXPECT_EQ(rec.screen, (Vector2{static_cast<float>(ww), static_cast<float>(wh)}));
    bool resized = false;
    for (const auto& e : rec.events)
        resized = resized || (e.event.type == Type::Resize && e.event.pixels == Vector2{400, 700});
    EXPECT_TRUE(resized) << "no resize to 400x700 in the record";

    Ran replay = RunMain({"--replay", record});
    EXPECT_EQ(replay.code, 0) << replay.err;
}

// Level 1 played as a player plays it: the game's own boot and level, swipes made with the mouse
// through the window system, the win window's button pressed, and the window closed; the record
// is then saved at level 2. The window's own path (its events, its picture, its close) is the same
// in every language, so one language plays it here; the screens in the other scripts are drawn,
// with the same rasteriser and text measurement, by the screens' label tests.
class DesktopPlayThrough : public ::testing::TestWithParam<const char*> {};

TEST_P(DesktopPlayThrough, Level1ToTheWinWindowAndOnToLevel2) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    GameWindow g;
    ASSERT_EQ(g.Open(x, {"--data-dir", dir / "data", "--language", GetParam()}, {}, dir), "");

    // Where the window shows each boat, from the level played headless at the window's size
    // with the solver's swipes.
    const Rehearsal level1 = RehearseLevel1(g.width, g.height, GetParam());
    ASSERT_EQ(level1.failed, "");
    ASSERT_FALSE(level1.swipes.empty());
    const std::string shot = dir / "window.png";
    render::Image image;
    // The boot has handed over to the level once the first boat to swipe shows at its place.
    const RehearsedSwipe& first = level1.swipes.front();
    ASSERT_TRUE(g.WaitForPicture(
        x, shot, image,
        [&](const render::Image& i) {
            return i.At(first.path.front().x, first.path.front().y).Near(first.hull, 12);
        }))
        << "level 1 never showed its boats; " << g.Said();

    for (const RehearsedSwipe& s : level1.swipes)
        ASSERT_TRUE(PlaySwipe(g, x, shot, s)) << s.boat << " did not leave";

    // The win window, open in full, with its next-level button.
    const WindowPoint button = *level1.nextButton;
    ASSERT_TRUE(ShowsTheWinButton(g, x, shot, image, level1))
        << "the win window did not open; " << g.Said();
    Output(g.xdo + "mousemove --sync " + std::to_string(g.x + button.x) + " " +
           std::to_string(g.y + button.y) + " click 1");

    // The next level is saved at once: the record on disk moves to level 2.
    const std::filesystem::path prefsFile = dir.path / "data" / "prefs.json";
    auto savedAtLevel2 = [&] {
        return ReadFile(prefsFile).find("currentLevel\\\":2") != std::string::npos;
    };
    EXPECT_TRUE(WaitUntil(savedAtLevel2)) << ReadFile(prefsFile);

    ASSERT_TRUE(RequestClose(x.name, g.window));
    int code = -1;
    ASSERT_TRUE(Exited(g.pid, code)) << "the window did not close";
    EXPECT_EQ(code, 0) << ReadFile(dir.path / "stderr");
    EXPECT_TRUE(savedAtLevel2()) << ReadFile(prefsFile);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesktopPlayThrough, ::testing::Values("en"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------- sound

namespace {

// The samples SDL's file audio driver has written so far: what reached the device, in order, as
// the device played it (interleaved stereo floats at 48000 frames a second).
constexpr std::size_t kBytesPerSecond = 48000 * 2 * sizeof(float);

std::vector<float> Samples(const std::filesystem::path& file, std::size_t from = 0,
                           std::size_t to = SIZE_MAX) {
    const std::string bytes = ReadFile(file);
    from = std::min(from, bytes.size()) / sizeof(float) * sizeof(float);
    to = std::min(to, bytes.size()) / sizeof(float) * sizeof(float);
    std::vector<float> out(to > from ? (to - from) / sizeof(float) : 0);
    if (!out.empty()) std::memcpy(out.data(), bytes.data() + from, to - from);
    return out;
}

std::size_t SizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

bool Sounds(float sample) {
    return std::fabs(sample) > 1e-3f;
}

double SecondsAt(std::size_t bytes) {
    return static_cast<double>(bytes) / kBytesPerSecond;
}

// What the device has played, as spans of sound and of silence in 50 ms steps, for the message
// of a test that failed: "silence 0.00-1.85 s, sound 1.85-2.75 s, ...".
std::string Played(const std::filesystem::path& file) {
    const std::vector<float> all = Samples(file);
    constexpr std::size_t kStep = 48000 / 20 * 2;
    std::string out = "the device played " + std::to_string(SecondsAt(SizeOf(file))) + " s: ";
    bool sound = false;
    std::size_t from = 0;
    for (std::size_t at = 0; at < all.size(); at += kStep) {
        const auto end =
            all.begin() + static_cast<std::ptrdiff_t>(std::min(at + kStep, all.size()));
        const bool now = std::any_of(all.begin() + static_cast<std::ptrdiff_t>(at), end, Sounds);
        if (at > 0 && now != sound) {
            char span[64];
            std::snprintf(span, sizeof span, "%s %.2f-%.2f s, ", sound ? "sound" : "silence",
                          static_cast<double>(from) / 96000, static_cast<double>(at) / 96000);
            out += span;
            from = at;
        }
        sound = now;
    }
    char span[64];
    std::snprintf(span, sizeof span, "%s %.2f-%.2f s", sound ? "sound" : "silence",
                  static_cast<double>(from) / 96000, static_cast<double>(all.size()) / 96000);
    return out + span;
}

// How well a clip of the game's sounds matches the device's samples at its best place in
// [from, to) (sample indices of the stereo stream): the normalised correlation of the two, both
// smoothed and thinned to 6000 frames a second, from 0 (nothing like it) to 1 (the clip alone).
double ClipMatch(const std::vector<float>& stereo, std::size_t from, std::size_t to,
                 const std::string& clipName, int piece = 0, int pieces = 1) {
    const std::string file =
        ReadFile(std::filesystem::path(HARBOUR_CONTENT_DIR) / "Sounds" / (clipName + ".wav"));
    const auto clip = engine::DecodeWav(file, clipName + ".wav");
    constexpr int kRate = 48000, kThin = 8;
    // The clip at the device's rate, its first channel, then thinned by averaging.
    std::vector<float> c;
    const double step = static_cast<double>(clip->sampleRate) / kRate;
    for (double at = 0; at + 1 < static_cast<double>(clip->Frames()); at += step) {
        const std::size_t i = static_cast<std::size_t>(at);
        const double f = at - static_cast<double>(i);
        const float a = clip->samples[i * clip->channels],
                    b = clip->samples[(i + 1) * clip->channels];
        c.push_back(static_cast<float>(a + (b - a) * f));
    }
    auto thin = [](const std::vector<float>& in, std::size_t stride, std::size_t offset) {
        std::vector<float> out;
        for (std::size_t i = offset; i + kThin * stride <= in.size(); i += kThin * stride) {
            float sum = 0;
            for (int k = 0; k < kThin; ++k) sum += in[i + k * stride];
            out.push_back(sum / kThin);
        }
        return out;
    };
    const std::vector<float> whole = thin(c, 1, 0);
    const std::size_t length = whole.size() / static_cast<std::size_t>(pieces);
    const std::vector<float> tc(whole.begin() + static_cast<std::ptrdiff_t>(length * piece),
                                whole.begin() + static_cast<std::ptrdiff_t>(length * (piece + 1)));
    to = std::min(to, stereo.size());
    from = std::min(from, to) / 2 * 2;
    const std::vector<float> segment(stereo.begin() + static_cast<std::ptrdiff_t>(from),
                                     stereo.begin() + static_cast<std::ptrdiff_t>(to));
    const std::vector<float> td = thin(segment, 2, 0);
    if (tc.empty() || td.size() < tc.size()) return 0;
    double clipEnergy = 0;
    for (float v : tc) clipEnergy += v * v;
    double best = 0;
    for (std::size_t lag = 0; lag + tc.size() <= td.size(); ++lag) {
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < tc.size(); ++i) {
            dot += td[lag + i] * tc[i];
            energy += td[lag + i] * td[lag + i];
        }
        if (energy > 0) best = std::max(best, dot / std::sqrt(energy * clipEnergy));
    }
    return best;
}

// Whether the device played the clip in [from, to): every quarter of it is found there by its
// waveform. The game's other sounds may play over a part of it, and a frame that comes late
// leaves a gap in what the device plays, so a quarter need only match by half; a clip that was
// not played matches by a few hundredths.
// `figures`, if given, receives each quarter's match.
bool Heard(const std::vector<float>& stereo, std::size_t from, std::size_t to,
           const std::string& clipName, std::string* figures = nullptr) {
    bool heard = true;
    for (int piece = 0; piece < 4; ++piece) {
        const double match = ClipMatch(stereo, from, to, clipName, piece, 4);
        heard = heard && match >= 0.5;
        if (figures) *figures += (piece ? ", " : "") + std::to_string(match);
    }
    return heard;
}

}  // namespace

// The desktop's sound as it reaches the device, through SDL's file audio driver (which writes the
// samples to a file as the device plays them): level 1 won with mouse drags, then a boat of level 2
// swiped into an obstacle. With sound effects on, the win cue and the bounce reach the device,
// each found by its waveform; with sound effects switched off ("VolumeSoundFx" 0, the preference
// the settings keep, which the sound manager reads), nothing the game plays does: not the cues,
// not the boats' horns and engines.
class DesktopSound : public ::testing::TestWithParam<bool> {};

TEST_P(DesktopSound, TheWinCueAndABounceReachTheDeviceUnlessSoundEffectsAreOff) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    const bool effects = GetParam();
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    if (!effects) {
        engine::RunSettings s;
        s.storageFolder = dir.path / "data";
        engine::HeadlessRun run(s);
        engine::Preferences::SetFloat("VolumeSoundFx", 0);
        ASSERT_TRUE(engine::Preferences::Save());
    }
    const std::filesystem::path audio = dir.path / "device.raw";
    GameWindow g;
    ASSERT_EQ(g.Open(x, {"--data-dir", dir / "data"},
                     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string()}, dir),
              "");
    const Rehearsal level1 = RehearseLevel1(g.width, g.height, "en");
    ASSERT_EQ(level1.failed, "");
    const Rehearsal bounce = RehearseABounce("Level2", g.width, g.height);
    ASSERT_EQ(bounce.failed, "");
    const RehearsedSwipe& into = bounce.swipes.front();

    const std::string shot = dir / "window.png";
    render::Image image;
    auto shows = [&](const RehearsedSwipe& s) {
        return g.WaitForPicture(x, shot, image, [&](const render::Image& i) {
            return i.At(s.path.front().x, s.path.front().y).Near(s.hull, 12);
        });
    };
    ASSERT_TRUE(shows(level1.swipes.front())) << g.Said();
    for (const RehearsedSwipe& s : level1.swipes)
        ASSERT_TRUE(PlaySwipe(g, x, shot, s)) << s.boat << " did not leave; " << g.Said();
    const WindowPoint button = *level1.nextButton;
    ASSERT_TRUE(ShowsTheWinButton(g, x, shot, image, level1))
        << "the win window did not open; " << g.Said();
    // The win cue plays a second before the window shows, the last boat's sounds some seconds
    // before that: what the device has played by now ends with them.
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(audio) > 0; })) << "nothing reached the device";
    const std::size_t atWindow = SizeOf(audio);

    Output(g.xdo + "mousemove --sync " + std::to_string(g.x + button.x) + " " +
           std::to_string(g.y + button.y) + " click 1");
    ASSERT_TRUE(shows(into)) << "level 2 did not show; " << g.Said();
    // Half a second of silence on the device, then the swipe into the obstacle.
    ASSERT_TRUE(WaitUntil([&] {
        const std::size_t now = SizeOf(audio);
        if (now < kBytesPerSecond) return false;
        for (float v : Samples(audio, now - kBytesPerSecond / 2, now))
            if (Sounds(v)) return false;
        return true;
    })) << "the device never went quiet before the swipe; "
        << Played(audio) << "; " << g.Said();
    const std::size_t beforeBounce = SizeOf(audio);
    ASSERT_TRUE(PlaySwipe(g, x, shot, into));
    if (effects) {
        EXPECT_TRUE(WaitUntil([&] {
            for (float v : Samples(audio, beforeBounce))
                if (Sounds(v)) return true;
            return false;
        })) << "the bounce of "
            << into.boat << " was not heard after the swipe at " << SecondsAt(beforeBounce)
            << " s; " << Played(audio) << "; " << g.Said();
    }
    // Two more seconds of what the device plays, time enough for any bounce to be heard.
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(audio) > beforeBounce + 2 * kBytesPerSecond; }))
        << "the device played no two seconds after the swipe at " << SecondsAt(beforeBounce)
        << " s; " << Played(audio) << "; " << g.Said();

    ASSERT_TRUE(RequestClose(x.name, g.window));
    int code = -1;
    ASSERT_TRUE(Exited(g.pid, code)) << "the window did not close";
    EXPECT_EQ(code, 0) << ReadFile(dir.path / "stderr");

    const std::vector<float> all = Samples(audio);
    if (effects) {
        // Found by their waveforms: the win cue in what the device played in the ten seconds
        // before the window showed, the bounce's after the swipe.
        const std::size_t window = atWindow / sizeof(float), swipe = beforeBounce / sizeof(float);
        const std::size_t tenSeconds = 10 * kBytesPerSecond / sizeof(float);
        std::string win, bounce;
        EXPECT_TRUE(Heard(all, window > tenSeconds ? window - tenSeconds : 0, window, "Win", &win))
            << "the win cue did not reach the device before the window showed at "
            << SecondsAt(atWindow) << " s (its quarters matched by " << win << "); "
            << Played(audio);
        EXPECT_TRUE(Heard(all, swipe, all.size(), "Collision", &bounce))
            << "the bounce did not reach the device after the swipe at " << SecondsAt(beforeBounce)
            << " s (its quarters matched by " << bounce << "); " << Played(audio);
        // And nothing like the win cue where it was not played.
        EXPECT_FALSE(Heard(all, swipe, all.size(), "Win"));
    } else {
        EXPECT_GT(all.size(), 5 * kBytesPerSecond / sizeof(float)) << "the device played little";
        EXPECT_EQ(std::count_if(all.begin(), all.end(), Sounds), 0)
            << "sound reached the device with sound effects off";
    }
}

INSTANTIATE_TEST_SUITE_P(SoundEffects, DesktopSound, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// A sound device that stops while the game plays (SDL's file driver stops the device when a
// write fails, as on a full disk: /dev/full fails every write) is said once, opened again until
// one answers, which is said once too, and the game plays on and quits as it always does.
TEST(DesktopUnderXvfb, ASoundDeviceThatStopsIsSaidOnceAndOpenedAgain) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    GameWindow g;
    ASSERT_EQ(
        g.Open(x, {"--data-dir", dir / "data"},
               {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/full", "HARBOUR_FRAME_STATS=1"},
               dir),
        "");
    const std::string stopped = "the sound device stopped", back = "a sound device answers again";
    ASSERT_TRUE(WaitUntil([&] {
        const std::string said = ReadFile(g.saidTo);
        return said.find(stopped) != std::string::npos && said.find(back) != std::string::npos;
    })) << g.Said();
    ASSERT_TRUE(RequestClose(x.name, g.window));
    int code = -1;
    ASSERT_TRUE(Exited(g.pid, code)) << "the window did not close; " << g.Said();
    g.pid = -1;
    EXPECT_EQ(code, 0) << g.Said();
    const std::string said = ReadFile(g.saidTo);
    EXPECT_EQ(said.find(stopped), said.rfind(stopped)) << said;
    EXPECT_EQ(said.find(back), said.rfind(back)) << said;
    EXPECT_EQ(said.find("playing without sound"), std::string::npos) << said;
    // The figures at the end count the losses (each device opened again stops at its first
    // write, which may come after the close).
    const std::size_t at = said.find("device stopped ");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_GE(std::atoi(said.c_str() + at + std::strlen("device stopped ")), 1) << said;
}

// --level in a window plays on a copy of the saved record: the player's own record, further
// along, is as it was when the window closes (which saves), and the window says so.
TEST(DesktopUnderXvfb, ALevelAskedForNeverMovesTheSavedRecordBack) {
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
    VirtualDisplay x;
    ASSERT_EQ(x.failed, "") << "Xvfb did not start";
    TempDir dir;
    const std::filesystem::path saved = dir.path / "xdg" / "harbour";
    {
        engine::RunSettings s;
        s.storageFolder = saved;
        engine::HeadlessRun run(s);
        engine::Preferences::SetString(UtilityGame::DataCreatePlayerObscured,
                                       R"({"currentLevel":6})");
        ASSERT_TRUE(engine::Preferences::Save());
    }
    const std::string before = ReadFile(saved / harbour::kSavedDataFile);
    GameWindow g;
    ASSERT_EQ(g.Open(x, {"--level", "2"}, {"XDG_DATA_HOME=" + (dir.path / "xdg").string()}, dir),
              "");
    // Level 2 on the screen (its walls' stone where the window shows the harbour), then closed
    // as a window manager closes it: the quit hooks save.
    const engine::Color stone{0.62f, 0.58f, 0.52f, 1};
    render::Image image;
    ASSERT_TRUE(g.WaitForPicture(x, dir / "window.png", image, [&](const render::Image& i) {
        int found = 0;
        for (int y = 0; y < i.Height(); y += 4)
            for (int px = 0; px < i.Width(); px += 4) found += i.At(px, y).Near(stone, 6);
        return found > 50;
    })) << "the level never showed";
    ASSERT_TRUE(RequestClose(x.name, g.window));
    int code = -1;
    ASSERT_TRUE(Exited(g.pid, code)) << "the window did not close";
    g.pid = -1;
    EXPECT_EQ(code, 0) << ReadFile(dir.path / "stderr");
    EXPECT_EQ(ReadFile(saved / harbour::kSavedDataFile), before);
    EXPECT_NE(ReadFile(dir.path / "stderr").find("playing on a copy of the saved record"),
              std::string::npos)
        << ReadFile(dir.path / "stderr");
}
