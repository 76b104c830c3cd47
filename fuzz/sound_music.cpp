// Plays MIDI files that pass the check on the synthesiser for a moment, from
// the start and from the middle, as LoadMidi and PlayFrom do: what passes the
// check must play without fault.
#include <fluidsynth.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/sound/music_synthesizer.h"

namespace {

// The player reports a file it cannot read as an error: such a file must
// not have passed the check.
bool playerComplained = false;
void RecordError(int, const char* message, void*) {
    fprintf(stderr, "player: %s\n", message);
    if (std::string(message).find("soundfont") == std::string::npos) playerComplained = true;
}

tarn::MusicSynthesizer* Synth() {
    static std::unique_ptr<tarn::MusicSynthesizer> synth = [] {
        std::string error;
        return tarn::MusicSynthesizer::Create(tarn::AudioFormat{22050, tarn::SampleType::U8, 1},
                                              error);
    }();
    return synth.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto song = std::make_shared<tarn::MidiSong>();
    song->Bytes.assign(data, data + size);
    std::string error;
    if (!song->Timeline.Read(song->Bytes, error)) return 0;
    tarn::MusicSynthesizer* synth = Synth();
    if (!synth) return 0;
    fluid_set_log_function(FLUID_ERR, &RecordError, nullptr);
    playerComplained = false;
    std::vector<std::uint8_t> out(1024);
    for (double from : {0.0, song->Timeline.LengthMilliseconds() / 2}) {
        if (!synth->Start(song, from)) continue;
        for (int i = 0; i < 4; ++i) synth->Render(out);
        (void)synth->PositionMilliseconds();
        (void)synth->Finished();
    }
    synth->Stop();
    if (playerComplained) __builtin_trap();
    return 0;
}
