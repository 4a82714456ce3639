// WAV decoding for AudioClip assets.
//
// Design note: the decoder trusts nothing in the file. Every length read from a header is checked
// against the bytes that are actually there before it is used, so a truncated or hostile file
// ends in a FormatException naming the file, never in a read past the buffer. Chunks may come in
// any order; unknown chunks (LIST, fact, cue, ...) are skipped. A file whose chunk claims more
// bytes than remain is truncated and refused whole: a clip that stops short would play as a
// click, and a clear error in the log is easier to act on.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/Assets.h"
#include "engine/Errors.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) |
           (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

// A four-character chunk id for messages; bytes outside printable ASCII show as '?'.
std::string FourCC(std::string_view b, std::size_t at) {
    std::string id(b.substr(at, 4));
    for (char& c : id)
        if (c < 0x20 || c > 0x7e) c = '?';
    return id;
}

[[noreturn]] void Fail(std::string_view file, const std::string& what) {
    throw FormatException(std::string(file) + ": " + what);
}

struct Chunk {
    std::size_t offset = 0;  // of the chunk's body
    std::size_t size = 0;
};

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, std::string_view fileName,
                                     std::string clipName) {
    if (bytes.size() < 12)
        Fail(fileName, "not a WAV file: " + std::to_string(bytes.size()) +
                           " bytes is too short for a RIFF header");
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        Fail(fileName, "not a WAV file: no RIFF/WAVE header");

    std::optional<Chunk> fmt, data;
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::string id = FourCC(bytes, at);
        const std::size_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body)
            Fail(fileName, "truncated: chunk '" + id + "' declares " + std::to_string(size) +
                               " bytes but only " + std::to_string(bytes.size() - body) +
                               " remain");
        if (id == "fmt " && !fmt) fmt = Chunk{body, size};
        if (id == "data" && !data) data = Chunk{body, size};
        // Chunks are padded to an even length; a missing final pad byte is tolerated.
        at = body + size + (size & 1);
        if (at >= bytes.size()) break;
    }
    if ((!fmt || !data) && at < bytes.size())
        Fail(fileName, "truncated: the file ends inside a chunk header");
    if (!fmt) Fail(fileName, "no 'fmt ' chunk");
    if (!data) Fail(fileName, "no 'data' chunk");
    if (fmt->size < 16)
        Fail(fileName,
             "'fmt ' chunk of " + std::to_string(fmt->size) + " bytes is too short (16 needed)");

    const std::size_t f = fmt->offset;
    std::uint16_t format = U16(bytes, f);
    const int channels = U16(bytes, f + 2);
    const std::uint32_t rate = U32(bytes, f + 4);
    const int blockAlign = U16(bytes, f + 12);
    const int bits = U16(bytes, f + 14);
    if (format == kFormatExtensible) {
        // WAVE_FORMAT_EXTENSIBLE: the real format is the first two bytes of the sub-format GUID.
        if (fmt->size < 40) Fail(fileName, "extensible 'fmt ' chunk is too short");
        format = U16(bytes, f + 24);
    }
    if (format == kFormatFloat)
        Fail(fileName, "unsupported sample format: " + std::to_string(bits) +
                           "-bit float (only 16-bit PCM is supported)");
    if (format != kFormatPcm)
        Fail(fileName, "unsupported sample format: format code " + std::to_string(format) +
                           " (only 16-bit PCM is supported)");
    if (bits != 16)
        Fail(fileName, "unsupported sample format: " + std::to_string(bits) +
                           "-bit PCM (only 16-bit PCM is supported)");
    if (channels != 1 && channels != 2)
        Fail(fileName, "unsupported channel count " + std::to_string(channels) +
                           " (only mono and stereo are supported)");
    if (rate < kMinRate || rate > kMaxRate)
        Fail(fileName, "unsupported sample rate " + std::to_string(rate) + " Hz (" +
                           std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) +
                           " Hz are supported)");
    if (blockAlign != channels * 2)
        Fail(fileName, "malformed 'fmt ' chunk: block align " + std::to_string(blockAlign) +
                           " for " + std::to_string(channels) +
                           " channel(s) of 16 bits (expected " + std::to_string(channels * 2) +
                           ")");
    if (data->size % static_cast<std::size_t>(blockAlign) != 0)
        Fail(fileName, "malformed 'data' chunk: " + std::to_string(data->size) +
                           " bytes is not a whole number of " + std::to_string(blockAlign) +
                           "-byte frames");
    const std::size_t frames = data->size / static_cast<std::size_t>(blockAlign);
    if (frames > kMaxClipFrames)
        Fail(fileName, "clip of " + std::to_string(frames) + " frames is too long");

    auto clip = std::make_shared<AudioClip>();
    clip->name = clipName.empty() ? std::string(fileName) : std::move(clipName);
    clip->channels = channels;
    clip->sampleRate = static_cast<int>(rate);
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    clip->samples.resize(count);
    const std::size_t d = data->offset;
    for (std::size_t i = 0; i < count; ++i) {
        const auto s = static_cast<std::int16_t>(U16(bytes, d + 2 * i));
        clip->samples[i] = static_cast<float>(s) * (1.0f / 32768.0f);
    }
    return clip;
}

HARBOUR_ASSET_DECODER(AudioClip, {".wav"}) {
    const std::string bytes = file.ReadAll();
    return DecodeWav(bytes, file.file.string(), file.path);
}

}  // namespace engine
