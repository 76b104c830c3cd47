// `tarnedit load` of the dump of a 20,000-resource database, against a
// general-purpose JSON parser of an interpreted language reading the same
// file (python3's json.load), side by side in one run: whole processes, wall
// time and peak memory (counter peak_mib). The load should take no longer
// and peak no higher.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/text/database_json_stream.h"
#include "sample_database.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Files {
    fs::path Directory;
    fs::path Json;
    fs::path Database;
};

// The dump's folder, removed when the process ends (a handler registered
// while the static below is made would run after it is gone).
struct DumpFolder {
    DumpFolder()
        : Path(fs::temp_directory_path() / ("tarn-text-load-" + std::to_string(getpid()))) {}
    ~DumpFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

const Files& DumpFiles() {
    static const DumpFolder folder;
    static const Files files = [] {
        Files made;
        made.Directory = folder.Path;
        fs::create_directories(made.Directory);
        made.Json = made.Directory / "game.json";
        made.Database = made.Directory / "out.dat";
        tarn::GameDatabase database;
        tarn::bench::BuildSampleDatabase(database, 20000);
        std::FILE* out = std::fopen(made.Json.c_str(), "wb");
        tarn::WriteDatabaseJson(database, [&](std::string_view text) {
            return std::fwrite(text.data(), 1, text.size(), out) == text.size();
        });
        std::fclose(out);
        return made;
    }();
    return files;
}

// Runs argv as a child process; its wall time in seconds and peak memory in
// MiB.
bool RunChild(const std::vector<std::string>& args, double& seconds, double& peakMib) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakMib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    double peak = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!RunChild(args, seconds, peak)) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_mib"] = peak;
    state.counters["file_mib"] = static_cast<double>(fs::file_size(DumpFiles().Json)) / 1048576.0;
}

void BM_TarneditLoad(benchmark::State& state) {
    const Files& files = DumpFiles();
    Measure(state, {TARNEDIT_EXECUTABLE, "load", "--force", "--quiet", files.Json.string(),
                    files.Database.string()});
}

void BM_PythonJsonLoad(benchmark::State& state) {
    Measure(state, {"python3", "-c", "import json,sys; json.load(open(sys.argv[1]))",
                    DumpFiles().Json.string()});
}

}  // namespace

BENCHMARK(BM_TarneditLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PythonJsonLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
