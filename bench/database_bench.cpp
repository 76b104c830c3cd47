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

#include "database/class_resource.h"
#include "database/game_database.h"
#include "database/map_resource.h"
#include "database/media_resource.h"
#include "database/npc_resource.h"
#include "database/object_resource.h"
#include "database/options_resource.h"
#include "database/scripts_resource.h"
#include "database/skill_resource.h"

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

std::string Name(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

template <typename T>
T& Add(tarn::GameDatabase& database, std::string name) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(std::move(name));
    T& ref = *resource;
    database.Add(std::move(resource));
    return ref;
}

// A database of n resources that refer to one another: one map in twenty
// (each with warps, objects and NPCs on its cells), images, skills, classes,
// NPCs and objects naming images, skills and script functions.
void Build(tarn::GameDatabase& database, int n) {
    tarn::NewDatabase(database);
    auto& scripts = *dynamic_cast<tarn::ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    std::vector<tarn::ScriptFunctionEntry> functions;
    for (int f = 0; f < 200; ++f) {
        functions.push_back({Name("FN", f), static_cast<std::uint32_t>(f * 16),
                             static_cast<std::uint8_t>(1 + f % 4),
                             static_cast<std::uint8_t>(f % 2)});
    }
    scripts.SourceText = std::string(20000, 'x');
    scripts.Compiled.SetFunctions(std::move(functions));
    const int groups = (n - 2) / 20;
    for (int g = 0; g < groups; ++g) {
        auto& map = Add<tarn::MapResource>(database, Name("MAP", g));
        map.UpExit = Name("MAP", (g + 1) % groups);
        map.JoinScript = Name("FN", g % 200);
        for (int c = 0; c < 50; c += 5) {
            tarn::MapCell& warp = map.Cell(c, 0);
            warp.Attribute = 1;
            const std::string target = Name("MAP", (g + c) % groups);
            warp.AttributeData = {1, 2};
            warp.AttributeData.append(target.begin(), target.end());
            warp.AttributeData.push_back(0);
            tarn::MapCell& object = map.Cell(c, 1);
            object.Attribute = 3;
            const std::string item = Name("OBJ", g * 4);
            object.AttributeData = {1, 0, 0, 0, 10, 0};
            object.AttributeData.append(item.begin(), item.end());
            object.AttributeData.push_back(0);
        }
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 50; ++c)
                map.Cell(c, r).BgTile = static_cast<std::uint16_t>(r * 50 + c);
        }
        // 19 more resources per group: 20 in all with the map.
        for (int i = 0; i < 4; ++i) {
            auto& image = Add<tarn::ImageResource>(database, Name("IMG", g * 4 + i));
            image.FileName = Name("img", g * 4 + i) + ".bmp";
            image.Index = static_cast<std::uint16_t>(g * 4 + i);
        }
        for (int i = 0; i < 3; ++i) {
            auto& skill = Add<tarn::SkillResource>(database, Name("SKL", g * 4 + i));
            skill.ActivateScript = Name("FN", (g + i) % 200);
            skill.Index = static_cast<std::uint16_t>(g * 4 + i);
            auto& cls = Add<tarn::ClassResource>(database, Name("CLS", g * 4 + i));
            cls.MaleSprite = Name("IMG", g * 4);
            cls.FemaleSprite = Name("IMG", g * 4 + 1);
            cls.Description = std::string(200, 'd');
            cls.StartingSkills = {{Name("SKL", g * 4), 0xFFFF, 1},
                                  {Name("SKL", g * 4 + 2), 0xFFFF, 2}};
            auto& npc = Add<tarn::NpcResource>(database, Name("NPC", g * 4 + i));
            npc.Sprite = Name("IMG", g * 4 + 2);
            npc.SeeScript = Name("FN", (g + 3) % 200);
            npc.DieScript = Name("FN", (g + 5) % 200);
            auto& object = Add<tarn::ObjectResource>(database, Name("OBJ", g * 4 + i));
            object.GetScript = Name("FN", (g + 7) % 200);
            object.DropScript = Name("FN", (g + 9) % 200);
        }
        Add<tarn::WavResource>(database, Name("WAV", g)).FileName = Name("w", g) + ".wav";
        Add<tarn::MidiResource>(database, Name("MID", g)).FileName = Name("m", g) + ".mid";
        Add<tarn::ImageResource>(database, Name("PIC", g)).FileName = Name("p", g) + ".jpg";
    }
    // Pad with sounds to exactly n resources.
    for (int i = 0; database.Count() < static_cast<std::size_t>(n); ++i) {
        Add<tarn::WavResource>(database, Name("PAD", i)).FileName = "pad.wav";
    }
}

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
        Build(slot->Database, n);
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
