// WAV decoding: what decodes, what is refused with a message naming the file, and that no
// truncated or corrupted file reads outside its bytes (run this suite under the sanitizers).
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/Assets.h"
#include "engine/Errors.h"
#include "engine/Logger.h"

using namespace audiotest;
using engine::DecodeWav;
using engine::FormatException;

// Samples are scaled by 1/32768, so 16384 gives 0.5 and -32768 gives exactly -1. The largest
// positive value, 32767, lands about 0.00003 short of 1, hence the tolerance.
TEST(WavDecoder, DecodesMonoAndStereoSixteenBitPcm) {
    auto mono = DecodeWav(Wav({0, 16384, -32768, 32767}, 1, 22050), "mono.wav", "Sounds/Mono");
    EXPECT_EQ(mono->name, "Sounds/Mono");
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 22050);
    // Stops the test on a wrong count, because the lines below index into the samples.
    ASSERT_EQ(mono->Frames(), 4u);
    EXPECT_FLOAT_EQ(mono->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(mono->samples[2], -1.0f);
    EXPECT_NEAR(mono->samples[3], 1.0f, 1e-4);

    // With no third argument the clip takes the file name as its name. Samples stay interleaved,
    // so indices 2 and 3 are the left and right of the second frame.
    auto stereo = DecodeWav(Wav({100, -100, 8192, -8192}, 2, 44100), "stereo.wav");
    EXPECT_EQ(stereo->name, "stereo.wav");
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->sampleRate, 44100);
    ASSERT_EQ(stereo->Frames(), 2u);
    EXPECT_FLOAT_EQ(stereo->samples[2], 0.25f);
    EXPECT_FLOAT_EQ(stereo->samples[3], -0.25f);
    // Length counts frames, not samples: four samples in two channels last 2/44100 s.
    EXPECT_NEAR(stereo->Length(), 2.0f / 44100.0f, 1e-9);
}

TEST(WavDecoder, SkipsOtherChunksInAnyOrderAndReadsExtensiblePcm) {
    // An odd-sized chunk (padded to even) before the format, metadata between format and data.
    std::string file = Riff(Chunk("LIST", "abc") + Chunk("fmt ", Fmt(1, 1, 8000, 16)) +
                            Chunk("fact", "1234") + Chunk("data", Pcm16({1000, 2000, 3000})));
    // The LIST body has 3 bytes and declares 3, but occupies 4. Skipping only the declared size
    // would put the next chunk id one byte off.
    auto clip = DecodeWav(file, "chunks.wav");
    ASSERT_EQ(clip->Frames(), 3u);
    EXPECT_FLOAT_EQ(clip->samples[2], 3000.0f / 32768.0f);
    EXPECT_EQ(clip->sampleRate, 8000);

    // Data before format is fine too.
    auto reversed = DecodeWav(
        Riff(Chunk("data", Pcm16({7, 8})) + Chunk("fmt ", Fmt(1, 1, 48000, 16))), "rev.wav");
    // The frame count depends on the channel count, which here is known only once the later chunk
    // has been read.
    EXPECT_EQ(reversed->Frames(), 2u);

    // 0xFFFE marks the extensible layout, where the actual encoding is given by the sub-format at
    // the end of the chunk.
    std::string ext = Fmt(0xFFFE, 2, 48000, 16);
    // Counts the bytes that follow it: 2 + 4 + 2 + 14 = 22.
    Put16(ext, 22);  // extension size
    Put16(ext, 16);  // valid bits
    Put32(ext, 3);   // channel mask
    Put16(ext, 1);   // sub-format: PCM
    // The explicit length is needed because the literal starts with a zero byte, at which a plain
    // C string would end.
    ext += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    auto extensible =
        DecodeWav(Riff(Chunk("fmt ", ext) + Chunk("data", Pcm16({1, 2, 3, 4}))), "ext.wav");
    EXPECT_EQ(extensible->channels, 2);
    EXPECT_EQ(extensible->Frames(), 2u);

    // A file whose last chunk lacks its pad byte, and an empty but valid clip.
    std::string unpadded =
        Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("data", Pcm16({5})) + "junk");
    // The chunk is finished by hand because Chunk() would add the pad byte. The RIFF size is not
    // updated, so it does not cover these last 7 bytes.
    Put32(unpadded, 3);
    unpadded += "xyz";
    EXPECT_EQ(DecodeWav(unpadded, "unpadded.wav")->Frames(), 1u);
    EXPECT_EQ(DecodeWav(Wav({}), "empty.wav")->Frames(), 0u);
}

TEST(WavDecoder, RefusesWhatItCannotPlayWithAMessageNamingTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // Eight bytes are whole frames in both mono and stereo, so a case using this fails for its
    // format and not for its data size.
    const std::string data = Chunk("data", Pcm16({1, 2, 3, 4}));
    std::string riffOnly = "RIFF";
    Put32(riffOnly, 4);
    riffOnly += "WAVE";
    // Each entry breaks one thing. Six samples make a 56-byte file, so cutting at 50 leaves 6 of
    // the 12 declared data bytes. Three stereo samples are 6 bytes against a block align of 4.
    const Case cases[] = {
        {"empty file", "", "too short"},
        {"text file", "hello, this is not a sound file at all", "no RIFF/WAVE header"},
        {"RIFF of another kind", Riff("").replace(8, 4, "AVI "), "no RIFF/WAVE header"},
        {"header only", riffOnly, "no 'fmt ' chunk"},
        {"no data chunk", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16))), "no 'data' chunk"},
        {"no format chunk", Riff(data), "no 'fmt ' chunk"},
        {"short format chunk", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16).substr(0, 14)) + data),
         "too short"},
        {"8-bit", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 8)) + data), "8-bit PCM"},
        {"24-bit", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 24)) + Chunk("data", std::string(6, '\0'))),
         "24-bit PCM"},
        {"float", Riff(Chunk("fmt ", Fmt(3, 1, 22050, 32)) + data), "32-bit float"},
        {"compressed", Riff(Chunk("fmt ", Fmt(2, 1, 22050, 4, 256)) + data), "format code 2"},
        {"five channels",
         Riff(Chunk("fmt ", Fmt(1, 5, 22050, 16)) + Chunk("data", std::string(10, '\0'))),
         "channel count 5"},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 22050, 16, 2)) + data), "channel count 0"},
        {"rate zero", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + data), "sample rate 0 Hz"},
        {"rate too high", Riff(Chunk("fmt ", Fmt(1, 1, 1000000, 16)) + data),
         "sample rate 1000000 Hz"},
        {"wrong block align", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16, 2)) + data), "block align 2"},
        {"half a frame",
         Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16)) + Chunk("data", Pcm16({1, 2, 3}))),
         "not a whole number"},
        {"truncated data", Wav({1, 2, 3, 4, 5, 6}).substr(0, 50),
         "truncated: chunk 'data' declares 12 bytes"},
        {"huge chunk",
         Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16))) + std::string("data\xff\xff\xff\xff", 8),
         "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodeWav(c.bytes, "Sounds/Bad.wav");
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const FormatException& e) {
            const std::string m = e.what();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix check.
            EXPECT_EQ(m.rfind("Sounds/Bad.wav: ", 0), 0u) << m;
            EXPECT_NE(m.find(c.says), std::string::npos) << m;
        }
    }
}

TEST(WavDecoder, EveryTruncationAndEveryCorruptedHeaderByteIsRefusedOrDecodedSafely) {
    std::string whole = Riff(Chunk("LIST", "info") + Chunk("fmt ", Fmt(1, 2, 44100, 16)) +
                             Chunk("data", Pcm16({1, -1, 2, -2, 3, -3, 4, -4})));
    // The full length is left out. Even the cut that loses one byte must be refused, since the
    // data chunk still declares 16.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(DecodeWav(std::string_view(whole).substr(0, n), "cut.wav"), FormatException);
    }
    // Each header byte set to a few hostile values: the decoder decodes or refuses, nothing else.
    const int header = static_cast<int>(whole.size()) - 16;
    int decoded = 0, refused = 0;
    for (int at = 0; at < header; ++at) {
        for (unsigned char v : {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff}) {
            // A fresh copy each time, so that only one byte ever differs from the valid file.
            std::string bad = whole;
            bad[at] = static_cast<char>(v);
            try {
                auto clip = DecodeWav(bad, "bad.wav");
                ++decoded;
                EXPECT_TRUE(clip->channels == 1 || clip->channels == 2);
                EXPECT_EQ(clip->samples.size() % clip->channels, 0u);
            } catch (const FormatException&) {
                ++refused;
            }
        }
    }
    // Both outcomes must occur, otherwise a decoder that refused everything would pass. Writing
    // 0x00 over a byte that is already zero, for instance, leaves a valid file.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

// The loader with the game's own content, and with a content folder of broken files.
TEST(WavDecoder, LoadsTheGamesClipsAndLogsBrokenOnesByPath) {
    {
        engine::HeadlessRun run;
        for (const char* name : {"Coin", "Firework", "Win", "Lose", "Collision", "BoatMove1",
                                 "BoatMove2", "Horn", "Engine", "Music"}) {
            SCOPED_TRACE(name);
            // Assets are asked for without the extension, and the clip carries that same path as
            // its name.
            auto clip = engine::Assets::Load<engine::AudioClip>(std::string("Sounds/") + name);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->name, std::string("Sounds/") + name);
            EXPECT_EQ(clip->channels, 1);
            EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 44100);
            EXPECT_GT(clip->Length(), 0.2f);
            EXPECT_LE(clip->Length(), 8.0f);
        }
    }
    // The process id keeps test processes running at the same time out of each other's folder.
    auto root =
        std::filesystem::temp_directory_path() / ("harbour-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Sounds");
    // Forty bytes hold the RIFF header, the format chunk and the id "data", but not its size. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(root / "Sounds/Cut.wav", std::ios::binary) << Wav({1, 2, 3, 4}).substr(0, 40);
    std::ofstream(root / "Sounds/Text.wav", std::ios::binary) << "not a wave";
    {
        engine::RunSettings rs;
        rs.contentRoot = root;
        engine::HeadlessRun run(rs);
        engine::LogCapture log;
        // Through the loader a broken file gives null and one logged error, where DecodeWav itself
        // throws.
        EXPECT_EQ(engine::Assets::Load<engine::AudioClip>("Sounds/Cut"), nullptr);
        EXPECT_EQ(engine::Assets::Load<engine::AudioClip>("Sounds/Text"), nullptr);
        EXPECT_EQ(engine::Assets::Load<engine::AudioClip>("Sounds/Missing"), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cut.wav: truncated"), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Text.wav: not a WAV file"), 1);
    }
    // Runs after the inner scope has ended the run that used this folder. A failed EXPECT above
    // does not return early, so the folder is still removed.
    std::filesystem::remove_all(root);
}
