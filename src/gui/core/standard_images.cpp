/*
 * Holds the built-in patterns as arrays of shade levels and turns them into display objects at
 * start-up. Each pattern function builds its array on the first call and then returns a reference
 * to that same array. CreateStandardImages copies the patterns into shade maps, and makes the
 * pointer by shading a white surface with its pattern. It relies on CreateShadeMap and
 * CreateSurface, so the display must be initialised and its pixel format known before it runs.
 */
#include "gui/core/standard_images.h"

#include <algorithm>

#include "gui/core/display.h"

namespace tarn {

const std::array<uint8_t, 256>& UpArrowPattern() {
    static const std::array<uint8_t, 256> pattern = {
        127, 127, 127, 127, 127, 127, 122, 118, 118, 122, 127, 127, 127, 127, 127, 127, 127, 127,
        127, 127, 127, 125, 118, 112, 112, 118, 125, 127, 127, 127, 127, 127, 127, 127, 127, 127,
        127, 122, 112, 79,  79,  112, 122, 127, 127, 127, 127, 127, 127, 127, 127, 127, 125, 118,
        96,  64,  64,  96,  118, 125, 127, 127, 127, 127, 127, 127, 127, 127, 122, 112, 79,  64,
        64,  79,  112, 122, 127, 127, 127, 127, 127, 127, 127, 125, 118, 96,  64,  76,  76,  64,
        96,  118, 125, 127, 127, 127, 127, 127, 127, 122, 112, 79,  94,  100, 100, 94,  79,  112,
        122, 127, 127, 127, 127, 127, 125, 118, 96,  64,  124, 132, 132, 124, 64,  96,  118, 125,
        127, 127, 127, 127, 122, 112, 79,  94,  132, 162, 162, 132, 94,  79,  112, 122, 127, 127,
        127, 125, 118, 96,  64,  82,  132, 162, 162, 132, 82,  64,  96,  118, 125, 127, 127, 122,
        112, 79,  64,  76,  124, 132, 132, 124, 76,  64,  79,  112, 122, 127, 125, 118, 96,  64,
        64,  74,  92,  108, 108, 92,  74,  64,  64,  96,  118, 125, 122, 112, 79,  64,  64,  70,
        76,  82,  82,  76,  70,  64,  64,  79,  112, 122, 118, 112, 64,  64,  64,  64,  64,  64,
        64,  64,  64,  64,  64,  64,  112, 118, 127, 113, 96,  96,  96,  96,  96,  96,  96,  96,
        96,  96,  96,  96,  113, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
        127, 127, 127, 127};
    return pattern;
}

const std::array<uint8_t, 256>& CrossPattern() {
    // The lambda runs once, on the first call; later calls return the finished array.
    static const std::array<uint8_t, 256> pattern = [] {
        // Rows 2-7; the rest mirrors them (rows 8-13 are rows 7-2), rows 0, 1,
        // 14 and 15 stay unchanged.
        static constexpr uint8_t kRows[6][16] = {
            {127, 127, 100, 11, 127, 127, 127, 127, 127, 127, 127, 127, 11, 100, 127, 127},
            {127, 127, 11, 42, 10, 127, 127, 127, 127, 127, 127, 10, 42, 11, 127, 127},
            {127, 127, 127, 10, 42, 76, 127, 127, 127, 127, 76, 42, 10, 127, 127, 127},
            {127, 127, 127, 127, 76, 34, 76, 127, 127, 76, 34, 76, 127, 127, 127, 127},
            {127, 127, 127, 127, 127, 76, 34, 68, 68, 34, 76, 127, 127, 127, 127, 127},
            {127, 127, 127, 127, 127, 127, 68, 25, 25, 68, 127, 127, 127, 127, 127, 127}};
        std::array<uint8_t, 256> p;
        p.fill(127);
        for (int r = 0; r < 6; ++r) {
            // Each stored row is written twice, at equal distances from the middle: r = 0 fills
            // rows 2 and 13, r = 5 fills rows 7 and 8.
            std::copy(kRows[r], kRows[r] + 16, p.begin() + (2 + r) * 16);
            std::copy(kRows[r], kRows[r] + 16, p.begin() + (13 - r) * 16);
        }
        return p;
    }();
    return pattern;
}

const std::array<uint8_t, kPointerWidth * kPointerHeight>& PointerPattern() {
    static const std::array<uint8_t, kPointerWidth* kPointerHeight> pattern = [] {
        static constexpr const char* kRows[kPointerHeight] = {
            "#..........", "##.........", "#O#........", "#OO#.......", "#OOO#......",
            "#OOOO#.....", "#OOOOO#....", "#OOOOOO#...", "#OOOOOOO#..", "#OOOOOOOO#.",
            "#OOOOOOOOO#", "#OOOOOOO##.", "#OOOOO##...", "#OOO#O#....", "#O##.#O#...",
            "##...#O#...", "......#O#..", "......#O#..", ".......#O#.", ".......#O#.",
            "........#O#", "........#O#", ".........#."};
        std::array<uint8_t, kPointerWidth * kPointerHeight> p{};
        for (int y = 0; y < kPointerHeight; ++y)
            for (int x = 0; x < kPointerWidth; ++x) {
                char c = kRows[y][x];
                // These are shade levels for a white surface. 127 leaves it white, and 32 brings a
                // channel of 255 down to floor(255 * 32 / 127) = 64.
                p[y * kPointerWidth + x] = c == '#' ? 32 : c == 'O' ? 127 : 0;
            }
        return p;
    }();
    return pattern;
}

bool CreateStandardImages() {
    Display& display = GetDisplay();
    // Every slot gets a map of its own. The slots not filled below keep the constructor's 127
    // throughout and so change nothing when applied.
    for (ShadeMap*& slot : display.StandardShadeMaps) {
        slot = CreateShadeMap(kArrowSize, kArrowSize);
        if (slot == nullptr) return false;
    }
    std::array<uint8_t, 256> down;
    const auto& up = UpArrowPattern();
    // Flips the arrow top to bottom: row 0 is taken from row 15 and row 15 from row 0, with the
    // order inside a row unchanged.
    for (int row = 0; row < 16; ++row)
        std::copy(up.begin() + (15 - row) * 16, up.begin() + (16 - row) * 16,
                  down.begin() + row * 16);
    // SetData copies the bytes, so the local array may go out of scope and slots with equal
    // patterns can still be changed separately.
    display.StandardShadeMaps[0]->SetData(up.data());
    display.StandardShadeMaps[1]->SetData(down.data());
    display.StandardShadeMaps[2]->SetData(up.data());
    display.StandardShadeMaps[3]->SetData(down.data());
    display.StandardShadeMaps[4]->SetData(CrossPattern().data());

    ShadeMap* pattern = CreateShadeMap(kPointerWidth, kPointerHeight);
    Surface* pointer = CreateSurface(kPointerWidth, kPointerHeight);
    if (pattern == nullptr || pointer == nullptr) return false;
    pattern->SetData(PointerPattern().data());
    // The fill must come first, because the shade map works on the pixels already there. If the
    // fill fails, the shading is skipped.
    bool ok = pointer->FillRect(0, 0, kPointerWidth, kPointerHeight, ConvertColour(0x00FFFFFF)) &&
              pointer->BlitShadeMap(pattern, 0, 0, 0, 0, kPointerWidth, kPointerHeight);
    // The pattern was needed for that one blit. It is freed before the result is tested, so it
    // goes on success and failure alike.
    pattern->Free();
    if (!ok) return false;
    // Both are borrowed pointers to one surface, which the display's surface list owns.
    display.DefaultPointer = pointer;
    display.CurrentPointer = pointer;
    display.HotSpotX = display.HotSpotY = 0;
    return true;
}

}  // namespace tarn
