/*
 * Builds a whole WAV or MIDI file in memory as a byte vector, then hands it to WriteFile in one
 * piece. The two formats differ in byte order: RIFF numbers go in lowest byte first through PutLe,
 * MIDI numbers highest byte first through PutBe. Sizes in the headers are worked out from the
 * content, so a change to the content must keep them in step.
 */
#include "media_files.h"

#include <cstdint>
#include <string>
#include <vector>

#include "editor_test_support.h"

namespace tarn::test {

namespace {

using Bytes = std::vector<unsigned char>;

void PutLe(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutBe(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutId(Bytes& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}
void Write(const std::filesystem::path& path, const Bytes& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

void WriteWaveFile(const std::filesystem::path& path, int milliseconds, int level) {
    const std::uint32_t samples = static_cast<std::uint32_t>(22050 * milliseconds / 1000);
    Bytes b;
    PutId(b, "RIFF");
    // Counts the bytes after this field: "WAVE", the format chunk, the data header and the
    // samples. 1000 ms gives 22050 samples and a size of 22086.
    PutLe(b, 4 + 8 + 16 + 8 + samples, 4);
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    PutLe(b, 16, 4);
    PutLe(b, 1, 2);      // PCM
    PutLe(b, 1, 2);      // mono
    PutLe(b, 22050, 4);  // samples per second
    PutLe(b, 22050, 4);  // bytes per second
    PutLe(b, 1, 2);      // block alignment
    PutLe(b, 8, 2);      // bits per sample
    PutId(b, "data");
    PutLe(b, samples, 4);
    b.insert(b.end(), samples, static_cast<unsigned char>(128 + level));
    Write(path, b);
}

void WriteMidiFile(const std::filesystem::path& path) {
    constexpr int kTicks = 480;
    Bytes track = {0x00, 0xC0, 0x00};  // a piano on channel 0
    for (int beat = 0; beat < 4; ++beat) {
        track.insert(track.end(), {0x00, 0x90, 60, 110});
        // MIDI delta times carry seven bits per byte: 0x83 0x60 is 3 * 128 + 96 = 480.
        track.insert(track.end(), {0x83, 0x60, 0x80, 60, 0});  // 480 ticks later
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes b;
    PutId(b, "MThd");
    PutBe(b, 6, 4);
    PutBe(b, 0, 2);
    PutBe(b, 1, 2);
    PutBe(b, kTicks, 2);
    PutId(b, "MTrk");
    // The length is known once all events are in, hence the separate vector: 3 + 4 * 9 + 4 = 43
    // bytes.
    PutBe(b, static_cast<std::uint32_t>(track.size()), 4);
    b.insert(b.end(), track.begin(), track.end());
    Write(path, b);
}

}  // namespace tarn::test
