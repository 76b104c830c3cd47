/*
 * Plays small generated MIDI files through the sound device against a fake host, then checks the
 * timeline reader on bytes laid out by hand. The playing tests move time themselves: they add to
 * the host's clock, update the device, and then look at the position, the current music and the
 * loudness of the recorded output. The device is started before a piece is loaded and shut down
 * before its files are removed. Generated pieces run at 120 beats per minute, so one beat is 500
 * ms and all expected times follow from the beat numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_sound_host.h"
#include "gui/sound/display_sound.h"
#include "gui/sound/midi_file.h"
#include "sound_test_media.h"

namespace tarn {
namespace {

using test::Bytes;

class MidiMusicTest : public ::testing::Test {
protected:
    // The sound device is reached through Sound() and outlives a single test, so each test starts
    // it on its own host and TearDown shuts it down again. A failed Startup ends the test here,
    // before a piece is loaded.
    void SetUp() override {
        Dir = std::filesystem::path(::testing::TempDir()) /
              ("midi_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(Dir);
        ASSERT_TRUE(Sound().Startup(Host, true, true, false));
    }
    void TearDown() override {
        Sound().Shutdown();
        std::filesystem::remove_all(Dir);
    }
    MidiMusic* Load(const Bytes& midi, const std::string& name = "m.mid") {
        return LoadMidi(test::WriteFile(Dir / name, midi));
    }
    // The clock moves first, then the device catches up with it; without the update the position
    // and the recording would still describe the earlier time.
    void Advance(std::uint64_t ms) {
        Host.NowMs += ms;
        Sound().UpdateDevice();
    }
    // Loudness of the mixed output between two times in milliseconds.
    double Loudness(std::uint64_t fromMs, std::uint64_t toMs) {
        // At 22050 one-byte samples per second, 500 ms is sample 11025. Times count from the start
        // of the recording, not of the piece. A span past the recorded end measures as 0, so a
        // check for quiet needs an Advance that covers the span first.
        return test::RmsU8(Host.Headless->Recording(), fromMs * 22050 / 1000, toMs * 22050 / 1000);
    }
    // With no position the result is the largest 32-bit value, which fails the comparisons in
    // these tests instead of passing for a start at 0.
    std::uint32_t Position() { return Sound().MusicPosition().value_or(0xFFFFFFFF); }
    // Loudness of silence after the conversion to 8 bits.
    static constexpr double kQuiet = 1.2;

    std::filesystem::path Dir;
    test::FakeSoundHost Host;
};

TEST_F(MidiMusicTest, PlaysAndIsNotSilent) {
    MidiMusic* music = Load(test::MakeMidi({0, 1, 2, 3}, 4));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->TypeId(), 10);
    EXPECT_NE(music->DeviceId, 0u);
    EXPECT_EQ(music->Loop, 0);
    ASSERT_TRUE(music->Play()) << Sound().LastProblem();
    EXPECT_EQ(Sound().CurrentMusic(), music);
    EXPECT_TRUE(Host.TimerOn);
    EXPECT_EQ(Host.TimerInterval, 2000u);
    // The first second holds the notes of beats 0 and 1.
    Advance(1000);
    EXPECT_GT(Loudness(0, 1000), 3 * kQuiet);
}

TEST_F(MidiMusicTest, PositionFollowsWhatWasPlayed) {
    MidiMusic* music = Load(test::MakeMidi({0, 2, 4, 6}, 8));
    ASSERT_TRUE(music->Play());
    Advance(1500);
    EXPECT_NEAR(Position(), 1500, 20);
}

TEST_F(MidiMusicTest, PlayOnTheCurrentMusicNeitherRestartsNorStops) {
    MidiMusic* music = Load(test::MakeMidi({0, 2, 4, 6}, 8));
    ASSERT_TRUE(music->Play());
    Advance(1000);
    // A restart here would leave the position near 500 after the next step, and a stop would keep
    // it from reaching 1500.
    ASSERT_TRUE(music->Play());
    Advance(500);
    EXPECT_NEAR(Position(), 1500, 20);
    EXPECT_EQ(Sound().CurrentMusic(), music);
}

TEST_F(MidiMusicTest, AnotherPieceReplacesTheCurrentOne) {
    MidiMusic* first = Load(test::MakeMidi({0, 2}, 4), "a.mid");
    MidiMusic* second = Load(test::MakeMidi({0, 2}, 4), "b.mid");
    ASSERT_TRUE(first->Play());
    Advance(1000);
    ASSERT_TRUE(second->Play());
    EXPECT_EQ(Sound().CurrentMusic(), second);
    Advance(500);
    // The position counts from the start of the second piece; 1500 would mean that the first one's
    // time was carried over.
    EXPECT_NEAR(Position(), 500, 20);
}

// Notes only in the second half: playing from the middle is heard at once,
// playing from the start stays quiet for the first two seconds.
TEST_F(MidiMusicTest, PlayFromStartsAtThePosition) {
    MidiMusic* music = Load(test::MakeMidi({4, 5, 6, 7}, 8));
    ASSERT_TRUE(music->PlayFrom(2000));
    EXPECT_EQ(Sound().ResumePosition(), 2000u);
    Advance(500);
    EXPECT_NEAR(Position(), 2500, 20);
    EXPECT_GT(Loudness(0, 500), 3 * kQuiet);
    ASSERT_TRUE(music->PlayFrom(0));
    Advance(1000);
    // The second start happens 500 ms into the recording, so 500 to 1500 is the piece's first
    // second. Its first note comes on beat 4, at 2000 ms.
    EXPECT_LT(Loudness(500, 1500), kQuiet);
    EXPECT_FALSE(music->PlayFrom(60000)) << "beyond the end of the piece";
}

TEST_F(MidiMusicTest, DeactivationKeepsThePositionAndActivationResumesThere) {
    // Quiet until 2 s, then notes: resuming at 1.5 s reaches them after 0.5 s,
    // starting again from the beginning would not.
    MidiMusic* music = Load(test::MakeMidi({4, 5, 6, 7}, 8));
    ASSERT_TRUE(music->Play());
    Advance(1500);
    Host.IsActive = false;
    Sound().Activate(false);
    EXPECT_NEAR(Sound().ResumePosition(), 1500, 20);
    EXPECT_EQ(Sound().CurrentMusic(), music);
    EXPECT_FALSE(Host.TimerOn);
    Advance(3000);
    // Had the piece played on, its first note would have sounded at 2000 ms in the recording, well
    // inside this span.
    EXPECT_LT(Loudness(1600, 4500), kQuiet) << "nothing plays in the background";
    Host.IsActive = true;
    Sound().Activate(true);
    EXPECT_TRUE(Host.TimerOn);
    Advance(1000);
    EXPECT_NEAR(Position(), 2500, 30);
    // The piece resumes at 1500 ms when the recording stands at 4500, so its notes begin at 5000
    // and the position reaches 2500 at 5500. A restart from the beginning would stay quiet until
    // 6500.
    EXPECT_GT(Loudness(5100, 5500), 3 * kQuiet);
}

TEST_F(MidiMusicTest, APieceThatEndedInTheBackgroundStaysCurrentAfterActivation) {
    MidiMusic* music = Load(test::MakeMidi({0}, 2));  // one second
    ASSERT_TRUE(music->Play());
    Advance(1500);
    Sound().Activate(false);
    // The clock is at 1500 but the piece lasts two beats, so the position stops at its end, 1000.
    EXPECT_EQ(Sound().ResumePosition(), 1000u);
    Sound().Activate(true);
    EXPECT_EQ(Sound().CurrentMusic(), music);
    Advance(100);
    EXPECT_EQ(Position(), 1000u);
    EXPECT_EQ(Sound().MusicStopped(), true);
}

// A piece whose end falls between two whole milliseconds: the position kept
// at deactivation must still lie inside the piece, or the resume is refused
// and the music is lost.
TEST_F(MidiMusicTest, APieceEndingBetweenMillisecondsStaysCurrentAfterActivation) {
    MidiMusic* music = Load(test::MakeMidi({0}, 2, 13));  // 973 ticks: 1013.54 ms
    ASSERT_TRUE(music->Play());
    Advance(1500);
    // Whole milliseconds are cut down, not rounded: 1014 would lie beyond the end at 1013.54, and
    // a resume from there would be refused.
    EXPECT_EQ(Position(), 1013u);
    Sound().Activate(false);
    EXPECT_EQ(Sound().ResumePosition(), 1013u);
    Sound().Activate(true);
    EXPECT_EQ(Sound().CurrentMusic(), music);
    EXPECT_EQ(Sound().ResumePosition(), 1013u);
}

TEST_F(MidiMusicTest, PlayWhileInactiveStartsOnActivation) {
    Host.IsActive = false;
    MidiMusic* music = Load(test::MakeMidi({0, 1}, 4));
    ASSERT_TRUE(music->Play());
    EXPECT_EQ(Sound().CurrentMusic(), music);
    // The piece is current but not yet playing, so there is no position at all, which differs from
    // a position of 0.
    EXPECT_FALSE(Sound().MusicPosition());
    Host.IsActive = true;
    Sound().Activate(true);
    Advance(700);
    EXPECT_NEAR(Position(), 700, 20);
}

TEST_F(MidiMusicTest, LoopRestartsAFinishedPieceAtTheMonitorTick) {
    MidiMusic* looping = Load(test::MakeMidi({0}, 2), "loop.mid");  // one second long
    looping->Loop = 1;
    ASSERT_TRUE(looping->Play());
    Advance(1500);
    // Half a second past the end the piece is still stopped: looping is not done by the device
    // update but waits for the monitor.
    EXPECT_EQ(Position(), 1000u);
    EXPECT_EQ(Sound().MusicStopped(), true);
    Advance(500);
    // The test makes the tick itself. It comes at 2000 ms, so the repeat is heard in the recording
    // from there on.
    Sound().MonitorTick();
    EXPECT_EQ(Sound().CurrentMusic(), looping);
    Advance(300);
    EXPECT_NEAR(Position(), 300, 20);
    EXPECT_GT(Loudness(2000, 2300), 3 * kQuiet);
}

TEST_F(MidiMusicTest, WithoutLoopAFinishedPieceStaysStopped) {
    MidiMusic* music = Load(test::MakeMidi({0}, 2));
    ASSERT_TRUE(music->Play());
    Advance(2000);
    // The same tick that restarts a looping piece must leave this one at its end, because Loop is
    // still 0.
    Sound().MonitorTick();
    Advance(500);
    EXPECT_EQ(Position(), 1000u);
    EXPECT_EQ(Sound().CurrentMusic(), music);
}

TEST_F(MidiMusicTest, MonitorWithoutCurrentMusicStopsItself) {
    MidiMusic* music = Load(test::MakeMidi({0}, 2));
    ASSERT_TRUE(music->Play());
    StopMusic();
    EXPECT_EQ(Sound().CurrentMusic(), nullptr);
    EXPECT_FALSE(Host.TimerOn);
    // StopMusic has already turned the timer off, so the test forces it on again to see a tick
    // with no current music turn it off by itself.
    Host.TimerOn = true;
    Sound().MonitorTick();
    EXPECT_FALSE(Host.TimerOn);
}

TEST_F(MidiMusicTest, MusicSwitchedOffBecomesCurrentWithoutPlaying) {
    // SetUp started the device with music on, so it has to be shut down before it can start with
    // the first flag off. Play still reports success in that state.
    Sound().Shutdown();
    ASSERT_TRUE(Sound().Startup(Host, false, true, false));
    MidiMusic* music = Load(test::MakeMidi({0, 1}, 2));
    ASSERT_TRUE(music->Play());
    EXPECT_EQ(Sound().CurrentMusic(), music);
    Advance(500);
    EXPECT_LT(Loudness(0, 500), kQuiet);
}

TEST_F(MidiMusicTest, DestroyingTheCurrentMusicStopsIt) {
    MidiMusic* music = Load(test::MakeMidi({0, 1, 2, 3}, 4));
    ASSERT_TRUE(music->Play());
    Advance(200);
    DestroyMidi(music);
    EXPECT_EQ(Sound().CurrentMusic(), nullptr);
    EXPECT_EQ(Sound().MidiCount(), 0u);
    Advance(800);
    // The span opens 200 ms after the piece was destroyed, which leaves the sounding note time to
    // die away.
    EXPECT_LT(Loudness(400, 1000), kQuiet);
    // This object was not created by LoadMidi and lives on the stack, so DestroyMidi must leave it
    // alone instead of deleting it.
    MidiMusic stranger;
    DestroyMidi(&stranger);
}

TEST_F(MidiMusicTest, DamagedFilesFailToLoadCleanly) {
    Bytes good = test::MakeMidi({0, 1}, 2);
    std::vector<std::pair<const char*, Bytes>> damaged;
    damaged.push_back({"empty", {}});
    // The file header is 14 bytes: a four-letter id, a four-byte length and six bytes of data.
    damaged.push_back({"header only", Bytes(good.begin(), good.begin() + 14)});
    // The track header still declares the full size, so the data ends five bytes too early.
    damaged.push_back({"truncated track", Bytes(good.begin(), good.end() - 5)});
    Bytes noStatus = good;
    // The track body starts at 22, after the 14-byte file header and the 8-byte track header. Byte
    // 22 is the delta time and 23 the program change status.
    noStatus[22 + 1] = 0x40;  // the first event's status byte becomes a data byte
    damaged.push_back({"running status without status", noStatus});
    Bytes smpte = good;
    // Byte 12 is the high byte of the time division. With its top bit set the division counts
    // frames per second instead of ticks per quarter note.
    smpte[12] = 0xE7;
    damaged.push_back({"SMPTE timing", smpte});
    Bytes hugeTrack = good;
    // Byte 18 is the highest byte of the big-endian track length, so the declared size becomes
    // more than two billion bytes.
    hugeTrack[18] = 0x7F;
    damaged.push_back({"track size past the end", hugeTrack});
    Bytes wave = test::MakeWave({}, Bytes(16, 128));
    damaged.push_back({"a WAV file", wave});
    for (auto& [name, bytes] : damaged) EXPECT_EQ(Load(bytes, "bad.mid"), nullptr) << name;
    EXPECT_EQ(LoadMidi(""), nullptr);
    EXPECT_EQ(LoadMidi((Dir / "missing.mid").string()), nullptr);
    // A failed load must not leave a half-made piece registered.
    EXPECT_EQ(Sound().MidiCount(), 0u);
}

TEST(MidiTimeline, ConvertsBetweenTicksAndMillisecondsAcrossTempoChanges) {
    // 480 ticks per quarter; tempo 120 bpm, then 60 bpm from tick 960.
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500000 us
                   0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // +960: 1000000 us
                   0x87, 0x40, 0xFF, 0x2F, 0x00};                   // +960: end
    // The track is 20 bytes long, so its size fits the last byte of the four-byte length.
    Bytes file = {
        'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    MidiTimeline timeline;
    std::string error;
    ASSERT_TRUE(timeline.Read(file, error)) << error;
    EXPECT_EQ(timeline.LengthTicks(), 1920u);
    EXPECT_DOUBLE_EQ(timeline.TickToMilliseconds(960), 1000.0);
    // The first 960 ticks are two beats of 500 ms, the next 960 two beats of 1000 ms: 1000 + 2000
    // = 3000.
    EXPECT_DOUBLE_EQ(timeline.LengthMilliseconds(), 3000.0);
    EXPECT_EQ(timeline.MillisecondsToTick(500), 480u);
    // 2000 ms is 1000 ms past the tempo change, one beat at the slower tempo: 960 + 480 = 1440.
    EXPECT_EQ(timeline.MillisecondsToTick(2000), 1440u);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// A format-0 file around one track body (480 ticks per quarter).
test::Bytes FileWithTrack(const test::Bytes& track, std::uint32_t headerSize = 6, int tracks = 1) {
    // The header size, the track count and the track size are each written into one byte, so none
    // of them may exceed 255.
    test::Bytes b = {'M',  'T', 'h', 'd',
                     0,    0,   0,   static_cast<std::uint8_t>(headerSize),
                     0,    0,   0,   static_cast<std::uint8_t>(tracks),
                     0x01, 0xE0};
    // Adds zero bytes until the header has its declared length; with the usual 6 the size is
    // already 14 and nothing changes.
    b.resize(8 + headerSize, 0);
    for (int i = 0; i < tracks; ++i) {
        b.insert(b.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())});
        b.insert(b.end(), track.begin(), track.end());
    }
    return b;
}

TEST(MidiTimeline, RefusesWhatThePlayerCannotRead) {
    const test::Bytes note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* Name;
        test::Bytes File;
    };
    test::Bytes otherChunk = FileWithTrack(note);
    // Offset 14 is the end of a six-byte header, so the extra chunk lands between the header and
    // the track.
    otherChunk.insert(otherChunk.begin() + 14, {'J', 'U', 'N', 'K', 0, 0, 0, 2, 1, 2});
    const Case cases[] = {
        {"a header of seven bytes", FileWithTrack(note, 7)},
        {"a chunk other than a track before the track", otherChunk},
        {"running status after a meta event",
         FileWithTrack({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x01, 'a', 0x10, 61, 100})},
        {"an escaped system message",
         FileWithTrack({0x00, 0xF7, 0x01, 0xF8, 0x00, 0xFF, 0x2F, 0x00})},
        {"an end of track with data", FileWithTrack({0x00, 0xFF, 0x2F, 0x01, 0x00})},
        {"a tempo of two bytes",
         FileWithTrack({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00})},
        {"a time signature of three bytes",
         FileWithTrack({0x00, 0xFF, 0x58, 0x03, 4, 2, 24, 0x00, 0xFF, 0x2F, 0x00})},
        {"a data byte with its top bit set",
         FileWithTrack({0x00, 0x90, 60, 0xC0, 0x00, 0xFF, 0x2F, 0x00})},
        {"a five-byte delta time", FileWithTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})},
        {"more tracks than the player holds", FileWithTrack(note, 6, 129)},
    };
    for (const Case& c : cases) {
        MidiTimeline timeline;
        std::string error;
        EXPECT_FALSE(timeline.Read(c.File, error)) << c.Name;
    }
    MidiTimeline timeline;
    std::string error;
    // 128 tracks is the most that is accepted, one fewer than the refused case. The tracks run
    // side by side, so the length is that of one track, 0x60 = 96 ticks, and not the sum.
    EXPECT_TRUE(timeline.Read(FileWithTrack(note, 6, 128), error)) << error;
    EXPECT_EQ(timeline.LengthTicks(), 96u);
}

}  // namespace
}  // namespace tarn
