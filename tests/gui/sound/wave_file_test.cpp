/*
 * Checks how ReadWave splits a RIFF file into a format record and sample bytes, and how
 * PlayableFormat turns that record into a sample layout or refuses it. Files are built in memory,
 * by MakeWave for plain PCM or field by field where the chunk layout matters. Apart from the empty
 * one, the refused files come from one good file with a single change, so a failure points at one
 * rule.
 */
#include "gui/sound/wave_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sound_test_media.h"

namespace tarn {
namespace {

using test::Bytes;
using test::WaveLayout;

struct FormatCase {
    WaveLayout Layout;
    SampleType Type;
};

class WaveFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WaveFormats, ReadsFormatAndSamples) {
    const FormatCase& c = GetParam();
    Bytes samples = test::SineSamples(c.Layout, 100, 440, 0.5);
    Bytes file = test::MakeWave(c.Layout, samples);
    WaveData wave;
    std::string error;
    ASSERT_TRUE(ReadWave(file, wave, error)) << error;
    EXPECT_EQ(wave.Format.FormatTag, 1);
    EXPECT_EQ(wave.Format.Channels, c.Layout.Channels);
    EXPECT_EQ(wave.Format.SamplesPerSec, c.Layout.Rate);
    EXPECT_EQ(wave.Format.BitsPerSample, c.Layout.Bits);
    EXPECT_EQ(Bytes(wave.Samples.begin(), wave.Samples.end()), samples);
    auto format = PlayableFormat(wave.Format);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->SampleRate, static_cast<int>(c.Layout.Rate));
    EXPECT_EQ(format->Channels, c.Layout.Channels);
    EXPECT_EQ(format->Type, c.Type);
}

INSTANTIATE_TEST_SUITE_P(EightAndSixteenBit, WaveFormats,
                         ::testing::Values(FormatCase{{1, 1, 22050, 8}, SampleType::U8},
                                           FormatCase{{1, 2, 22050, 8}, SampleType::U8},
                                           FormatCase{{1, 1, 44100, 16}, SampleType::S16},
                                           FormatCase{{1, 2, 44100, 16}, SampleType::S16},
                                           FormatCase{{1, 1, 22050, 16}, SampleType::S16},
                                           FormatCase{{1, 2, 44100, 8}, SampleType::U8}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique in the suite; the first case becomes 8bit_mono_22050.
                             const WaveLayout& s = info.param.Layout;
                             return std::to_string(s.Bits) + "bit_" +
                                    (s.Channels == 1 ? "mono_" : "stereo_") +
                                    std::to_string(s.Rate);
                         });

// A well-formed file with another chunk (of odd size, so padded) before the
// format and the data chunk; the reader finds both in any order.
TEST(WaveFile, SkipsOtherChunksAndPadding) {
    Bytes b;
    test::PutId(b, "RIFF");
    test::PutU32(b, 0);  // patched below
    test::PutId(b, "WAVE");
    test::PutId(b, "LIST");
    // The size says 3 though 4 bytes follow, because chunks start at even offsets and the pad byte
    // is not counted. A reader that skipped just 3 would take the pad as the start of the next id.
    test::PutU32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    test::PutId(b, "data");
    test::PutU32(b, 4);
    b.insert(b.end(), {1, 2, 3, 4});
    test::PutId(b, "fmt ");
    test::PutU32(b, 16);
    test::PutU16(b, 1);
    test::PutU16(b, 1);
    test::PutU32(b, 8000);
    test::PutU32(b, 8000);
    test::PutU16(b, 1);
    test::PutU16(b, 8);
    // The RIFF size leaves out the id and the size field itself: 60 bytes minus 8 is 52, written
    // low byte first.
    std::uint32_t size = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    WaveData wave;
    std::string error;
    ASSERT_TRUE(ReadWave(b, wave, error)) << error;
    EXPECT_EQ(Bytes(wave.Samples.begin(), wave.Samples.end()), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(wave.Format.SamplesPerSec, 8000u);
}

// Non-PCM formats carry an extra-size field and that many bytes.
TEST(WaveFile, ReadsExtraBytesOfNonPcmFormats) {
    Bytes b;
    test::PutId(b, "RIFF");
    // After this field come 48 bytes: form type 4, format chunk 8 + 20, data chunk 8 + 8. The 20
    // are the 16 common bytes, the 2-byte extra size and 2 extra bytes.
    test::PutU32(b, 4 + 8 + 20 + 8 + 8);
    test::PutId(b, "WAVE");
    test::PutId(b, "fmt ");
    test::PutU32(b, 20);
    // Tag 3 is IEEE float; with 32 bits per sample and 4 bytes per frame it maps to F32.
    test::PutU16(b, 3);
    test::PutU16(b, 1);
    test::PutU32(b, 22050);
    test::PutU32(b, 22050 * 4);
    test::PutU16(b, 4);
    test::PutU16(b, 32);
    test::PutU16(b, 2);
    b.insert(b.end(), {0xAA, 0xBB});
    test::PutId(b, "data");
    test::PutU32(b, 8);
    for (int i = 0; i < 8; ++i) b.push_back(0);
    WaveData wave;
    std::string error;
    ASSERT_TRUE(ReadWave(b, wave, error)) << error;
    EXPECT_EQ(wave.Format.Extra, (Bytes{0xAA, 0xBB}));
    auto format = PlayableFormat(wave.Format);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->Type, SampleType::F32);
}

struct RefusedCase {
    const char* Name;
    Bytes File;
};

Bytes Valid() {
    // The cases below patch this file at fixed offsets: form type at 8, format chunk id at 12, its
    // size at 16, its body at 20, data chunk id at 36, samples from 44.
    return test::MakeWave({1, 1, 22050, 8}, Bytes(64, 128));
}

std::vector<RefusedCase> RefusedFiles() {
    std::vector<RefusedCase> cases;
    cases.push_back({"empty", {}});
    {
        Bytes b = Valid();
        b[0] = 'X';
        cases.push_back({"not RIFF at all", b});
    }
    {
        Bytes b = Valid();
        std::copy_n("AVI ", 4, b.begin() + 8);
        cases.push_back({"another form type", b});
    }
    {
        Bytes b = Valid();
        // Two less than the 16 bytes the common fields take; the upper bytes of the size are
        // already 0.
        b[16] = 14;  // "fmt " size
        cases.push_back({"short fmt chunk", b});
    }
    {
        Bytes b = Valid();
        // The data chunk still announces 64 bytes, but only 54 are left.
        b.resize(b.size() - 10);
        cases.push_back({"truncated data chunk", b});
    }
    {
        Bytes b = Valid();
        std::copy_n("junk", 4, b.begin() + 12);
        cases.push_back({"no fmt chunk", b});
    }
    {
        Bytes b = Valid();
        std::copy_n("junk", 4, b.begin() + 36);
        cases.push_back({"no data chunk", b});
    }
    {
        Bytes b = Valid();
        b[20] = 2;  // ADPCM tag, but a 16-byte chunk has no room for the extra size
        cases.push_back({"non-PCM without extra size", b});
    }
    {
        Bytes b = Valid();
        // The format body starts at offset 20 and needs 16 bytes; only 10 are there.
        b.resize(30);
        cases.push_back({"file ends inside fmt", b});
    }
    return cases;
}

TEST(WaveFile, RefusesMalformedFiles) {
    for (const RefusedCase& c : RefusedFiles()) {
        // Fresh objects each round, so an error text left from an earlier file cannot satisfy the
        // check.
        WaveData wave;
        std::string error;
        EXPECT_FALSE(ReadWave(c.File, wave, error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

TEST(WaveFile, UnplayableFormatsHaveNoLayout) {
    WaveFormatRecord adpcm{2, 1, 22050, 11025, 256, 4, {}};
    EXPECT_FALSE(PlayableFormat(adpcm));
    WaveFormatRecord noChannels{1, 0, 22050, 0, 0, 8, {}};
    EXPECT_FALSE(PlayableFormat(noChannels));
    // Two 8-bit channels make a 2-byte frame, so an alignment of 1 contradicts the other fields.
    WaveFormatRecord badAlign{1, 2, 22050, 44100, 1, 8, {}};
    EXPECT_FALSE(PlayableFormat(badAlign));
    // The fields agree with each other here (44100 times 3 is 132300); it is the 24-bit sample
    // size that is refused.
    WaveFormatRecord twentyFour{1, 1, 44100, 132300, 3, 24, {}};
    EXPECT_FALSE(PlayableFormat(twentyFour));
}

// The sample files of the system's sound utilities, as an outside sample.
TEST(WaveFile, ReadsSystemSampleFiles) {
    const std::filesystem::path dir = "/usr/share/sounds/alsa";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no system sample files";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WaveData wave;
        std::string error;
        ASSERT_TRUE(ReadWave(file, wave, error)) << entry.path() << ": " << error;
        EXPECT_TRUE(PlayableFormat(wave.Format)) << entry.path();
        EXPECT_GT(wave.Samples.size(), 0u);
        ++read;
    }
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace tarn
