// Load, Save and resolving every reference for databases of 1,000 and 20,000
// resources, against reading and writing the same bytes raw. The time per
// resource (items_per_second) should stay flat from the small database to
// the large one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/skill_resource.h"
#include "sample_database.h"

namespace {

namespace fs = std::filesystem;

// TARN_BENCH_KEEP_MEMORY=1 keeps freed memory in the process (no trimming, no
// separate mappings for large blocks), so repeated loads do not pay the
// kernel's page faults for memory the previous iteration gave back. It shows
// how much of the large database's cost is that allocator effect.
const bool kKeepMemory = [] {
    const char* keep = std::getenv("TARN_BENCH_KEEP_MEMORY");
    if (keep == nullptr || *keep != '1') return false;
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

struct Fixture {
    tarn::GameDatabase Database;
    std::string Path;
    std::vector<std::uint8_t> Bytes;
};

Fixture& FixtureFor(int n) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[n];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        tarn::bench::BuildSampleDatabase(slot->Database, n);
        slot->Path = (fs::temp_directory_path() / ("tarn-bench-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(n) + ".dat"))
                         .string();
        slot->Database.Save(slot->Path);
        std::FILE* file = std::fopen(slot->Path.c_str(), "rb");
        slot->Bytes.resize(fs::file_size(slot->Path));
        if (std::fread(slot->Bytes.data(), 1, slot->Bytes.size(), file) != slot->Bytes.size()) {
            std::abort();
        }
        std::fclose(file);
    }
    return *slot;
}

void Finish(benchmark::State& state, const Fixture& fixture) {
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(fixture.Database.Count()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.Bytes.size()));
    state.counters["resources"] = static_cast<double>(fixture.Database.Count());
    state.counters["kept_memory"] = kKeepMemory ? 1 : 0;
}

void BM_Load(benchmark::State& state) {
    Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tarn::GameDatabase database;
        if (!database.Load(fixture.Path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(database.Count());
    }
    Finish(state, fixture);
}

void BM_Save(benchmark::State& state) {
    Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    const std::string path = fixture.Path + ".out";
    for (auto _ : state) {
        if (!fixture.Database.Save(path)) state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
    Finish(state, fixture);
}

// Check of every resource: every reference by name resolved (and every map
// cell rebuilt); the scripts resource keeps its table (no builder installed,
// and it is skipped so the walk does not report its missing compiler).
void BM_ResolveAll(benchmark::State& state) {
    Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    std::size_t errors = 0;
    const tarn::ErrorCallback count = [&](const std::string&) { ++errors; };
    for (auto _ : state) {
        for (const auto& resource : fixture.Database.Resources()) {
            if (resource->GetType() == tarn::ResourceType::Scripts) continue;
            resource->Check(fixture.Database, nullptr, count);
        }
    }
    benchmark::DoNotOptimize(errors);
    Finish(state, fixture);
}

// The same walk starting from cold caches each time (a 64 MiB buffer is
// rewritten between iterations, outside the timing), so the small database
// does not profit from fitting in the cache and the per-resource cost of
// the walk itself can be compared.
void BM_ResolveAllCold(benchmark::State& state) {
    Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> evict(64 << 20);
    std::size_t errors = 0;
    const tarn::ErrorCallback count = [&](const std::string&) { ++errors; };
    std::uint8_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(evict.data(), ++round, evict.size());
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (const auto& resource : fixture.Database.Resources()) {
            if (resource->GetType() == tarn::ResourceType::Scripts) continue;
            resource->Check(fixture.Database, nullptr, count);
        }
    }
    benchmark::DoNotOptimize(errors);
    Finish(state, fixture);
}

// Reading the file into fresh memory, as Load must.
void BM_RawRead(benchmark::State& state) {
    Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    const std::size_t size = fixture.Bytes.size();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        std::FILE* file = std::fopen(fixture.Path.c_str(), "rb");
        if (std::fread(bytes.get(), 1, size, file) != size) std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.get());
    }
    Finish(state, fixture);
}

// Plain write of the same bytes, and the same with the flush to disk and the
// rename that make a save safe.
void BM_RawWrite(benchmark::State& state) {
    Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    const bool durable = state.range(1) != 0;
    const std::string path = fixture.Path + ".raw";
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        std::FILE* file = std::fopen((durable ? temporary : path).c_str(), "wb");
        std::fwrite(fixture.Bytes.data(), 1, fixture.Bytes.size(), file);
        std::fflush(file);
        if (durable) ::fsync(::fileno(file));
        std::fclose(file);
        if (durable) std::rename(temporary.c_str(), path.c_str());
    }
    std::remove(path.c_str());
    Finish(state, fixture);
}

}  // namespace

BENCHMARK(BM_Load)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveAll)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveAllCold)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)
    ->Args({1000, 0})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);
