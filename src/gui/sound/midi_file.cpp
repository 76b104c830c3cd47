/*
 * Checks a MIDI file byte by byte and keeps just what is needed to convert between ticks and
 * milliseconds. Read validates the header, then hands each track's bytes to ReadTrack, which walks
 * the events and appends tempo changes to the shared Tempi list. Once Tempi is sorted by tick, the
 * two conversion methods walk it as a series of stretches of constant tempo, so they depend on a
 * Read that returned true.
 */
#include "gui/sound/midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarn {

namespace {

constexpr std::uint32_t kMaxTracks = 128;

// The first byte is the most significant: 00 60 gives 96. At most four bytes fit the result.
std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// A bounded reader over one track's bytes.
struct TrackReader {
    std::span<const std::uint8_t> Bytes;
    std::size_t Pos = 0;

    bool AtEnd() const { return Pos >= Bytes.size(); }
    bool Byte(std::uint8_t& b) {
        if (AtEnd()) return false;
        b = Bytes[Pos++];
        return true;
    }
    // Variable-length quantity of at most four bytes.
    bool Vlq(std::uint32_t& v) {
        // Each byte gives seven bits, high group first, and its top bit says that another follows:
        // 81 48 gives 1 * 128 + 72 = 200. A fourth byte that still has the top bit set is an
        // error, so the largest value is 0x0FFFFFFF.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!Byte(b)) return false;
            v = v << 7 | (b & 0x7Fu);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Skip(std::uint32_t n) {
        // Compared with the bytes left rather than as Pos + n, which could wrap. Pos never passes
        // the size, so the subtraction cannot wrap either.
        if (n > Bytes.size() - Pos) return false;
        Pos += n;
        return true;
    }
};

}  // namespace

bool MidiTimeline::Read(std::span<const std::uint8_t> file, std::string& error) {
    // ReadTrack only adds to Tempi and only raises EndTick, so both must be emptied before an
    // object is read into again.
    Tempi.clear();
    EndTick = 0;
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0) {
        error = "not a standard MIDI file";
        return false;
    }
    // The synthesiser's player reads a header of exactly six bytes and at most
    // 128 tracks; the checks below follow what it reads, so that a file that
    // passes here also plays there.
    std::uint32_t headerSize = BigEndian(&file[4], 4);
    if (headerSize != 6) {
        error = "damaged MIDI header";
        return false;
    }
    std::uint32_t format = BigEndian(&file[8], 2);
    std::uint32_t tracks = BigEndian(&file[10], 2);
    std::uint32_t division = BigEndian(&file[12], 2);
    if (format > 2 || tracks == 0 || tracks > kMaxTracks) {
        error = "unsupported MIDI file format";
        return false;
    }
    // A set top bit marks SMPTE timing. Zero is refused too, because both conversions would
    // otherwise divide by it or lose all ticks.
    if (division & 0x8000u || division == 0) {
        error = "MIDI files with SMPTE timing are not supported";
        return false;
    }
    Division = division;

    std::size_t pos = 8 + headerSize;
    std::uint32_t found = 0;
    while (found < tracks) {
        // pos never exceeds the file size: it moves on only by a size already checked against the
        // bytes left. The subtractions here and below therefore cannot wrap.
        if (file.size() - pos < 8) {
            error = "the MIDI file ends before its last track";
            return false;
        }
        std::uint32_t size = BigEndian(&file[pos + 4], 4);
        if (size > file.size() - pos - 8) {
            error = "a MIDI track runs past the end of the file";
            return false;
        }
        // The player cannot step over chunks of other kinds between the tracks.
        if (std::memcmp(&file[pos], "MTrk", 4) != 0) {
            error = "the MIDI file holds a chunk that is not a track";
            return false;
        }
        if (!ReadTrack(file.subspan(pos + 8, size), error)) return false;
        ++found;
        // Steps by the size the chunk states, even when ReadTrack stopped earlier at an
        // end-of-track event.
        pos += 8 + size;
    }
    // Tracks append their changes one after another, so the list is ordered only within each
    // track. The sort must be stable: of several changes at one tick, the last one read has to
    // stay last, because that is the tempo the conversions carry on with.
    std::stable_sort(Tempi.begin(), Tempi.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.Tick < b.Tick; });
    return true;
}

bool MidiTimeline::ReadTrack(std::span<const std::uint8_t> track, std::string& error) {
    TrackReader r{track};
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    // Set in advance so that every early return below reports it; cleared on success.
    error = "damaged MIDI track";
    while (!r.AtEnd()) {
        std::uint32_t delta;
        if (!r.Vlq(delta)) return false;
        // Deltas are relative to the previous event of this track, so the sum is the absolute
        // tick.
        tick += delta;
        std::uint8_t status;
        if (!r.Byte(status)) return false;
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!r.Byte(type) || !r.Vlq(length)) return false;
            std::size_t at = r.Pos;
            if (!r.Skip(length)) return false;
            // Meta events cancel running status.
            running = 0;
            // The meta events whose length is fixed.
            if ((type == 0x2F && length != 0) || (type == 0x51 && length != 3) ||
                (type == 0x54 && length != 5) || (type == 0x58 && length != 4) ||
                (type == 0x59 && length != 2))
                return false;
            if (type == 0x51) {
                std::uint32_t tempo = BigEndian(&track[at], 3);
                // A zero tempo would make MillisecondsToTick divide by zero.
                if (tempo == 0) return false;
                Tempi.push_back(TempoChange{tick, tempo});
            }
            if (type == 0x2F) break;  // end of track
            continue;
        }
        // System exclusive messages; the escape form (0xF7) is not read by the player.
        if (status == 0xF0) {
            std::uint32_t length;
            if (!r.Vlq(length) || !r.Skip(length)) return false;
            running = 0;
            continue;
        }
        std::uint8_t first;
        if (status & 0x80) {
            if (status >= 0xF0) return false;  // other system messages do not occur in files
            running = status;
            if (!r.Byte(first)) return false;
        } else {
            // A data byte in the status position reuses the last channel status, and is itself the
            // first data byte.
            if (running == 0) return false;  // running status with nothing to run on
            first = status;
        }
        if (first & 0x80) return false;
        // Dropping the channel leaves the kind: 0x93 becomes 0x90. Program change (0xC0) and
        // channel pressure (0xD0) carry one data byte, the other kinds two.
        std::uint8_t kind = running & 0xF0;
        if (kind != 0xC0 && kind != 0xD0) {
            std::uint8_t second;
            if (!r.Byte(second) || (second & 0x80)) return false;
        }
    }
    // The piece is as long as its longest track.
    EndTick = std::max(EndTick, tick);
    error.clear();
    return true;
}

// Adds up the whole stretches before the tick, then the remainder at the tempo in force. With 96
// ticks per quarter and a change to 250000 at tick 96, tick 192 gives 96 ticks at 500000 (500 ms)
// plus 96 at 250000 (250 ms), 750 ms. Until the first change the tempo is 500000, the MIDI
// default.
double MidiTimeline::TickToMilliseconds(std::uint64_t tick) const {
    double ms = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = 500000;
    for (const TempoChange& change : Tempi) {
        if (change.Tick >= tick) break;
        ms += static_cast<double>(change.Tick - at) * tempo / 1000.0 / Division;
        at = change.Tick;
        tempo = change.MicrosecondsPerQuarter;
    }
    return ms + static_cast<double>(tick - at) * tempo / 1000.0 / Division;
}

// The inverse walk: whole stretches are used up while they end before the wanted time. In the
// example above, 750 ms leaves 250 ms after the first stretch, which is 96 ticks at 250000, so the
// result is 96 + 96 = 192. Rounds to the nearest tick, and times past the last change continue at
// its tempo.
std::uint64_t MidiTimeline::MillisecondsToTick(double milliseconds) const {
    if (milliseconds <= 0) return 0;
    double ms = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = 500000;
    for (const TempoChange& change : Tempi) {
        double span = static_cast<double>(change.Tick - at) * tempo / 1000.0 / Division;
        if (ms + span >= milliseconds) break;
        ms += span;
        at = change.Tick;
        tempo = change.MicrosecondsPerQuarter;
    }
    double ticks = (milliseconds - ms) * 1000.0 * Division / tempo;
    return at + static_cast<std::uint64_t>(std::llround(ticks));
}

}  // namespace tarn
