/*
 * Builds WAV and MIDI files in memory by appending bytes, writes them to disk and measures how
 * loud recorded output is. The two formats differ in byte order: the WAV helpers put the low byte
 * first, the MIDI ones the high byte. Sample builders take the same layout as MakeWave, and both
 * must be given the same one for the header to describe the data.
 */
#include "sound_test_media.h"

#include <cmath>
#include <fstream>

namespace tarn::test {

void PutU16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
// Copies exactly four characters, without a terminator, so id must have at least four.
void PutId(Bytes& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}

Bytes MakeWave(const WaveLayout& layout, const Bytes& samples) {
    Bytes b;
    PutId(b, "RIFF");
    // Counts everything after this field, pad byte included: 16 data bytes give 36 + 16 = 52.
    PutU32(b, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size() + (samples.size() & 1)));
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    PutU32(b, 16);
    // Bytes per frame: two channels of 16 bits give 4.
    std::uint16_t align = static_cast<std::uint16_t>(layout.Channels * layout.Bits / 8);
    PutU16(b, layout.FormatTag);
    PutU16(b, layout.Channels);
    PutU32(b, layout.Rate);
    PutU32(b, layout.Rate * align);
    PutU16(b, align);
    PutU16(b, layout.Bits);
    PutId(b, "data");
    PutU32(b, static_cast<std::uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    // Chunks are padded to an even length, but the data size written above leaves the pad byte
    // out.
    if (samples.size() & 1) b.push_back(0);
    return b;
}

namespace {
void PutSample(Bytes& b, const WaveLayout& layout, double value) {  // value in -1..1
    if (layout.Bits == 8) {
        b.push_back(static_cast<std::uint8_t>(std::lround(128 + value * 127)));
    } else {
        auto v = static_cast<std::int16_t>(std::lround(value * 32767));
        PutU16(b, static_cast<std::uint16_t>(v));
    }
}
}  // namespace

Bytes ConstantSamples(const WaveLayout& layout, int frames, int level) {
    Bytes b;
    // Level uses the 8-bit scale for both widths: 64 becomes 192 in 8 bits and 16384 in 16.
    for (int i = 0; i < frames * layout.Channels; ++i) {
        if (layout.Bits == 8)
            b.push_back(static_cast<std::uint8_t>(128 + level));
        else
            PutU16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(level * 256)));
    }
    return b;
}

Bytes SineSamples(const WaveLayout& layout, int frames, double frequency, double amplitude) {
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * M_PI * frequency * i / layout.Rate);
        for (int c = 0; c < layout.Channels; ++c) PutSample(b, layout, v);
    }
    return b;
}

namespace {
// Collects seven bits at a time from the low end, then writes them in reverse; the top bit marks
// that more bytes follow. 960 gives 0x87 0x40.
void PutVlq(Bytes& b, std::uint32_t v) {
    std::uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7) tmp[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n) b.push_back(tmp[--n]);
}
void PutU32Big(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
}  // namespace

Bytes MakeMidi(const std::vector<int>& noteBeats, int lengthBeats, int extraTicks) {
    constexpr int kTicks = 480;
    Bytes track;
    int at = 0;  // ticks written so far
    // A piano on channel 0.
    PutVlq(track, 0);
    track.insert(track.end(), {0xC0, 0x00});
    for (int beat : noteBeats) {
        // Delta times count from the previous event, so beats must be listed in rising order
        // without repeats; otherwise the difference is negative and wraps.
        PutVlq(track, static_cast<std::uint32_t>(beat * kTicks - at));
        track.insert(track.end(), {0x90, 60, 110});
        PutVlq(track, kTicks);
        track.insert(track.end(), {0x80, 60, 0});
        at = (beat + 1) * kTicks;
    }
    // The end of the track cannot come before the last note ends. For beat 0, two beats and 13
    // extra ticks the delta is 973 - 480 = 493.
    PutVlq(track, static_cast<std::uint32_t>(std::max(0, lengthBeats * kTicks + extraTicks - at)));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    Bytes b;
    PutId(b, "MThd");
    PutU32Big(b, 6);
    b.insert(b.end(), {0, 0, 0, 1, kTicks >> 8, kTicks & 0xFF});
    PutId(b, "MTrk");
    PutU32Big(b, static_cast<std::uint32_t>(track.size()));
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

std::string WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

double RmsU8(const Bytes& samples, std::size_t begin, std::size_t end) {
    end = std::min(end, samples.size());
    // Also keeps the division below from dividing by zero.
    if (begin >= end) return 0;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
        double d = samples[i] - 128.0;
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

}  // namespace tarn::test
