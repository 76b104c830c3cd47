/*
 * Runs the sound library under the whole toolkit, with small wave, MIDI and bitmap files written
 * to a scratch directory and a clock that the test moves by hand. The fixture installs the sound
 * system before a test calls Start, which opens the device. Advance then carries time through the
 * frame pump into the device, and the device's recording or the music position shows the result.
 * The last test plays through SDL in real time instead.
 */
#include "gui/sound/toolkit_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "database/records/media_resource.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/core/image_surface.h"
#include "gui/sound/display_sound.h"
#include "media_bridge/toolkit_media_loader.h"
#include "platform/window/headless_window.h"
#include "platform/window/sdl_window.h"
#include "sound_test_media.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// A 2 x 2 pixel 24-bit Windows bitmap.
Bytes TinyBitmap() {
    Bytes b = {'B', 'M'};
    // File size: 14 bytes of file header, 40 of info header and 16 of pixels, 70 in all.
    test::PutU32(b, 14 + 40 + 16);
    test::PutU32(b, 0);
    test::PutU32(b, 14 + 40);
    test::PutU32(b, 40);
    test::PutU32(b, 2);
    test::PutU32(b, 2);
    test::PutU16(b, 1);
    test::PutU16(b, 24);
    for (int i = 0; i < 6; ++i) test::PutU32(b, 0);
    // A row is one red and one green pixel in blue-green-red order, 6 bytes padded to 8 because
    // bitmap rows are aligned to four bytes.
    for (int row = 0; row < 2; ++row) b.insert(b.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    return b;
}

// The whole toolkit on the headless window, with the sound library installed
// as the editor installs it.
class ToolkitSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(::testing::TempDir()) /
              ("toolkit_sound_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        InstallToolkitSound();
    }
    void TearDown() override {
        // The display goes first, while Window still exists and the sound system is still
        // installed. A test may have shut it down already, so a second call has to do no harm.
        ShutdownDisplay();
        TheToolkitSound().SetDeviceFactory(nullptr);
        InstallSoundSystem(nullptr);
        fs::remove_all(Dir);
    }
    // A test with its own device factory must set it before this call, which opens the device.
    bool Start(bool music = true, bool sound = true) {
        return InitDisplay(&Window, DisplayOptions{.Title = "Sound Test",
                                                   .Width = 640,
                                                   .Height = 480,
                                                   .BitDepth = 32,
                                                   .Music = music,
                                                   .Sound = sound}) != nullptr;
    }
    std::string File(const std::string& name, const Bytes& bytes) {
        return test::WriteFile(Dir / name, bytes);
    }
    std::string LevelWave(const std::string& name, int level, int ms) {
        // Mono with one byte per sample, so 100 ms at 22050 Hz is 2205 bytes. The level is an
        // offset from the 8-bit silence value 128: level 30 is recorded as 158.
        test::WaveLayout layout{1, 1, 22050, 8};
        return File(
            name, test::MakeWave(layout, test::ConstantSamples(layout, 22050 * ms / 1000, level)));
    }
    // The clock moves first, then the pump handles the messages and timers due at the new time,
    // then the device catches up. Advance(0) delivers pending messages without letting time pass.
    void Advance(std::uint32_t ms) {
        Window.AdvanceClock(ms);
        ASSERT_TRUE(PumpFrame());
        Sound().UpdateDevice();
    }
    const Bytes& Mixed() {
        // The cast is unchecked, so call this only while the headless device is open.
        return static_cast<HeadlessAudioDevice*>(Sound().Device())->Recording();
    }
    std::uint32_t Position() { return Sound().MusicPosition().value_or(0xFFFFFFFF); }

    fs::path Dir;
    platform::HeadlessWindow Window;
};

TEST_F(ToolkitSoundTest, StartupOpensTheHeadlessDeviceOnTheVirtualClock) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(GetDisplay().SoundEnabled);
    ASSERT_NE(dynamic_cast<HeadlessAudioDevice*>(Sound().Device()), nullptr);
    WaveSound* sound = LoadWave(LevelWave("a.wav", 30, 100));
    ASSERT_NE(sound, nullptr);
    // The sound starts after 200 ms and lasts 100. Of the 500 ms recorded (11025 bytes), the
    // probes at 100 and 350 ms therefore find silence, and the one at 250 ms, byte 5512, finds
    // 158.
    Advance(200);
    ASSERT_TRUE(sound->Play());
    Advance(300);
    EXPECT_EQ(Mixed().size(), 500u * 22050 / 1000);
    EXPECT_EQ(Mixed()[100 * 22050 / 1000], 128);
    EXPECT_EQ(Mixed()[250 * 22050 / 1000], 128 + 30);
    EXPECT_EQ(Mixed()[350 * 22050 / 1000], 128);
}

TEST_F(ToolkitSoundTest, WithoutADeviceTheDisplayRunsSilent) {
    TheToolkitSound().SetDeviceFactory([](const AudioFormat&) { return nullptr; });
    ASSERT_TRUE(Start());
    EXPECT_FALSE(GetDisplay().SoundEnabled);
    // This file was never written: with sound off, loading still gives an object and playing it
    // reports success.
    WaveSound* sound = LoadWave((Dir / "missing.wav").string());
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->Play());
}

TEST_F(ToolkitSoundTest, ShutdownFreesSoundsAndMusicAndTheDevice) {
    ASSERT_TRUE(Start());
    ASSERT_NE(LoadWave(LevelWave("a.wav", 30, 100)), nullptr);
    MidiMusic* music = LoadMidi(File("m.mid", test::MakeMidi({0, 1}, 4)));
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Play());
    ASSERT_NE(TheToolkitSound().MonitorTimer(), nullptr);
    EXPECT_EQ(TheToolkitSound().MonitorTimer()->Interval, 2000u);
    ShutdownDisplay();
    EXPECT_EQ(Sound().WaveCount(), 0u);
    EXPECT_EQ(Sound().MidiCount(), 0u);
    EXPECT_EQ(Sound().CurrentMusic(), nullptr);
    EXPECT_EQ(Sound().Device(), nullptr);
    // The file itself is good; the null comes from the display being shut down.
    EXPECT_EQ(LoadWave(LevelWave("b.wav", 30, 100)), nullptr) << "not initialised";
    ShutdownDisplay();
    ASSERT_TRUE(Start());
    EXPECT_NE(LoadWave(LevelWave("c.wav", 30, 100)), nullptr);
}

// Switching to another application and back: the music stops in the
// background and resumes where it stopped.
TEST_F(ToolkitSoundTest, ActivationPausesAndResumesTheMusic) {
    ASSERT_TRUE(Start());
    MidiMusic* music = LoadMidi(File("m.mid", test::MakeMidi({0, 2, 4, 6, 8}, 10)));
    ASSERT_TRUE(music->Play());
    Advance(1500);
    EXPECT_NEAR(Position(), 1500, 20);
    Window.SetActive(false);
    // The pump just delivers the deactivation. The piece stays current and its position is kept,
    // but the monitor timer goes, so it cannot restart music in the background.
    Advance(0);
    EXPECT_NEAR(Sound().ResumePosition(), 1500, 20);
    EXPECT_EQ(Sound().CurrentMusic(), music);
    EXPECT_EQ(TheToolkitSound().MonitorTimer(), nullptr);
    // These 4000 ms must not count: 1500 ms before the switch plus 500 after the return give 2000.
    Advance(4000);
    Window.SetActive(true);
    Advance(0);
    Advance(500);
    EXPECT_NEAR(Position(), 2000, 30);
}

TEST_F(ToolkitSoundTest, MonitorTimerRestartsALoopingPiece) {
    ASSERT_TRUE(Start());
    MidiMusic* music = LoadMidi(File("m.mid", test::MakeMidi({0}, 2)));  // one second
    music->Loop = 1;
    ASSERT_TRUE(music->Play());
    // The piece ended at 1000 ms, and its position stays there until the monitor looks at 2000 ms.
    // It restarts at that tick, so 400 ms later the position is about 400.
    Advance(1900);
    EXPECT_EQ(Position(), 1000u);
    Advance(100);  // the monitor's first tick at 2 s
    Advance(400);
    EXPECT_NEAR(Position(), 400, 20);
    EXPECT_EQ(Sound().CurrentMusic(), music);
}

TEST_F(ToolkitSoundTest, MediaOfResourcesLoadThroughTheToolkit) {
    ASSERT_TRUE(Start());
    fs::path previous = fs::current_path();
    fs::current_path(Dir);
    test::WriteFile("Game/Hit.wav", test::MakeWave({1, 1, 22050, 8}, Bytes(441, 150)));
    test::WriteFile("Game/Tune.mid", test::MakeMidi({0}, 1));
    test::WriteFile("Game/Tile.bmp", TinyBitmap());
    test::WriteFile("Game/Bad.wav", Bytes(40, 0));
    ToolkitMediaLoader loader;
    {
        WavResource wav;
        MidiResource midi;
        ImageResource image;
        // The names differ in case from the files on disk; they still match, and the sound keeps
        // the spelling found on disk.
        wav.FileName = "HIT.WAV";
        midi.FileName = "tune.MID";
        image.FileName = "tile.bmp";
        EXPECT_TRUE(wav.LoadMedia(loader, "GAME"));
        EXPECT_TRUE(midi.LoadMedia(loader, "game"));
        EXPECT_TRUE(image.LoadMedia(loader, "Game"));
        WaveSound* sound = LoadedWaveSound(wav.Media());
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->FileName, "Game/Hit.wav");
        ASSERT_NE(LoadedMidiMusic(midi.Media()), nullptr);
        ImageSurface* picture = LoadedImageSurface(image.Media());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width, 2);
        EXPECT_EQ(Sound().WaveCount(), 1u);
        // Loading again releases what was loaded before.
        EXPECT_TRUE(wav.LoadMedia(loader, "GAME"));
        EXPECT_EQ(Sound().WaveCount(), 1u);
        // A failed load still drops the earlier sound, so the wave count falls from 1 to 0.
        wav.FileName = "bad.wav";
        EXPECT_FALSE(wav.LoadMedia(loader, "GAME"));
        EXPECT_EQ(wav.Media(), nullptr);
        EXPECT_EQ(Sound().WaveCount(), 0u);
        image.ImageKind = ImageResource::kJpeg;
        EXPECT_FALSE(image.LoadMedia(loader, "GAME")) << "a bitmap is no JPEG file";
    }
    EXPECT_EQ(Sound().MidiCount(), 0u) << "the resources' media went with them";
    // Media that outlive the display are left to its shut-down.
    auto late = std::make_unique<WavResource>();
    late->FileName = "hit.wav";
    EXPECT_TRUE(late->LoadMedia(loader, "game"));
    ShutdownDisplay();
    EXPECT_EQ(LoadedWaveSound(late->Media()), nullptr);
    // Destroying the resource has to cope with a sound that the shutdown already freed.
    late.reset();
    fs::current_path(previous);
}

// The SDL back ends with their dummy drivers stand in for a real window and
// sound card: an effect plays to its end in real time.
TEST_F(ToolkitSoundTest, EffectsPlayThroughTheSdlDevice) {
    // This window dies with the test body, before the fixture's TearDown runs. The guard below is
    // declared later and so is destroyed earlier.
    platform::SdlWindow window;
    if (!InitDisplay(&window, DisplayOptions{.Title = "Sound Test",
                                             .Width = 640,
                                             .Height = 480,
                                             .BitDepth = 32,
                                             .Music = true,
                                             .Sound = true}))
        GTEST_SKIP() << "no SDL video driver";
    // The display must be shut down while this window still exists, however
    // the test ends (a skip or a failed assertion included).
    struct ShutDownFirst {
        ~ShutDownFirst() { ShutdownDisplay(); }
    } shutDownFirst;
    if (!GetDisplay().SoundEnabled || dynamic_cast<HeadlessAudioDevice*>(Sound().Device()))
        GTEST_SKIP() << "no SDL audio driver";
    WaveSound* sound = LoadWave(LevelWave("a.wav", 30, 50));
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->Play());
    std::uint64_t voice = Sound().ChannelVoice(1);
    ASSERT_NE(voice, 0u);
    // Waits at most 200 times 10 ms for a 50 ms sound, so a stuck voice fails the check below
    // instead of hanging.
    for (int i = 0; i < 200 && Sound().Device()->Mixer().VoicePlaying(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Sound().Device()->Mixer().VoicePlaying(voice));
    MidiMusic* music = LoadMidi(File("m.mid", test::MakeMidi({0}, 2)));
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Play());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(Sound().MusicPosition().value_or(0), 100u);
}

}  // namespace
}  // namespace tarn
