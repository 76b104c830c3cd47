// `tarnedit info` (a whole-process load) of databases of 1,000 to 100,000
// resources, a map in every fourth, side by side in one run with
// `cat FILE > /dev/null` of the same file: wall time and peak memory of the
// whole processes. Counters: ratio_to_cat (info's time over cat's),
// us_per_resource (flat from the small database to the large one),
// peak_to_file (info's peak resident memory over the file's size).
// BM_ExportAgainstInfo does the same for `tarnedit export FILE --yes` (the
// check and the client, server and update files) against info of the file:
// ratio_to_info and export's peak_to_file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/bitmap_file.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "sample_database.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
    fs::path File;
    std::size_t Resources = 0;
};

// The samples' folder, removed when the process ends.
struct SampleDirectory {
    SampleDirectory()
        : Path(fs::temp_directory_path() / ("tarn-process-load-" + std::to_string(getpid()))) {
        fs::create_directories(Path);
    }
    ~SampleDirectory() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

const fs::path& Directory() {
    static const SampleDirectory directory;
    return directory.Path;
}

// A black square picture, 24 bits per pixel (150 pixels: nine tiles).
void WriteImage(const fs::path& path, int side) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << tarn::test::BitmapFile(side, side, 0u);
}

// Builds and saves the database of n resources; an exportable one (a game
// id and a tile image beside it) lives in a folder of its own, where export
// writes.
void WriteSample(const fs::path& file, int n, bool exportable) {
    tarn::GameDatabase database;
    tarn::bench::BuildMapEveryFourthDatabase(database, n);
    if (exportable) {
        const fs::path folder = file.parent_path();
        auto& options = dynamic_cast<tarn::OptionsResource&>(*database.Find("GAME_OPTIONS"));
        options.GameId = "quest";
        options.TileImage = "TILES";
        auto image = std::make_unique<tarn::ImageResource>();
        image->SetResourceName("TILES");
        image->FileName = "tiles.bmp";
        WriteImage(folder / "quest" / "tiles.bmp", 150);
        // The other images share one small file: export reads them all.
        WriteImage(folder / "quest" / "dot.bmp", 2);
        for (const auto& resource : database.Resources()) {
            auto* other = dynamic_cast<tarn::ImageResource*>(resource.get());
            if (other != nullptr) other->FileName = "dot.bmp";
        }
        database.Add(std::move(image));
    }
    if (!database.Save(file.string())) std::abort();
}

const Sample& SampleFor(int n, bool exportable = false) {
    static std::map<std::pair<int, bool>, Sample> samples;
    Sample& sample = samples[{n, exportable}];
    if (sample.File.empty()) {
        sample.File = exportable ? Directory() / ("export-" + std::to_string(n)) / "game.dat"
                                 : Directory() / ("game-" + std::to_string(n) + ".dat");
        fs::create_directories(sample.File.parent_path());
        // Built in a child: a child started with posix_spawn shares this
        // process's memory until it execs and inherits its peak resident
        // size, so this process must never hold a large database.
        const pid_t builder = fork();
        if (builder == 0) {
            WriteSample(sample.File, n, exportable);
            _exit(0);
        }
        int status = 0;
        if (builder < 0 || waitpid(builder, &status, 0) != builder || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::abort();
        }
        sample.Resources = static_cast<std::size_t>(n) + (exportable ? 1 : 0);
    }
    return sample;
}

struct Run {
    double Seconds = 0;
    double PeakBytes = 0;
};

// Runs argv with its standard output and error on /dev/null (in directory
// when one is given); false when it cannot be started or does not exit
// with 0.
bool RunChild(const std::vector<std::string>& args, Run& run, const fs::path& directory = {}) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!directory.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each iteration runs cat and then info on the same file (the file is in the
// page cache for both); the reported time is info's.
void BM_InfoAgainstCat(benchmark::State& state) {
    const Sample& sample = SampleFor(static_cast<int>(state.range(0)));
    const char* tarnedit = std::getenv("TARN_BENCH_TARNEDIT");
    const std::string program = tarnedit != nullptr ? tarnedit : TARNEDIT_EXECUTABLE;
    double catSeconds = 0;
    double infoSeconds = 0;
    double peak = 0;
    Run warm;
    RunChild({"cat", sample.File.string()}, warm);
    for (auto _ : state) {
        Run cat;
        Run info;
        if (!RunChild({"cat", sample.File.string()}, cat) ||
            !RunChild({program, "info", sample.File.string()}, info)) {
            state.SkipWithError("a child process failed");
            return;
        }
        catSeconds += cat.Seconds;
        infoSeconds += info.Seconds;
        peak = std::max(peak, info.PeakBytes);
        state.SetIterationTime(info.Seconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double fileBytes = static_cast<double>(fs::file_size(sample.File));
    state.counters["cat_ms"] = catSeconds / iterations * 1e3;
    state.counters["ratio_to_cat"] = infoSeconds / catSeconds;
    state.counters["us_per_resource"] =
        infoSeconds / iterations / static_cast<double>(sample.Resources) * 1e6;
    state.counters["file_mib"] = fileBytes / 1048576.0;
    state.counters["peak_mib"] = peak / 1048576.0;
    state.counters["peak_to_file"] = peak / fileBytes;
}

// Each iteration runs info and then export of the same file; the reported
// time is export's. Export rewrites the database file as it was.
void BM_ExportAgainstInfo(benchmark::State& state) {
    const Sample& sample = SampleFor(static_cast<int>(state.range(0)), true);
    const char* tarnedit = std::getenv("TARN_BENCH_TARNEDIT");
    const std::string program = tarnedit != nullptr ? tarnedit : TARNEDIT_EXECUTABLE;
    const fs::path output = sample.File.parent_path();
    const std::string file = sample.File.string();
    double infoSeconds = 0;
    double exportSeconds = 0;
    double peak = 0;
    Run warm;
    RunChild({"cat", file}, warm);
    for (auto _ : state) {
        Run info;
        Run exported;
        if (!RunChild({program, "info", file}, info) ||
            !RunChild({program, "export", file, "--yes"}, exported, output)) {
            state.SkipWithError("a child process failed");
            return;
        }
        infoSeconds += info.Seconds;
        exportSeconds += exported.Seconds;
        peak = std::max(peak, exported.PeakBytes);
        state.SetIterationTime(exported.Seconds);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double fileBytes = static_cast<double>(fs::file_size(sample.File));
    state.counters["info_ms"] = infoSeconds / iterations * 1e3;
    state.counters["ratio_to_info"] = exportSeconds / infoSeconds;
    state.counters["us_per_resource"] =
        exportSeconds / iterations / static_cast<double>(sample.Resources) * 1e6;
    state.counters["file_mib"] = fileBytes / 1048576.0;
    state.counters["peak_mib"] = peak / 1048576.0;
    state.counters["peak_to_file"] = peak / fileBytes;
}

}  // namespace

BENCHMARK(BM_InfoAgainstCat)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The update list holds at most 100 KiB of media entries, about 5,000 of
// these images: 20,000 resources is the largest sample that exports.
BENCHMARK(BM_ExportAgainstInfo)
    ->Arg(1000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
