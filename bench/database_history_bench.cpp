// How long the changed mark takes to be read again: after one map changed in
// place, only that record is read; after a change of everything, all are.
// The first should stay flat from the small database to the large one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/npc_resource.h"
#include "editor/framework/undo/database_history.h"

namespace {

void Fill(tarn::GameDatabase& database, int count) {
    tarn::NewDatabase(database);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<tarn::Resource> resource;
        if (i % 20 == 0) {
            auto map = std::make_unique<tarn::MapResource>();
            for (int c = 0; c < tarn::MapResource::kCellCount; ++c) map->Cells[c].GroundTile = 1;
            resource = std::move(map);
        } else {
            auto npc = std::make_unique<tarn::NpcResource>();
            npc->Sprite = "PIC";
            resource = std::move(npc);
        }
        std::string name = "R";
        name += std::to_string(i);
        resource->SetResourceName(name);
        database.Add(std::move(resource));
    }
}

void BM_MarkAfterOneMapChanged(benchmark::State& state) {
    tarn::GameDatabase database;
    Fill(database, static_cast<int>(state.range(0)));
    tarn::DatabaseHistory history(database);
    auto& map = dynamic_cast<tarn::MapResource&>(*database.Find("R0"));
    int tile = 0;
    for (auto _ : state) {
        map.Cells[0].GroundTile = static_cast<std::uint16_t>(++tile % 7);
        history.Touch(&map);
        benchmark::DoNotOptimize(history.HasChanges());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MarkAfterOneMapChanged)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_MarkAfterEverythingChanged(benchmark::State& state) {
    tarn::GameDatabase database;
    Fill(database, static_cast<int>(state.range(0)));
    tarn::DatabaseHistory history(database);
    for (auto _ : state) {
        history.Touch();
        benchmark::DoNotOptimize(history.HasChanges());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MarkAfterEverythingChanged)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
