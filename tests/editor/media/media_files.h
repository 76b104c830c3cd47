// Small WAV and MIDI files for the media editor tests.
#pragma once

#include <filesystem>

namespace tarn::test {

// An 8-bit mono 22050 Hz sound of the given length whose every sample is the
// silence value 128 plus level.
void WriteWaveFile(const std::filesystem::path& path, int milliseconds, int level);
// A one-track MIDI piece: a piano note on each of four beats at 120 beats per minute.
void WriteMidiFile(const std::filesystem::path& path);

}  // namespace tarn::test
