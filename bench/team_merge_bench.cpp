// What `tarnedit merge` does with three 20,000-resource databases (one map in
// four), each side making a few hundred changes: reading the three files,
// merging and writing the result, against only reading the three files. The
// merge should take at most three times as long as the reading (time_vs_load:
// the whole merge against its own reading of the files) and hold at most twice the
// memory of the three databases (memory_vs_three).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/team/database_merge.h"

namespace {

namespace fs = std::filesystem;

constexpr int kResources = 20000;
// 300 changes are 50 rounds of the six cases in Change: 150 map cells, 50 classes, 50 NPCs and 50
// added sounds.
constexpr int kChangesPerSide = 300;

template <typename T>
T& Add(tarn::GameDatabase& database, std::string name) {
    auto resource = std::make_unique<T>();
    resource->SetResourceName(std::move(name));
    T& ref = *resource;
    database.Add(std::move(resource));
    return ref;
}

// The order matters to Change, which finds resources by position: map, class, NPC, sound, repeated
// after whatever NewDatabase put in first.
void Build(tarn::GameDatabase& database) {
    tarn::NewDatabase(database);
    for (int i = 0; database.Count() < kResources; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
            case 0: {
                auto& map = Add<tarn::MapResource>(database, "MAP" + n);
                // Only every fourth i makes a map, so the next map's number is i + 4: MAP0 leads
                // to MAP4.
                map.UpExit = "MAP" + std::to_string(i + 4);
                for (int c = 0; c < tarn::MapResource::kCellCount; ++c) {
                    map.Cells[c].BgTile = static_cast<std::uint16_t>(c);
                    map.Cells[c].GroundTile = static_cast<std::uint16_t>(c % 7);
                }
                break;
            }
            case 1: {
                auto& cls = Add<tarn::ClassResource>(database, "CLS" + n);
                cls.Description = std::string(100, 'd');
                cls.StartingSkills = {{"SKILL" + n, 0xFFFF, 1}};
                break;
            }
            case 2:
                Add<tarn::NpcResource>(database, "NPC" + n).SeeScript = "FN" + n;
                break;
            default:
                Add<tarn::WavResource>(database, "WAV" + n).FileName = "w" + n + ".wav";
                break;
        }
        // Reaches the resource just added through the last position, whichever case made it. The
        // largest i is below 20000 and fits in 16 bits.
        database.At(database.Count() - 1).Index = static_cast<std::uint16_t>(i);
    }
    // Set past every index given out in the loop.
    database.IndexCounter = kResources;
}

// A few hundred changes of one designer: cells of maps, fields of classes
// and NPCs, some resources added and some removed.
void Change(tarn::GameDatabase& database, unsigned seed, const std::string& tag) {
    // The standard fixes this engine's output for a given seed, so each run makes the same changes
    // and its figures can be compared with earlier ones.
    std::mt19937 random(seed);
    // Kind 0 is a map, 1 a class, 2 an NPC. The 2 skips the resources that NewDatabase is taken to
    // put in front: group 10, kind 1 is position 43, which holds CLS41. The last group is left out
    // because the count may end in the middle of it.
    auto pick = [&](int kind) {
        const int group = static_cast<int>(random() % (kResources / 4 - 1));
        return &database.At(static_cast<std::size_t>(2 + group * 4 + kind));
    };
    for (int i = 0; i < kChangesPerSide; ++i) {
        switch (i % 6) {
            case 0:
            case 1:
            case 2: {
                auto* map = dynamic_cast<tarn::MapResource*>(pick(0));
                // Both sides write the same fixed values, so where they happen to change the same
                // field they agree on its content.
                if (map) map->Cells[random() % tarn::MapResource::kCellCount].FgTile = 9;
                break;
            }
            case 3:
                if (auto* cls = dynamic_cast<tarn::ClassResource*>(pick(1))) cls->LifePoints = 50;
                break;
            case 4:
                if (auto* npc = dynamic_cast<tarn::NpcResource*>(pick(2))) npc->Sight = 7;
                break;
            default:
                // The tag keeps the two sides' additions apart: i = 5 makes OURS5 on one side and
                // THEIRS5 on the other.
                Add<tarn::WavResource>(database, tag + std::to_string(i)).FileName = "new.wav";
                break;
        }
    }
    // Removals come after the edits because pick relies on the positions from Build. Sounds have
    // the numbers 3, 7, 11 and so on, up to 19995 here. The same one can be drawn twice, so at
    // most ten go.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "WAV" + std::to_string(3 + 4 * (random() % (kResources / 4 - 1)));
        database.Remove(name);
    }
}

struct Files {
    std::string Base, Ours, Theirs, Out;
    // Size of the three inputs together, without the output; the benchmarks use it for their
    // throughput.
    std::size_t Bytes = 0;
};

// Never destroyed, so the clean-up at exit still knows the paths.
const Files& ThreeFiles() {
    // The first call builds and saves everything, so the benchmarks call this ahead of their timed
    // loops.
    static const Files& files = *[] {
        auto* made = new Files;
        Files& f = *made;
        // The process id keeps two runs at the same time from writing over each other's files.
        const std::string stem =
            (fs::temp_directory_path() / ("tarn-merge-bench-" + std::to_string(::getpid())))
                .string();
        f.Base = stem + "-base.dat";
        f.Ours = stem + "-ours.dat";
        f.Theirs = stem + "-theirs.dat";
        f.Out = stem + "-out.dat";
        tarn::GameDatabase database;
        Build(database);
        // The base must be saved before the first Change, which alters this same database in
        // place.
        database.Save(f.Base);
        Change(database, 1, "OURS");
        database.Save(f.Ours);
        tarn::GameDatabase theirs;
        // Starts again from the base file, so that their side holds none of our changes.
        theirs.Load(f.Base);
        Change(theirs, 2, "THEIRS");
        theirs.Save(f.Theirs);
        for (const std::string* path : {&f.Base, &f.Ours, &f.Theirs})
            f.Bytes += fs::file_size(*path);
        // Registered once, inside the one-time set-up. By the time it runs the static is complete,
        // so the call just returns the paths. An output file that was never written only makes
        // remove fail, which is ignored.
        std::atexit([] {
            const Files& files = ThreeFiles();
            for (const std::string* path : {&files.Base, &files.Ours, &files.Theirs, &files.Out})
                std::remove(path->c_str());
        });
        return made;
    }();
    return files;
}

// glibc counts blocks it maps directly from the system apart from those in its arenas, so both are
// added; large buffers would be missed otherwise. With 20 MiB in arenas and 300 MiB mapped, the
// result is 320 MiB.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void LoadThree(const Files& files, tarn::GameDatabase& base, tarn::GameDatabase& ours,
               tarn::GameDatabase& theirs, benchmark::State& state) {
    if (!base.Load(files.Base) || !ours.Load(files.Ours) || !theirs.Load(files.Theirs))
        state.SkipWithError("load failed");
}

void BM_LoadThree(benchmark::State& state) {
    const Files& files = ThreeFiles();
    for (auto _ : state) {
        // Declared inside the loop, so each round loads into empty databases, and freeing them is
        // part of the measured time.
        tarn::GameDatabase base, ours, theirs;
        LoadThree(files, base, ours, theirs, state);
        benchmark::DoNotOptimize(base.Count() + ours.Count() + theirs.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.Bytes));
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole merge, timed (the heap is looked at only after each phase, since
// looking costs time of its own).
void BM_MergeThree(benchmark::State& state) {
    const Files& files = ThreeFiles();
    double total = 0, loading = 0, merging = 0, saving = 0;
    double memoryRatio = 0;
    std::size_t conflictCount = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Whatever the process already holds, to be taken off the later readings.
        const std::size_t before = HeapInUse();
        tarn::GameDatabase base, ours, theirs, merged;
        LoadThree(files, base, ours, theirs, state);
        loading += Since(start);
        // Read after the loading time is taken and before the merge clock starts, so this look
        // counts in neither phase, only in the total.
        const std::size_t three = HeapInUse() - before;
        const auto mergeStart = std::chrono::steady_clock::now();
        std::vector<tarn::MergeConflict> conflicts;
        tarn::MergeDatabases(base, ours, theirs, merged, conflicts);
        merging += Since(mergeStart);
        // Starts from the three databases alone, so the ratio cannot fall below 1.
        std::size_t peak = std::max(three, HeapInUse() - before);
        const auto saveStart = std::chrono::steady_clock::now();
        if (!merged.Save(files.Out)) state.SkipWithError("save failed");
        saving += Since(saveStart);
        peak = std::max(peak, HeapInUse() - before);
        conflictCount = conflicts.size();
        memoryRatio = static_cast<double>(peak) / static_cast<double>(three);
        // Taken before the databases are destroyed, so freeing them counts in the library's own
        // time but not in this total.
        total += Since(start);
    }
    const double n = static_cast<double>(state.iterations());
    // Both sums cover the same rounds, so no division by n is needed: 2 s of loading in a total of
    // 4.5 s gives 2.25.
    state.counters["time_vs_load"] = total / loading;
    state.counters["load_s"] = loading / n;
    state.counters["merge_s"] = merging / n;
    state.counters["save_s"] = saving / n;
    // Memory and conflicts come from the last round, while the times above are averages.
    state.counters["memory_vs_three"] = memoryRatio;
    state.counters["conflicts"] = static_cast<double>(conflictCount);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.Bytes));
}

// The peak of the heap while merging, looked at every 512 resources.
void BM_MergeMemory(benchmark::State& state) {
    const Files& files = ThreeFiles();
    double memoryRatio = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        tarn::GameDatabase base, ours, theirs, merged;
        LoadThree(files, base, ours, theirs, state);
        const std::size_t three = HeapInUse() - before;
        std::size_t peak = three;
        std::vector<tarn::MergeConflict> conflicts;
        // Looks at the heap from inside the merge, to catch memory that is freed again before it
        // returns. The looks take time, which is why this is kept apart from the timed benchmark.
        tarn::MergeDatabases(base, ours, theirs, merged, conflicts, [&](std::size_t, std::size_t) {
            peak = std::max(peak, HeapInUse() - before);
        });
        // One more look for what was allocated after the last progress call.
        peak = std::max(peak, HeapInUse() - before);
        memoryRatio = static_cast<double>(peak) / static_cast<double>(three);
    }
    state.counters["memory_vs_three"] = memoryRatio;
}

BENCHMARK(BM_LoadThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeThree)->Unit(benchmark::kMillisecond);
// One round is enough, as only the memory ratio matters here.
BENCHMARK(BM_MergeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
