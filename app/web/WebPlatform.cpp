/*
 * Connects the engine's platform interface to functions supplied by the page. Pointer, Lifecycle
 * and ScreenChanged append to one queue, which PollEvents hands over in arrival order and empties.
 * Pointer scales with the size and density last stored by the constructor or ScreenChanged, so a
 * resize must be reported before the pointers that follow it. NextFrameTime advances the clocks,
 * and Present sends audio and the packed drawing back out.
 */
#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

extern "C" {
// The out pointers are arrays sized by the callers below: two doubles for the clock, seven floats
// for the screen, four for a text. A change to either side must keep these counts.
void harbour_wall_clock(double* out);
void harbour_screen(float* out);
char* harbour_language();
void harbour_measure_text(const char* text, int length, float fontSize, int bold, float* out);
void harbour_present(const void* words, int bytes);
void harbour_audio(const float* samples, int count);
int harbour_audio_rate();
}

namespace harbour {

namespace {

using engine::PlatformEvent;
constexpr double kMaxFrameTime = 0.1;  // a longer frame (the tab was in the background) counts so

}  // namespace

engine::SystemLanguage LanguageOfTag(std::string_view tag) {
    using engine::SystemLanguage;
    std::string lower(tag);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 127 may be as plain char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Without a separator find_first_of gives npos and the whole tag is kept: "pt-BR" becomes
    // "pt", "ja" stays "ja".
    const std::string language = lower.substr(0, lower.find_first_of("-_"));
    auto has = [&](std::string_view part) { return lower.find(part) != std::string::npos; };
    if (language == "zh")
        return has("-tw") || has("-hk") || has("-mo") || has("-hant")
                   ? SystemLanguage::ChineseTraditional
                   : SystemLanguage::ChineseSimplified;
    static constexpr std::pair<const char*, SystemLanguage> kLanguages[] = {
        {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},
        {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"ru", SystemLanguage::Russian},    {"pt", SystemLanguage::Portuguese},
        {"id", SystemLanguage::Indonesian}, {"es", SystemLanguage::Spanish},
        {"vi", SystemLanguage::Vietnamese}, {"th", SystemLanguage::Thai},
    };
    for (auto& [code, l] : kLanguages)
        if (language == code) return l;
    return SystemLanguage::English;
}

WebPlatform::WebPlatform() {
    char* language = harbour_language();
    device_.language = LanguageOfTag(language ? language : "");
    // The string belongs to the caller and is released once the tag is parsed; a null one reads as
    // English, and free accepts it.
    std::free(language);
    device_.model = "web";
    sampleRate_ = harbour_audio_rate();
    ReadScreen(pixels_, density_, safeArea_);
}

void WebPlatform::ReadScreen(engine::Vector2& pixels, float& density,
                             std::optional<engine::ScreenRect>& safe) {
    float s[7] = {};
    harbour_screen(s);
    // At least one pixel each way, so a page without a size cannot give a zero extent.
    pixels = {std::max(s[0], 1.0f), std::max(s[1], 1.0f)};
    density = s[2] > 0 ? s[2] : 1;
    // Insets from the page's edges (left, top, right, bottom) to a rectangle from the bottom left.
    const float left = s[3], top = s[4], right = s[5], bottom = s[6];
    if (left <= 0 && top <= 0 && right <= 0 && bottom <= 0)
        safe.reset();
    else
        safe = engine::ScreenRect{{left, bottom}, {pixels.x - right, pixels.y - top}};
}

void WebPlatform::ScreenChanged() {
    engine::Vector2 pixels;
    float density = 1;
    std::optional<engine::ScreenRect> safe;
    ReadScreen(pixels, density, safe);
    // Stored before the early return, so a change of the insets alone still reaches SafeArea().
    safeArea_ = safe;
    if (pixels == pixels_ && density == density_) return;
    pixels_ = pixels;
    density_ = density;
    queued_.push_back(PlatformEvent::Resized(pixels_, density_));
}

void WebPlatform::Pointer(PlatformEvent::Type type, int id, float cssX, float cssY) {
    // CSS pixels from the top left -> pixels from the bottom left.
    const engine::Vector2 at{cssX * density_, pixels_.y - cssY * density_};
    queued_.push_back(PlatformEvent::Pointer(type, at, id));
}

void WebPlatform::Lifecycle(PlatformEvent::Type type) {
    queued_.push_back(PlatformEvent::Of(type));
}

void WebPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

float WebPlatform::NextFrameTime() {
    const double now = emscripten_get_now();
    // A negative lastNow_ marks the first call, which has nothing to measure from and counts as
    // 1/60 s.
    const double seconds = lastNow_ < 0 ? 1.0 / 60 : (now - lastNow_) / 1000.0;
    lastNow_ = now;
    ++frame_;
    const float frameTime = static_cast<float>(std::clamp(seconds, 0.0, kMaxFrameTime));
    // Adds the unbounded time: after a gap of 5 s the frame time is 0.1 but realTime_ grows by 5.
    // A clock that steps back adds nothing.
    realTime_ += std::max(seconds, 0.0);
    return frameTime;
}

engine::WallClock WebPlatform::WallTime() {
    double clock[2] = {};
    harbour_wall_clock(clock);
    // Rounds instead of truncating, since 1.005 * 1000 is slightly under 1005 as a double and
    // would lose a unit.
    return {std::llround(clock[0] * 1000.0), static_cast<std::int32_t>(clock[1])};
}

std::size_t WebPlatform::MeasureHash::operator()(const MeasureKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<float>()(k.fontSize) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h ^ (k.bold ? 0x51ed27u : 0u);
}

engine::TextMetrics WebPlatform::MeasureText(std::string_view utf8, float fontSize, bool bold) {
    // Rejected sizes get empty metrics without asking the page. NaN must not become a key: it
    // never equals itself, so its entry could not be found again.
    if (!(std::isfinite(fontSize) && fontSize > 0 && fontSize <= 8192)) return {};
    MeasureKey key{std::string(utf8), fontSize, bold};
    if (auto it = measures_.find(key); it != measures_.end()) return it->second;
    if (measures_.size() >= 4096) measures_.clear();  // bounded; starts over when full
    float m[4] = {};
    harbour_measure_text(utf8.data(), static_cast<int>(utf8.size()), fontSize, bold ? 1 : 0, m);
    const engine::TextMetrics metrics{m[0], m[1], m[2], static_cast<int>(m[3])};
    measures_.emplace(std::move(key), metrics);
    return metrics;
}

void WebPlatform::Present(const engine::DrawList& frame, std::span<const float> audio) {
    // The count is of single floats, not of sample frames, while harbour_present takes its length
    // in bytes.
    if (!audio.empty()) harbour_audio(audio.data(), static_cast<int>(audio.size()));
    const std::span<const std::uint32_t> words = packer_.Pack(frame);
    harbour_present(words.data(), static_cast<int>(words.size_bytes()));
}

}  // namespace harbour
