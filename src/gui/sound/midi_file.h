#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarn {

// The timing of a standard MIDI file: its division and tempo changes, so that
// positions in milliseconds and in ticks can be converted both ways.
class MidiTimeline {
public:
    // Checks the whole structure of a standard MIDI file (header, every track
    // and event within bounds) and collects its tempo map. False with a reason
    // when the file is damaged or uses timing the synthesiser cannot play.
    bool Read(std::span<const std::uint8_t> file, std::string& error);

    std::uint32_t TicksPerQuarter() const { return Division; }
    std::uint64_t LengthTicks() const { return EndTick; }
    double LengthMilliseconds() const { return TickToMilliseconds(EndTick); }
    double TickToMilliseconds(std::uint64_t tick) const;
    std::uint64_t MillisecondsToTick(double milliseconds) const;

private:
    struct TempoChange {
        std::uint64_t Tick = 0;
        std::uint32_t MicrosecondsPerQuarter = 500000;
    };
    bool ReadTrack(std::span<const std::uint8_t> track, std::string& error);

    std::uint32_t Division = 96;
    std::uint64_t EndTick = 0;
    std::vector<TempoChange> Tempi;
};

}  // namespace tarn
