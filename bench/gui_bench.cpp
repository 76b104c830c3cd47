// Toolkit speed, each figure as a ratio to copying the same bytes in the same
// run (counter x_memcpy / x_frame_copy / x_faster):
// - every primitive per depth on an 800 x 600 rectangle;
// - a screen full of text per depth and font against copying the glyph area;
// - a full frame (textured screen background, two forms, the pointer, the
//   present) in 16- and 32-bit depth against copying one frame;
// - building the two 8-bit tables against a straightforward nearest search;
// - the 8-bit shade map and alpha, which look every pixel up in a table of
//   64 KiB or 1 MiB, also against a bare loop of the same look-ups, their
//   places worked out beforehand (counter x_lookup): the most the processor
//   gives for one look-up per pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "gui/core/app_frame.h"
#include "gui/core/colour_tables.h"
#include "gui/core/control_tree.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "gui/core/image_surface.h"
#include "gui/core/nearest_colour.h"
#include "gui/core/shade_map.h"
#include "platform/window/headless_window.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Seconds of one memcpy of n bytes (best of several batches, caches warm).
double MemcpySeconds(size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    double best = 1e9;
    for (int batch = 0; batch < 7; ++batch) {
        auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i) {
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 20);
    }
    return best;
}

// Seconds of looking the given places up in a table, one byte out per
// look-up (best of several batches, caches warm).
double LookupSeconds(const uint8_t* table, const std::vector<uint32_t>& places) {
    std::vector<uint8_t> out(places.size());
    double best = 1e9;
    for (int batch = 0; batch < 7; ++batch) {
        auto t0 = Clock::now();
        for (int i = 0; i < 5; ++i) {
            for (size_t k = 0; k < places.size(); ++k) out[k] = table[places[k]];
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 5);
    }
    return best;
}

platform::HeadlessWindow& Window() {
    static platform::HeadlessWindow window;
    return window;
}

// Starts the display at a depth unless it already runs at it.
void StartAt(int depth) {
    const Display& d = GetDisplay();
    if (d.Initialised && d.Format.BitDepth == depth) return;
    ShutdownDisplay();
    if (depth == 8)
        InitDisplay(&Window(), DisplayOptions{.Title = "Bench",
                                              .PalBitmap = "bench-missing.bmp",
                                              .Width = kWidth,
                                              .Height = kHeight,
                                              .BitDepth = 8,
                                              .ShadeFile = "bench-shade.dat",
                                              .AlphaFile = "bench-alpha.dat"});
    else
        InitDisplay(&Window(),
                    DisplayOptions{
                        .Title = "Bench", .Width = kWidth, .Height = kHeight, .BitDepth = depth});
}

enum Primitive { kFill, kShade, kBlit, kKeyed, kStencil, kShadeMap, kAlpha, kAverage };

void BM_Primitive(benchmark::State& state) {
    const auto primitive = static_cast<Primitive>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    StartAt(depth);
    Surface* dest = CreateSurface(kWidth, kHeight);
    Surface* source = CreateSurface(kWidth, kHeight);
    ShadeMap* map = CreateShadeMap(kWidth, kHeight);
    if (dest == nullptr || source == nullptr || map == nullptr) {
        state.SkipWithError("display did not start");
        return;
    }
    std::mt19937 random(5);
    for (auto& v : map->Data) v = static_cast<uint8_t>(random());
    // A source with some black (keyed, zero) pixels.
    for (int y = 0; y < kHeight; y += 1)
        source->FillRect(0, y, kWidth, 1,
                         ConvertColour(y % 3 == 0 ? 0 : 0x00406080 + static_cast<uint32_t>(y)));
    dest->FillRect(0, 0, kWidth, kHeight, ConvertColour(0x00808080));
    int r = 0, g = 0, b = 0;
    double total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        switch (primitive) {
            case kFill:
                dest->FillRect(0, 0, kWidth, kHeight, ConvertColour(0x00336699));
                break;
            case kShade:
                dest->ShadeRect(0, 0, kWidth, kHeight, 140);
                break;
            case kBlit:
                dest->Blit(source, 0, 0, 0, 0, kWidth, kHeight);
                break;
            case kKeyed:
                dest->BlitKeyed(source, 0, 0, 0, 0, kWidth, kHeight);
                break;
            case kStencil:
                dest->BlitStencil(source, 0, 0, 0, 0, kWidth, kHeight, 7);
                break;
            case kShadeMap:
                dest->BlitShadeMap(map, 0, 0, 0, 0, kWidth, kHeight);
                break;
            case kAlpha:
                dest->BlitAlpha(source, map, 0, 0, 0, 0, kWidth, kHeight);
                break;
            case kAverage:
                dest->AverageColour(0, 0, kWidth, kHeight, r, g, b);
                break;
        }
        benchmark::ClobberMemory();
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    benchmark::DoNotOptimize(r + g + b);
    const size_t bytes =
        static_cast<size_t>(kWidth) * kHeight * static_cast<size_t>(BytesPerPixel(depth));
    const double average = total / static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = average / MemcpySeconds(bytes);
    if (depth == 8 && (primitive == kShadeMap || primitive == kAlpha)) {
        // The places the primitive looks up for the pixels as they are now:
        // level * 256 + pixel, or (weight >> 4) << 16 | source << 8 | pixel.
        std::vector<uint32_t> places;
        places.reserve(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t pixel = dest->Pixels()[y * dest->Pitch() + x];
                const uint32_t level = map->At(x, y);
                places.push_back(
                    primitive == kShadeMap
                        ? level * 256 + pixel
                        : (level >> 4) << 16 |
                              uint32_t{source->Pixels()[y * source->Pitch() + x]} << 8 | pixel);
            }
        const uint8_t* table = primitive == kShadeMap ? GetDisplay().ShadeTable.data()
                                                      : GetDisplay().AlphaTable.data();
        state.counters["x_lookup"] = average / LookupSeconds(table, places);
    }
    dest->Free();
    source->Free();
    map->Free();
}

void PrimitiveArgs(benchmark::internal::Benchmark* b) {
    for (int p = kFill; p <= kAverage; ++p)
        for (int depth : {8, 15, 16, 24, 32}) b->Args({p, depth});
}
BENCHMARK(BM_Primitive)
    ->Apply(PrimitiveArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"op", "depth"});

// A screen full of text: lines of printable characters as wide as the screen,
// drawn as labels and lists draw them (one DrawText box per line). The glyph
// area is the bytes of every drawn glyph cell.
enum TextFont { kFixedStencil, kArialStencil, kArialKeyed };

void BM_Text(benchmark::State& state) {
    const auto which = static_cast<TextFont>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    StartAt(depth);
    Surface* dest = CreateSurface(kWidth, kHeight);
    Font* font = which == kFixedStencil
                     ? GetDisplay().SystemFont
                     : CreateFontByName("Arial", 10,
                                        FontOptions{.Style = which == kArialKeyed ? 0 : 1,
                                                    .Colour = 0x0040C0FF});
    if (dest == nullptr || font == nullptr || font->Height <= 0) {
        state.SkipWithError("display or font did not start");
        return;
    }
    dest->FillRect(0, 0, kWidth, kHeight, ConvertColour(0x00808080));
    dest->Font = font;
    dest->SetTextColour(ConvertColour(0x00102030));
    std::vector<std::string> lines;
    size_t glyphBytes = 0;
    const size_t pixelBytes = static_cast<size_t>(BytesPerPixel(depth));
    int c = 33;
    for (int y = 0; y + font->Height <= kHeight; y += font->Height) {
        std::string line;
        int width = 0;
        while (width + font->CharWidth(c) + font->CharSpacing <= kWidth) {
            line += static_cast<char>(c);
            width += font->CharWidth(c) + font->CharSpacing;
            glyphBytes +=
                static_cast<size_t>(font->CharWidth(c)) * font->Glyph(c)->Height * pixelBytes;
            c = c == 126 ? 33 : c + 1;
        }
        lines.push_back(std::move(line));
    }
    double total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        int y = 0;
        for (const std::string& line : lines) {
            dest->DrawText(line.c_str(), static_cast<int>(line.size()), 0, y, kWidth, font->Height,
                           0);
            y += font->Height;
        }
        benchmark::ClobberMemory();
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["x_memcpy"] =
        (total / static_cast<double>(state.iterations())) / MemcpySeconds(glyphBytes);
    dest->Free();
}

void TextArgs(benchmark::internal::Benchmark* b) {
    for (int f = kFixedStencil; f <= kArialKeyed; ++f)
        for (int depth : {8, 15, 16, 24, 32}) b->Args({f, depth});
}
BENCHMARK(BM_Text)
    ->Apply(TextArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"font", "depth"});

// The frame of a typical editor screen: the textured background and two forms
// (already painted: they only are copied), then the pointer and the present.
class BenchTree : public ControlTree {
public:
    Surface* CreateScreen(Surface& backBuffer) override {
        screen_.CreateAsSubSurface(&backBuffer, 0, 0, backBuffer.Width, backBuffer.Height);
        return &screen_;
    }
    bool RedrawScreen() override {
        bool ok = screen_.TileFill(background, 0, 0, screen_.Width, screen_.Height);
        for (int i = 0; i < 2; ++i)
            ok = ok && screen_.Blit(forms[i], 40 + i * 300, 60 + i * 120, 0, 0, forms[i]->Width,
                                    forms[i]->Height);
        return ok;
    }
    bool RestoreScreen() override { return true; }
    void DestroyScreen() override {}
    void FreeMenus() override {}
    void Reset() override {}
    void KeyDown(const KeyEvent&) override {}
    void KeyUp(const KeyEvent&) override {}
    void Character(const KeyEvent&) override {}
    void MouseMove(const MouseEvent&) override {}
    void MouseDown(const MouseEvent&) override {}
    void MouseUp(const MouseEvent&) override {}
    void DoubleClick(const MouseEvent&) override {}

    Surface* background = nullptr;
    Surface* forms[2] = {nullptr, nullptr};

private:
    Surface screen_;
};

void BM_FullFrame(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    static BenchTree tree;
    ShutdownDisplay();
    InstallControlTree(&tree);
    InitDisplay(
        &Window(),
        DisplayOptions{.Title = "Bench", .Width = kWidth, .Height = kHeight, .BitDepth = depth});
    tree.background = LoadImageResource(102);
    Surface* grey = LoadImageResource(103);
    const int sizes[2][2] = {{420, 300}, {380, 320}};
    for (int i = 0; i < 2; ++i) {
        tree.forms[i] = CreateSurface(sizes[i][0], sizes[i][1]);
        if (tree.forms[i] == nullptr || grey == nullptr) break;
        tree.forms[i]->TileFill(grey, 0, 0, sizes[i][0], sizes[i][1]);
        tree.forms[i]->DrawFrame(0, 0, sizes[i][0], sizes[i][1], 0);
    }
    if (tree.background == nullptr || tree.forms[1] == nullptr) {
        state.SkipWithError("display did not start");
        return;
    }
    Window().MoveMouse(400, 300);
    double total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!PumpFrame()) state.SkipWithError("frame failed");
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const size_t frame =
        static_cast<size_t>(kWidth) * kHeight * static_cast<size_t>(BytesPerPixel(depth));
    state.counters["x_frame_copy"] =
        (total / static_cast<double>(state.iterations())) / MemcpySeconds(frame);
    ShutdownDisplay();
    InstallControlTree(nullptr);
}
BENCHMARK(BM_FullFrame)
    ->Arg(16)
    ->Arg(32)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("depth");

// The straightforward build: a full 256-entry scan for every entry.
void ReferenceTables(const Palette& palette, uint8_t* shade, uint8_t* alpha) {
    for (int i = 0; i < 256; ++i)
        for (int v = 0; v < 256; ++v)
            shade[i * 256 + v] =
                NearestPaletteIndex(palette, std::min(255, i * palette[v * 3] / 127),
                                    std::min(255, i * palette[v * 3 + 1] / 127),
                                    std::min(255, i * palette[v * 3 + 2] / 127));
    for (int k = 0; k < 16; ++k)
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) {
                int c[3];
                for (int j = 0; j < 3; ++j)
                    c[j] = palette[s * 3 + j] * k / 15 + palette[d * 3 + j] * (15 - k) / 15;
                alpha[(k << 16) | (s << 8) | d] = NearestPaletteIndex(palette, c[0], c[1], c[2]);
            }
}

Palette BenchPalette(int which) {
    if (which == 0) return MakeRampPalette();
    std::mt19937 random(11);
    Palette p{};
    for (auto& v : p) v = static_cast<uint8_t>(random());
    return p;
}

// Processor time of the calling process, so that a busy machine does not
// count other programs' time against either side of the ratio.
double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void BM_EightBitTables(benchmark::State& state) {
    const Palette palette = BenchPalette(static_cast<int>(state.range(0)));
    std::vector<uint8_t> shade(kShadeTableSize), alpha(kAlphaTableSize);
    std::vector<uint8_t> refShade(kShadeTableSize), refAlpha(kAlphaTableSize);
    const double r0 = CpuSeconds();
    ReferenceTables(palette, refShade.data(), refAlpha.data());
    const double reference = CpuSeconds() - r0;
    double best = 1e9;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        // As start-up does: one finder for the palette serves both tables.
        NearestColourFinder finder(palette);
        BuildShadeTable8(palette, shade.data(), &finder);
        BuildAlphaTable8(palette, alpha.data(), &finder);
        const double seconds = CpuSeconds() - t0;
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    if (shade != refShade || alpha != refAlpha)
        state.SkipWithError("tables differ from the reference");
    state.counters["reference_ms"] = reference * 1000;
    state.counters["best_ms"] = best * 1000;
    state.counters["x_faster"] = reference / best;
}
BENCHMARK(BM_EightBitTables)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ArgName("random_palette")
    ->Iterations(5);

}  // namespace
}  // namespace tarn
