/*
 * Checks the sound system from loading a file to the levels that reach the mixed output. A test
 * writes small wave or MIDI files into its own directory, starts the global Sound() on a fake
 * host, loads and plays them, and moves the host's clock by hand. Nothing is mixed until Advance()
 * is called, so a play begins at the time reached by the Advance() calls before it. The levels are
 * then read back from the headless device's recording, which makes timing exact and needs no sound
 * card.
 */
#include "gui/sound/display_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fake_sound_host.h"
#include "sound_test_media.h"

namespace tarn {
namespace {

using test::Bytes;
using test::WaveLayout;

class DisplaySoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = std::filesystem::path(::testing::TempDir()) /
              ("sound_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run that was cut short may have left files here, and the directory is named
        // after the test, so it would be found again.
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        // Sound() is global while Host belongs to this fixture, so the sound system has to let go
        // of the host before the fixture is destroyed.
        Sound().Shutdown();
        std::filesystem::remove_all(Dir);
    }
    // This has to return void, because ASSERT_TRUE leaves the enclosing function with a plain
    // return.
    void Start() { ASSERT_TRUE(Sound().Startup(Host, true, true, false)); }
    std::string File(const std::string& name, const Bytes& bytes) {
        return test::WriteFile(Dir / name, bytes);
    }
    // A constant-level 8-bit mono sound in the device's own format.
    std::string LevelWave(const std::string& name, int level, int milliseconds) {
        // The layout is format tag, channels, rate and bits. At this rate 100 ms comes to 22050 *
        // 100 / 1000 = 2205 samples.
        WaveLayout layout{1, 1, 22050, 8};
        return File(name, test::MakeWave(layout, test::ConstantSamples(
                                                     layout, 22050 * milliseconds / 1000, level)));
    }
    // The clock has to move before the update, since the device mixes only the time that has
    // passed on it.
    void Advance(std::uint64_t ms) {
        Host.NowMs += ms;
        Sound().UpdateDevice();
    }
    // Headless is set when the host hands out a device, so this needs a successful start with
    // HasDevice true.
    const Bytes& Mixed() { return Host.Headless->Recording(); }
    // The mixed level (distance from silence) at a time in milliseconds.
    int LevelAt(std::uint64_t ms) { return static_cast<int>(Mixed().at(ms * 22050 / 1000)) - 128; }

    std::filesystem::path Dir;
    test::FakeSoundHost Host;
};

TEST_F(DisplaySoundTest, NothingIsCreatedWhileTheToolkitIsNotRunning) {
    std::string wave = LevelWave("a.wav", 10, 10);
    std::string midi = File("a.mid", test::MakeMidi({0}, 1));
    EXPECT_EQ(LoadWave(wave), nullptr);
    EXPECT_EQ(LoadMidi(midi), nullptr);
    Start();
    // The flag is cleared after a successful startup, so the refusal below shows that loading asks
    // the host at the time of the call.
    Host.IsInitialised = false;
    EXPECT_EQ(LoadWave(wave), nullptr);
    EXPECT_EQ(LoadMidi(midi), nullptr);
}

TEST_F(DisplaySoundTest, StartupSetsUpTheListenerAndPrimaryFormat) {
    Start();
    EXPECT_TRUE(Sound().SoundEnabled());
    EXPECT_TRUE(Sound().MusicEnabled());
    ASSERT_NE(Sound().Device(), nullptr);
    EXPECT_EQ(Sound().Device()->Format(), (AudioFormat{22050, SampleType::U8, 1}));
    EXPECT_FLOAT_EQ(Sound().Listener().DistanceFactor, 0.5f);
    EXPECT_FLOAT_EQ(Sound().Listener().RolloffFactor, 1.0f);
    EXPECT_FLOAT_EQ(Sound().Listener().DopplerFactor, 0.0f);
    EXPECT_EQ(Sound().LastChannel(), 0);
}

TEST_F(DisplaySoundTest, WaveSoundPlaysInTheMixedOutput) {
    Start();
    WaveSound* sound = LoadWave(LevelWave("a.wav", 20, 100));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->TypeId(), 20);
    Advance(50);
    EXPECT_TRUE(sound->Play());
    Advance(200);
    // The sound covers 50 to 150 ms, so the samples at 25 and 160 ms fall in the silence on either
    // side. Time 60 is frame 60 * 22050 / 1000 = 1323.
    EXPECT_EQ(LevelAt(25), 0);
    EXPECT_EQ(LevelAt(60), 20);
    EXPECT_EQ(LevelAt(140), 20);
    EXPECT_EQ(LevelAt(160), 0);
}

// Each sample is converted from its own rate, bits and channels.
TEST_F(DisplaySoundTest, SamplesAreConvertedToTheDeviceFormat) {
    Start();
    struct Case {
        WaveLayout Layout;
    } cases[] = {{{1, 2, 44100, 16}}, {{1, 1, 44100, 8}}, {{1, 2, 22050, 16}}, {{1, 1, 11025, 8}}};
    for (const Case& c : cases) {
        int frames = static_cast<int>(c.Layout.Rate / 5);  // 200 ms
        WaveSound* sound = LoadWave(File(
            "sine.wav", test::MakeWave(c.Layout, test::SineSamples(c.Layout, frames, 300, 0.5))));
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->Buffer);
        EXPECT_EQ(sound->FileFormat.SampleRate, static_cast<int>(c.Layout.Rate));
        // 200 ms at the device's 22050 frames per second, one byte each.
        EXPECT_NEAR(static_cast<double>(sound->Buffer->size()), 4410.0, 40.0);
        // Half amplitude is 63.5 steps, and a sine's RMS is its peak divided by the square root of
        // 2, about 44.9. The range leaves out both ends of the buffer, where resampling can
        // disturb the level.
        double rms = test::RmsU8(*sound->Buffer, 200, 4200);
        EXPECT_NEAR(rms, 0.5 * 127 / std::sqrt(2.0), 4.0) << c.Layout.Rate << " " << c.Layout.Bits;
        DestroyWave(sound);
    }
    EXPECT_EQ(Sound().WaveCount(), 0u);
}

// A sample file of the system's sound utilities (48 kHz, 16 bits): loaded,
// converted to the device's rate and played.
TEST_F(DisplaySoundTest, SystemSampleFilePlays) {
    const std::string file = "/usr/share/sounds/alsa/Front_Center.wav";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no system sample files";
    Start();
    WaveSound* sound = LoadWave(file);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->FileFormat.SampleRate, 48000);
    // This takes 44 bytes of header and 2 bytes per frame, which is one 16-bit channel.
    const double seconds = static_cast<double>(std::filesystem::file_size(file) - 44) / (48000 * 2);
    EXPECT_NEAR(static_cast<double>(sound->Buffer->size()), seconds * 22050, 50);
    ASSERT_TRUE(sound->Play());
    Advance(1000);
    EXPECT_GT(test::RmsU8(Mixed(), 0, Mixed().size()), 2.0);
}

TEST_F(DisplaySoundTest, RefusedFilesFailToLoad) {
    Start();
    Bytes other = test::MakeWave({1, 1, 22050, 8}, Bytes(64, 128));
    // Bytes 8 to 11 of a RIFF file name its form, which has to be "WAVE" for a wave file.
    std::copy_n("AVI ", 4, other.begin() + 8);
    Bytes adpcm = test::MakeWave({1, 1, 22050, 8}, Bytes(64, 128));
    // Byte 20 is the low byte of the format tag, where 1 means plain PCM. The sample data stays
    // the same, so the tag alone causes the refusal.
    adpcm[20] = 2;
    EXPECT_EQ(LoadWave(File("other.wav", other)), nullptr);
    EXPECT_EQ(LoadWave(File("adpcm.wav", adpcm)), nullptr);
    EXPECT_EQ(LoadWave((Dir / "missing.wav").string()), nullptr);
    EXPECT_EQ(LoadWave(Dir.string()), nullptr);
    EXPECT_EQ(Sound().WaveCount(), 0u);
}

// The first play goes to slot 1, then 2, 3, 4, 0; the sixth play takes slot 1
// again and cuts off the sound that played there.
TEST_F(DisplaySoundTest, FivePlayChannelsRotateAndTheSixthCutsOffTheOldest) {
    Start();
    WaveSound* loud = LoadWave(LevelWave("loud.wav", 40, 1000));
    WaveSound* soft = LoadWave(LevelWave("soft.wav", 2, 1000));
    ASSERT_TRUE(loud && soft);
    const int expectedSlots[] = {1, 2, 3, 4, 0, 1};
    // The plays start at 10, 20, 30, 40, 50 and 60 ms. Each sound lasts a full second, so none
    // ends by itself before the levels are read and a missing one must have been cut off.
    for (int i = 0; i < 6; ++i) {
        Advance(10);
        ASSERT_TRUE((i == 0 ? loud : soft)->Play());
        EXPECT_EQ(Sound().LastChannel(), expectedSlots[i]);
        EXPECT_NE(Sound().ChannelVoice(expectedSlots[i]), 0u);
    }
    Advance(100);
    // Before the sixth play: the loud sound and four soft ones.
    EXPECT_EQ(LevelAt(55), 40 + 4 * 2);
    // After it: five soft sounds, the loud one is gone.
    EXPECT_EQ(LevelAt(65), 5 * 2);
    EXPECT_EQ(Sound().Device()->Mixer().PlayingVoices(), 5u);
    StopSounds();
    EXPECT_EQ(Sound().Device()->Mixer().PlayingVoices(), 0u);
    // A voice number of 0 marks a slot that holds no play.
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Sound().ChannelVoice(slot), 0u);
}

// The same sound six times quickly: never more than five copies sound at once.
TEST_F(DisplaySoundTest, SameSoundSixTimesKeepsFiveCopies) {
    Start();
    WaveSound* sound = LoadWave(LevelWave("a.wav", 5, 1000));
    for (int i = 0; i < 6; ++i) {
        Advance(10);
        ASSERT_TRUE(sound->Play());
    }
    Advance(100);
    // Without the limit of five, the level at 65 ms would be 6 * 5 = 30.
    EXPECT_EQ(LevelAt(55), 5 * 5);  // five plays so far
    EXPECT_EQ(LevelAt(65), 5 * 5) << "the sixth play took the first one's channel";
    EXPECT_EQ(Sound().Device()->Mixer().PlayingVoices(), 5u);
}

TEST_F(DisplaySoundTest, DestroyedSoundStillEndsItsPlayAndUnknownObjectsAreIgnored) {
    Start();
    WaveSound* sound = LoadWave(LevelWave("a.wav", 10, 100));
    ASSERT_TRUE(sound->Play());
    // Nothing has been mixed yet at this point. The level found at 20 ms therefore shows that the
    // play keeps its samples after the sound object is gone.
    DestroyWave(sound);
    // This object lives on the stack and was never loaded, so DestroyWave() must not try to free
    // it.
    WaveSound stranger;
    DestroyWave(&stranger);
    DestroyWave(nullptr);
    Advance(50);
    EXPECT_EQ(LevelAt(20), 10);
    EXPECT_EQ(Sound().WaveCount(), 0u);
}

TEST_F(DisplaySoundTest, WithoutADeviceEveryLoadSucceedsAndEveryPlayIsSilent) {
    // This has to be set before Start(), because the device is opened during startup.
    Host.HasDevice = false;
    Start();
    EXPECT_FALSE(Sound().SoundEnabled());
    EXPECT_EQ(Sound().Device(), nullptr);
    // Even a file that does not exist gives an object here, with an empty Buffer, so callers need
    // no special case for a machine without sound.
    WaveSound* missing = LoadWave((Dir / "no such file.wav").string());
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->Buffer);
    EXPECT_TRUE(missing->Play());
    WaveSound* real = LoadWave(LevelWave("a.wav", 10, 10));
    ASSERT_NE(real, nullptr);
    EXPECT_TRUE(real->Play());
    MidiMusic* music = LoadMidi(File("a.mid", test::MakeMidi({0}, 2)));
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Play());
    EXPECT_EQ(Sound().CurrentMusic(), music);
}

TEST_F(DisplaySoundTest, SoundSwitchedOffAtStartupLoadsWithoutBuffers) {
    // The third argument switches sound effects off, while the host still has a device to offer.
    ASSERT_TRUE(Sound().Startup(Host, true, false, false));
    WaveSound* sound = LoadWave(LevelWave("a.wav", 10, 100));
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Buffer);
    EXPECT_TRUE(sound->Play());
    Advance(100);
    // Reading the recording relies on the device having been opened although sound is off. It has
    // mixed 100 ms of silence.
    EXPECT_EQ(LevelAt(50), 0);
}

TEST_F(DisplaySoundTest, ShutdownFreesEverything) {
    Start();
    // The wave is still sounding and the music is still current when Shutdown() is called, so it
    // has to stop both as well as free them.
    LoadWave(LevelWave("a.wav", 10, 100))->Play();
    MidiMusic* music = LoadMidi(File("a.mid", test::MakeMidi({0}, 4)));
    ASSERT_TRUE(music->Play());
    Sound().Shutdown();
    EXPECT_EQ(Sound().WaveCount(), 0u);
    EXPECT_EQ(Sound().MidiCount(), 0u);
    EXPECT_EQ(Sound().CurrentMusic(), nullptr);
    EXPECT_EQ(Sound().Device(), nullptr);
    EXPECT_FALSE(Host.TimerOn);
    Sound().Shutdown();  // twice is harmless
}

}  // namespace
}  // namespace tarn
