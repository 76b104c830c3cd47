// The cost of a map editor in a frame: the editor open on a map whose every
// visible cell has four tile layers, an attribute, a sector and four walls,
// all shown (walls with their handles), its view redrawn each frame at one
// of the zoom levels (cells of 50, 25, 12 and 9 pixels: from nine by nine
// cells to the whole map). Counter extra_frame_copies: what such a frame
// costs more than the same frame without the editor, in copies of one
// frame's bytes; at 16 and 32 bits. The limit is 3 at every zoom.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/bitmap_file.h"
#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "editor/app/editor_app.h"
#include "editor/editors/map/map_editor.h"
#include "editor/editors/map/tile_image.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/sound/toolkit_sound.h"
#include "platform/window/headless_window.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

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

// A 24-bit bitmap of 150 by 300 pixels: 18 tiles with keyed corners.
void WriteTiles(const fs::path& path) {
    constexpr int kHeight = 300;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << tarn::test::BitmapFile(150, kHeight, [](int x, int y) {
        const int up = kHeight - 1 - y;  // the shading runs from the bottom row
        const bool key = x % 50 < 10 && up % 50 < 10;
        return key ? 0u : 200u << 16 | static_cast<std::uint32_t>(90 + x) << 8 | (40 + up / 2);
    });
}

// Milliseconds per frame over n frames; redraw marks the view before each.
double FrameSeconds(int frames, Panel* redraw) {
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        if (redraw != nullptr) redraw->Invalidate();
        RequestFrame();  // the same frame again, or an idle loop would not draw it
        PumpFrame();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / frames;
}

void BM_MapEditorFrame(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int zoom = static_cast<int>(state.range(1));
    const fs::path dir = fs::temp_directory_path() / "tarn_map_bench";
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    WriteTiles(fs::path("quest") / "tiles.bmp");

    InstallStandardControls();
    InstallToolkitSound();
    platform::HeadlessWindow window;
    EditorRunOptions options;
    options.Sleep = [&window](uint32_t ms) { window.AdvanceClock(ms); };
    auto app = std::make_unique<EditorApplication>(window, options);
    EditorSettings settings;
    settings.BitDepth = depth;
    if (!app->StartUp(settings)) {
        state.SkipWithError("the editor did not start");
        return;
    }
    GameDatabase& database = app->Database();
    auto& gameOptions = dynamic_cast<OptionsResource&>(*database.Find("GAME_OPTIONS"));
    gameOptions.TileImage = "TILES";
    auto image = CreateResource(ResourceType::Image);
    image->SetResourceName("TILES");
    auto& tiles = dynamic_cast<ImageResource&>(*image);
    tiles.FileName = "tiles.bmp";
    const bool loaded = tiles.LoadMedia(ToolkitMediaLoader(), "quest");
    database.Add(std::move(image));
    auto fail = [&](const char* why) {
        state.SkipWithError(why);
        ShutdownDisplay();
        app.reset();
        fs::current_path(previous);
    };
    if (!loaded) return fail("the tile image did not load");
    auto made = CreateResource(ResourceType::Map);
    made->SetResourceName("BENCH");
    auto& map = dynamic_cast<MapResource&>(*made);
    database.Add(std::move(made));
    for (int i = 0; i < MapResource::kCellCount; ++i) {
        MapCell& cell = map.Cells[static_cast<size_t>(i)];
        cell.GroundTile = static_cast<uint16_t>(1 + i % 18);
        cell.BgTile = static_cast<uint16_t>(1 + (i + 3) % 18);
        cell.FgTile = static_cast<uint16_t>(1 + (i + 7) % 18);
        cell.CeilingTile = static_cast<uint16_t>(1 + (i + 11) % 18);
        cell.Attribute = static_cast<uint8_t>(1 + i % 9);
        cell.Walls = static_cast<uint8_t>(i % 16);
    }
    // Without the editor first.
    FrameSeconds(20, nullptr);
    const double without = FrameSeconds(200, nullptr);

    app->Context().OpenResourceEditor(map);
    MapEditor* editor = MapEditorOf(app->Context(), &map);
    if (editor == nullptr) return fail("the map editor did not open");
    editor->SetMode(kLayerAttributes);
    editor->SetMode(kLayerSectors);
    editor->SetMode(kLayerWalls);
    editor->View().SetZoomLevel(zoom, 0, 0);
    state.counters["cell_pixels"] = editor->View().CellPixels();
    Panel* view = editor->View().View();
    FrameSeconds(20, view);
    double total = 0;
    for (auto _ : state) {
        const double one = FrameSeconds(1, view);
        total += one;
        state.SetIterationTime(one);
    }
    const size_t frameBytes = static_cast<size_t>(800 * 600 * (depth / 8));
    const double with = total / static_cast<double>(state.iterations());
    state.counters["frame_us_without"] = without * 1e6;
    state.counters["frame_us_with"] = with * 1e6;
    state.counters["extra_frame_copies"] = (with - without) / MemcpySeconds(frameBytes);
    app->Exit();
    ShutdownDisplay();
    app.reset();
    fs::current_path(previous);
    fs::remove_all(dir);
}

BENCHMARK(BM_MapEditorFrame)
    ->ArgsProduct({{16, 32}, {0, 1, 2, 3}})
    ->ArgNames({"depth", "zoom"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarn
