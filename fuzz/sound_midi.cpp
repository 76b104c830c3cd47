// Feeds arbitrary bytes to the MIDI file check and its tempo map.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gui/sound/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarn::MidiTimeline timeline;
    std::string error;
    if (!timeline.Read(std::span(data, size), error)) return 0;
    double length = timeline.LengthMilliseconds();
    auto tick = timeline.MillisecondsToTick(length / 2);
    (void)timeline.TickToMilliseconds(tick);
    return 0;
}
