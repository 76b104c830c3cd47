#pragma once

// Builders of small WAV and MIDI files for the sound tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarn::test {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& b, std::uint32_t v);
void PutU32(Bytes& b, std::uint32_t v);
void PutId(Bytes& b, const char* id);

struct WaveLayout {
    std::uint16_t FormatTag = 1;
    std::uint16_t Channels = 1;
    std::uint32_t Rate = 22050;
    std::uint16_t Bits = 8;
};

// A RIFF/WAVE file with a 16-byte "fmt " chunk and the given data bytes.
Bytes MakeWave(const WaveLayout& layout, const Bytes& samples);
// PCM samples: every sample of every channel holds the same level; for 8-bit
// the level is added to the silence value 128.
Bytes ConstantSamples(const WaveLayout& layout, int frames, int level);
// A sine of the given frequency and amplitude (0..1 of full scale).
Bytes SineSamples(const WaveLayout& layout, int frames, double frequency, double amplitude);

// A format-0 MIDI file at 120 beats per minute, 480 ticks per quarter note:
// one quarter note of middle C on each beat listed (beat 0 = the start), and
// the end of the track after lengthBeats beats and extraTicks ticks (one
// tick is 1/480 of half a second).
Bytes MakeMidi(const std::vector<int>& noteBeats, int lengthBeats, int extraTicks = 0);

// Writes bytes to a file (creating its directory) and returns the path.
std::string WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// Root-mean-square distance from silence of U8 samples [begin, end).
double RmsU8(const Bytes& samples, std::size_t begin, std::size_t end);

}  // namespace tarn::test
