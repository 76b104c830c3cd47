// Time per resource of a full export, for databases of 1,000 and 20,000
// resources of every kind (maps among them) with a compiled script. The
// "built" runs include the two script builds of the checks (compiler and
// NASM); the "compiled" runs reuse the compiled script and so measure the
// export's own work. Each run writes real files in a temporary directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "database/designer_dialogue.h"
#include "database/export/export.h"
#include "database/export/tile_picture.h"
#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/npc_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/skill_resource.h"
#include "scripting/build/nasm_script_builder.h"

namespace {

namespace fs = std::filesystem;

// Answers Yes, shows nothing, and fails the run on any error line.
class QuietDialogue : public tarn::DesignerDialogue {
public:
    void ShowProgress(const std::string&) override {}
    void HideProgress() override {}
    void ClearErrors() override { errors_ = 0; }
    void AddError(const std::string& line, tarn::Resource*) override {
        // Prints only the first line since the last ClearErrors, so that a fault repeated over
        // thousands of resources does not flood the output. The later ones are still counted.
        if (errors_++ == 0) std::fprintf(stderr, "export error: %s\n", line.c_str());
    }
    bool ErrorsShowing() const override { return errors_ != 0; }
    bool AskYesNo(const std::string&) override { return true; }
    // Stored so that Run can quote the last message when an export fails.
    void ShowMessage(const std::string& text) override { last_ = text; }
    std::optional<std::string> AskLine(const std::string&) override { return std::nullopt; }
    const std::string& LastMessage() const { return last_; }

private:
    int errors_ = 0;
    std::string last_;
};

// Serves as the media of the TILES image and as the picture its colours are read from. The colours
// are computed from the position, so no picture is decoded: x = 10, y = 300 gives red 10 and green
// 300 & 0xFF = 44.
class PlainPicture : public tarn::LoadedMedia, public tarn::TilePicture {
public:
    int PictureWidth() const override { return 150; }
    int PictureHeight() const override { return 1000; }
    bool AverageColour(int x, int y, int, int, int& red, int& green, int& blue) override {
        red = x & 0xFF;
        green = y & 0xFF;
        blue = 7;
        return true;
    }
};

// Keeps the code and table of one real build and installs them again, so
// that repeated checks cost what the export itself costs.
class CompiledOnce : public tarn::ScriptBuilder {
public:
    bool Build(tarn::ScriptsResource& scripts, const tarn::GameDatabase& database,
               const tarn::ProgressCallback& progress, const tarn::ErrorCallback& error,
               const fs::path& temporary) override {
        // A failed build leaves built_ false, so the next call tries a real one again. Each run
        // has its own builder, so the first build of a run is real and falls inside the timing;
        // longer runs spread it over more iterations.
        if (!built_) {
            tarn::NasmScriptBuilder real;
            if (!real.Build(scripts, database, progress, error, temporary)) return false;
            code_ = scripts.Compiled.Code();
            functions_ = scripts.Compiled.Functions();
            built_ = true;
            return true;
        }
        // Installs the stored result without looking at the sources or the database. This is valid
        // only because nothing changes the scripts between the exports of one run.
        scripts.Compiled.SetCode(code_);
        scripts.Compiled.SetFunctions(functions_);
        return true;
    }

private:
    bool built_ = false;
    std::vector<std::uint8_t> code_;
    std::vector<tarn::ScriptFunctionEntry> functions_;
};

template <typename T>
T& Add(tarn::GameDatabase& database, const std::string& name) {
    auto resource = std::make_unique<T>();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr does not move
    // the object, so callers can go on filling in the resource after it has joined the database.
    T& ref = *resource;
    resource->SetResourceName(name);
    database.Add(std::move(resource));
    return ref;
}

void WriteMedia(const fs::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    // Filler without any image or wav header, so these files have a size and contents but cannot
    // be decoded as media.
    std::string bytes(size, '\x5A');
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A database of count resources: 5% maps, the rest objects, NPCs, classes,
// skills and wavs in turn; scripts referenced from objects, NPCs and maps.
void Fill(tarn::GameDatabase& database, int count, const fs::path& root) {
    tarn::NewDatabase(database);
    // A relative path, resolved in the workspace that Run has made the current directory.
    database.Path = "game.db";
    auto* scripts = dynamic_cast<tarn::ScriptsResource*>(database.Find("GAME_SCRIPTS"));
    // Lines end with a carriage return alone. ONJOIN and ONLOOK are named by the maps and objects
    // below, so renaming one here means renaming it there.
    scripts->SourceText =
        "SUB ONJOIN(P AS LONG)\r"
        "END SUB\r"
        "FUNCTION ONLOOK(A AS LONG, B AS LONG) AS LONG\r"
        "ONLOOK = A + B\r"
        "END FUNCTION\r";
    auto* options = dynamic_cast<tarn::OptionsResource*>(database.Find("GAME_OPTIONS"));
    // Must match the folder created below, where the media files are written.
    options->GameId = "bench";
    options->TileImage = "TILES";
    fs::create_directories(root / "bench");
    auto& tiles = Add<tarn::ImageResource>(database, "TILES");
    tiles.FileName = "tiles.bmp";
    // The picture is attached directly because tiles.bmp holds only filler.
    tiles.SetMedia(std::make_unique<PlainPicture>());
    WriteMedia(root / "bench" / "tiles.bmp", 4096);

    // Starts at the current count, so the records already present, TILES included, are part of the
    // requested total.
    for (int i = static_cast<int>(database.Count()); i < count; ++i) {
        std::string name(1, 'R');
        name += std::to_string(i);
        if (i % 20 == 0) {
            auto& map = Add<tarn::MapResource>(database, name);
            map.JoinScript = "ONJOIN";
            // R20 is itself a map, as 20 is a multiple of 20, so the exit leads to a resource of
            // the right kind. This needs a count above 20.
            map.UpExit = "R20";
            for (int c = 0; c < 50; ++c) map.Cell(c, c).BgTile = 3;
            continue;
        }
        // One wav in twelve keeps the update list of 20,000 resources
        // within its 102,400 bytes.
        switch (i % 12) {
            case 0:
            case 1:
            case 2:
                Add<tarn::ObjectResource>(database, name).LookScript = "ONLOOK";
                break;
            case 3:
            case 4:
            case 5:
                Add<tarn::NpcResource>(database, name).Sprite = "TILES";
                break;
            case 6:
            case 7: {
                auto& hero = Add<tarn::ClassResource>(database, name);
                hero.MaleSprite = "TILES";
                hero.FemaleSprite = "TILES";
                break;
            }
            case 8:
            case 9:
            case 10:
                Add<tarn::SkillResource>(database, name);
                break;
            // Only remainder 11 arrives here. For 20,000 resources that is about 1,666 wavs, which
            // leaves some 61 bytes of the list for each. Such numbers are odd, so the map branch
            // above takes none of them.
            default: {
                auto& wav = Add<tarn::WavResource>(database, name);
                wav.FileName = name + ".wav";
                WriteMedia(root / "bench" / (name + ".wav"), 2048);
                break;
            }
        }
    }
}

struct Workspace {
    // Unlike a shared folder, this one is made anew for each run, so a run never finds the output
    // of an earlier one. It changes the directory of the whole process until it is destroyed.
    Workspace() : previous(fs::current_path()) {
        std::random_device random;
        root = fs::temp_directory_path() /
               ("tarn-export-bench-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(root);
        fs::current_path(root);
    }
    ~Workspace() {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path previous;
    fs::path root;
};

void Run(benchmark::State& state, tarn::ScriptBuilder& builder) {
    const int count = static_cast<int>(state.range(0));
    // Declared before the database, so it is destroyed after it, and the folder exists as long as
    // the database does.
    Workspace workspace;
    tarn::GameDatabase database;
    Fill(database, count, workspace.root);
    // The database is given a pointer to the builder, which belongs to the caller and outlives
    // this function's database.
    database.SetScriptBuilder(&builder);
    QuietDialogue dialogue;
    for (auto _ : state) {
        if (!tarn::Export(database, dialogue)) {
            // Stops at the first failure, so a partial export is not reported as a time.
            state.SkipWithError(("export failed: " + dialogue.LastMessage()).c_str());
            break;
        }
    }
    state.counters["resources"] = static_cast<double>(database.Count());
    // The rate flag multiplies the count by the iterations and divides by the time; the inversion
    // turns that into seconds per resource. With 1,000 resources, 10 iterations and 2 seconds it
    // is 5,000 per second, shown as 0.2 ms.
    state.counters["per_resource"] = benchmark::Counter(
        static_cast<double>(database.Count()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExportCompiled(benchmark::State& state) {
    CompiledOnce builder;
    Run(state, builder);
}

void BM_ExportBuilt(benchmark::State& state) {
    // Used directly, so every check in every iteration compiles the scripts again.
    tarn::NasmScriptBuilder builder;
    Run(state, builder);
}

// Wall time, because waiting for file writes is part of an export's cost and does not appear as
// CPU time.
BENCHMARK(BM_ExportCompiled)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportBuilt)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
