/*
 * Finds the format and the samples of a WAV file in memory and decides whether the mixer can play
 * them. ReadWave looks up the "fmt " and "data" chunks with FindChunk and checks their bounds
 * before reading from them. PlayableFormat then turns the resulting record into an AudioFormat, or
 * into none for a layout that is well formed but not supported.
 */
#include "gui/sound/wave_file.h"

#include <algorithm>
#include <cstring>

namespace tarn {

namespace {

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened before its shift, since shifting a promoted int by 24 could reach the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
bool IdIs(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

struct Chunk {
    std::size_t DataOffset = 0;  // first byte after the chunk header
    std::uint32_t Size = 0;      // as the header gives it
};

// Looks for a chunk with the given id among the chunks in [begin, end).
// Chunks are padded to even sizes.
std::optional<Chunk> FindChunk(std::span<const std::uint8_t> file, std::size_t begin,
                               std::size_t end, const char* id) {
    // The returned size is the header's own claim and is not compared with end; the caller must
    // check it before touching the data.
    std::size_t pos = begin;
    // Needs room for a whole header. The test of end comes first because end - 8 would wrap for a
    // smaller value.
    while (end >= 8 && pos <= end - 8) {
        std::uint32_t size = U32(&file[pos + 4]);
        if (IdIs(&file[pos], id)) return Chunk{pos + 8, size};
        // Summed in 64 bits so that a huge size cannot wrap back into the file. A chunk at 12 of
        // size 5 has one pad byte, so the next starts at 12 + 8 + 5 + 1 = 26.
        std::uint64_t next = static_cast<std::uint64_t>(pos) + 8 + size + (size & 1u);
        if (next > end) break;
        pos = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}

}  // namespace

bool ReadWave(std::span<const std::uint8_t> file, WaveData& wave, std::string& error) {
    // Drops the results of an earlier call. After a failure the record may be partly filled, so it
    // counts only when true is returned.
    wave = WaveData{};
    if (file.size() < 12 || !IdIs(&file[0], "RIFF")) {
        error = "not a RIFF file";
        return false;
    }
    if (!IdIs(&file[8], "WAVE")) {
        error = "the RIFF form type is not WAVE";
        return false;
    }
    // The chunks of the form lie between the form type and the end of the RIFF
    // chunk; a RIFF size beyond the end of the file is cut at the file's end.
    std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(U32(&file[4]));
    std::size_t formEnd = static_cast<std::size_t>(std::min<std::uint64_t>(riffEnd, file.size()));

    auto fmt = FindChunk(file, 12, formEnd, "fmt ");
    if (!fmt) {
        error = "no \"fmt \" chunk";
        return false;
    }
    if (fmt->Size < 16) {
        error = "the \"fmt \" chunk is shorter than 16 bytes";
        return false;
    }
    // The chunk's stated end and the file's end are separate limits, and the extra bytes below
    // must respect both.
    std::uint64_t fmtEnd = fmt->DataOffset + static_cast<std::uint64_t>(fmt->Size);
    if (fmt->DataOffset + 16 > file.size()) {
        error = "the file ends inside the \"fmt \" chunk";
        return false;
    }
    const std::uint8_t* f = &file[fmt->DataOffset];
    WaveFormatRecord& format = wave.Format;
    format.FormatTag = U16(f);
    format.Channels = U16(f + 2);
    format.SamplesPerSec = U32(f + 4);
    format.AvgBytesPerSec = U32(f + 8);
    format.BlockAlign = U16(f + 12);
    format.BitsPerSample = U16(f + 14);
    if (format.FormatTag != kWaveFormatPcm) {
        // Non-PCM formats: an extra-size field and that many bytes, inside the chunk.
        std::uint64_t extraAt = fmt->DataOffset + 16;
        if (extraAt + 2 > fmtEnd || extraAt + 2 > file.size()) {
            error = "the \"fmt \" chunk has no extra-size field";
            return false;
        }
        std::uint16_t extraSize = U16(&file[extraAt]);
        if (extraAt + 2 + extraSize > fmtEnd || extraAt + 2 + extraSize > file.size()) {
            error = "the \"fmt \" chunk is shorter than its extra bytes";
            return false;
        }
        // The extra bytes are copied, so the record does not depend on the file buffer.
        format.Extra.assign(file.begin() + static_cast<std::ptrdiff_t>(extraAt + 2),
                            file.begin() + static_cast<std::ptrdiff_t>(extraAt + 2 + extraSize));
    }

    // Searches from the first chunk again, so the two chunks may come in either order.
    auto data = FindChunk(file, 12, formEnd, "data");
    if (!data) {
        error = "no \"data\" chunk";
        return false;
    }
    if (data->DataOffset + static_cast<std::uint64_t>(data->Size) > file.size()) {
        error = "the file ends before the \"data\" chunk does";
        return false;
    }
    // Samples is a view, so the file's bytes must stay in place for as long as it is used.
    wave.Samples = file.subspan(data->DataOffset, data->Size);
    return true;
}

std::optional<AudioFormat> PlayableFormat(const WaveFormatRecord& format) {
    std::uint16_t tag = format.FormatTag;
    if (tag == kWaveFormatExtensible) {
        // The sub-format GUID begins with the plain format tag.
        if (format.Extra.size() < 22) return std::nullopt;
        // The extra bytes hold two bytes of valid bits and four of channel mask before the GUID,
        // which puts the tag at offset 6 and makes 2 + 4 + 16 = 22 bytes the minimum.
        tag = U16(&format.Extra[6]);
    }
    if (format.Channels < 1 || format.Channels > 8) return std::nullopt;
    if (format.SamplesPerSec < 1000 || format.SamplesPerSec > 384000) return std::nullopt;
    // Whole bytes are required first, as the division would otherwise round 12 bits down to one
    // byte. The frame must then be tightly packed: two channels of 16 bits need a BlockAlign of 4.
    if (format.BitsPerSample % 8 != 0 ||
        format.BlockAlign != format.Channels * (format.BitsPerSample / 8))
        return std::nullopt;
    AudioFormat out;
    out.SampleRate = static_cast<int>(format.SamplesPerSec);
    out.Channels = format.Channels;
    // Tag and width have to match together. Packed 24-bit PCM passes the checks above, yet has no
    // branch here and ends as none.
    if (tag == kWaveFormatPcm && format.BitsPerSample == 8) {
        out.Type = SampleType::U8;
    } else if (tag == kWaveFormatPcm && format.BitsPerSample == 16) {
        out.Type = SampleType::S16;
    } else if (tag == kWaveFormatPcm && format.BitsPerSample == 32) {
        out.Type = SampleType::S32;
    } else if (tag == kWaveFormatIeeeFloat && format.BitsPerSample == 32) {
        out.Type = SampleType::F32;
    } else {
        return std::nullopt;
    }
    return out;
}

}  // namespace tarn
