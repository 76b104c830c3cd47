/*
 * Builds 256-entry palettes and searches them by squared distance. The bitmap route starts from
 * the ramp and overwrites only its leading entries, so each early return still hands back a
 * complete palette. Header fields are read from one fixed buffer, and the entry count is cut to
 * the bytes received before the blue-first quads are stored in red-first order.
 */
#include "gui/core/palette.h"

#include <cstdio>
#include <memory>

#include "database/media/regular_file.h"
#include "gui/core/bitmap_resources.h"

namespace tarn {

namespace {

// Assembles the value byte by byte, so neither alignment nor host byte order matters.
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Copies count blue/green/red(/reserved) quads over the first palette entries.
void ApplyColourTable(Palette& palette, const uint8_t* quads, size_t count) {
    if (count > 256) count = 256;
    for (size_t i = 0; i < count; ++i) {
        palette[i * 3] = quads[i * 4 + 2];
        palette[i * 3 + 1] = quads[i * 4 + 1];
        palette[i * 3 + 2] = quads[i * 4];
    }
}

}  // namespace

Palette MakeRampPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        // Entry 100 has fields 3, 1 and 0, giving red 109, green 36, blue 0.
        palette[i * 3] = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
        palette[i * 3 + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        palette[i * 3 + 2] = static_cast<uint8_t>((i & 3) * 85);
    }
    return palette;
}

Palette MakePaletteFromBitmap(const std::string& name) {
    Palette palette = MakeRampPalette();
    if (FindBitmapResource(name) != 0) {
        // The program's own bitmaps are true-colour: they carry no colour table.
        return palette;
    }
    RegularFile file;
    if (!file.Open(name)) return palette;
    uint8_t header[14 + 40 + 1024] = {};
    size_t got = 0;
    // A read may return fewer bytes than asked, so it repeats until the buffer is full, the file
    // ends or an error occurs.
    while (got < sizeof header) {
        const ssize_t read = file.Read(header + got, sizeof header - got);
        if (read <= 0) break;
        got += static_cast<size_t>(read);
    }
    if (got < 54) return palette;
    const uint8_t* info = header + 14;
    uint32_t infoSize = ReadLe32(info);
    uint32_t bitCount = static_cast<uint32_t>(info[14] | (info[15] << 8));
    uint32_t coloursUsed = ReadLe32(info + 32);
    if (infoSize != 40 || bitCount >= 9) return palette;
    size_t count = coloursUsed != 0 ? coloursUsed : (size_t{1} << bitCount);
    // A file of 94 bytes yields (94 - 54) / 4 = 10 entries; later ones keep their ramp colours.
    size_t available = (got - 54) / 4;  // entries actually read
    if (count > available) count = available;
    ApplyColourTable(palette, header + 54, count);
    return palette;
}

Palette MakeGeneratedPalette() {
    Palette palette{};
    // Channel sets in order: blue, green, cyan, red, magenta, yellow, white.
    static constexpr bool kLit[7][3] = {
        {false, false, true}, {false, true, false}, {false, true, true}, {true, false, false},
        {true, false, true},  {true, true, false},  {true, true, true}};
    // Seven runs of 36 after the four blacks fill 4 + 252 = 256 entries exactly.
    int index = 4;
    for (const auto& lit : kLit) {
        for (int step = 1; step <= 36; ++step, ++index) {
            auto value = static_cast<uint8_t>(255.0 * step / 36.0);
            for (int c = 0; c < 3; ++c) palette[index * 3 + c] = lit[c] ? value : 0;
        }
    }
    return palette;
}

// Inputs are not clamped here, unlike in NearestColourFinder::Find, so the two searches are
// comparable for channels within 0..255.
uint8_t NearestPaletteIndex(const Palette& palette, int red, int green, int blue) {
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < 256; ++i) {
        int dr = red - palette[i * 3];
        int dg = green - palette[i * 3 + 1];
        int db = blue - palette[i * 3 + 2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace tarn
