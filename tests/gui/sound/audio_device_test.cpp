/*
 * Checks how sound is mixed and converted, from a bare mixer up to a device that runs on its own
 * thread. Voices are started on a mixer and the output is then pulled in one of three ways: by
 * Mix() directly, by Update() after a manual clock has moved, or by the SDL device itself. Most
 * expectations are frame counts at 22050 frames per second in unsigned 8-bit mono, where one byte
 * is one frame and 128 is silence.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_conversion.h"

namespace tarn {
namespace {

// The bytes are shared and const, so the samples cannot change once a voice has been given them.
SampleData Level(std::size_t bytes, std::uint8_t value) {
    return std::make_shared<const std::vector<std::uint8_t>>(bytes, value);
}

TEST(HeadlessAudioDevice, MixesOnItsClockAndKeepsWhatItMixed) {
    std::uint64_t now = 1000;
    HeadlessAudioDevice device(AudioFormat{22050, SampleType::U8, 1}, [&] { return now; });
    device.Mixer().StartVoice(Level(2205, 128 + 9));  // 100 ms
    now += 50;
    device.Update();
    EXPECT_EQ(device.RecordedFrames(), 1102u);
    now += 100;
    device.Update();
    EXPECT_EQ(device.RecordedFrames(), 3307u);
    EXPECT_EQ(device.Recording()[0], 128 + 9);
    EXPECT_EQ(device.Recording()[2204], 128 + 9);
    EXPECT_EQ(device.Recording()[2205], 128);
    EXPECT_EQ(device.Mixer().PlayingVoices(), 0u);
    device.MixMilliseconds(100);
    now += 10;
    device.Update();
    // The total is 5733 frames. Rounding down at each step would give 1102 + 2205 + 2205 + 220 =
    // 5732, so the device has to carry the fraction of a frame between updates.
    EXPECT_EQ(device.RecordedFrames(),
              260u * 22050 / 1000);  // 150 on the clock, 100 more, 10 on the clock
}

TEST(AudioMixer, AddsVoicesWithClippingAndStopsThem) {
    AudioMixer mixer(AudioFormat{22050, SampleType::U8, 1});
    VoiceId a = mixer.StartVoice(Level(100, 128 + 100));
    VoiceId b = mixer.StartVoice(Level(100, 128 + 100));
    EXPECT_NE(a, b);
    std::vector<std::uint8_t> out(10);
    mixer.Mix(out);
    // The sum is 128 + 100 + 100 = 328, which would wrap to 72 in a byte.
    EXPECT_EQ(out[0], 255) << "clipped, not wrapped";
    mixer.StopVoice(a);
    EXPECT_FALSE(mixer.VoicePlaying(a));
    EXPECT_TRUE(mixer.VoicePlaying(b));
    mixer.Mix(out);
    EXPECT_EQ(out[0], 228);
}

TEST(AudioConversion, ConvertsRateBitsAndChannelsWithoutLosingTheEnd) {
    struct Case {
        AudioFormat From;
        std::size_t Frames;
        std::size_t ExpectedBytes;
    } cases[] = {
        {{44100, SampleType::S16, 2}, 4410, 2205},
        {{11025, SampleType::U8, 1}, 1103, 2206},
        {{22050, SampleType::U8, 1}, 777, 777},
        {{48000, SampleType::F32, 1}, 4800, 2205},
    };
    // The input is pure silence, so only the length is checked: 4410 frames at 44100 last 100 ms,
    // which is 2205 frames at 22050.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> in(c.Frames * static_cast<std::size_t>(c.From.BytesPerFrame()),
                                     c.From.SilenceByte());
        auto out = ConvertAudio(c.From, in, AudioFormat{22050, SampleType::U8, 1});
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), c.ExpectedBytes) << c.From.SampleRate;
    }
    EXPECT_FALSE(ConvertAudio(AudioFormat{0, SampleType::U8, 1}, std::vector<std::uint8_t>(4),
                              AudioFormat{}));
}

// The dummy driver of SDL stands in for a sound card.
TEST(SdlAudioDevice, OpensInTheRequestedFormatAndMixesOnItsThread) {
    std::string error;
    auto device = OpenSdlAudioDevice(AudioFormat{22050, SampleType::U8, 1}, &error);
    if (!device) GTEST_SKIP() << "no SDL audio driver: " << error;
    EXPECT_EQ(device->Format(), (AudioFormat{22050, SampleType::U8, 1}));
    VoiceId voice = device->Mixer().StartVoice(Level(441, 140));  // 20 ms
    // Nothing here calls Update(), so the voice can only end through the device's own thread. The
    // wait stops early, or gives up after about 2 seconds.
    for (int i = 0; i < 200 && device->Mixer().VoicePlaying(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(device->Mixer().VoicePlaying(voice));
}

}  // namespace
}  // namespace tarn
