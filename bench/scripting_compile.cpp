// Script compiler speed: a generated script of 20,000 lines, and a small
// script after preludes of 1,000 and 50,000 resource constants (the time
// must grow with the prelude's size, not faster).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scripting/build/compile_script.h"
#include "scripting/build/prelude_writer.h"
#include "scripting/build/private_directory.h"
#include "scripting/compiler/script_compiler.h"

namespace {

// Each resource's id is its number cut to 16 bits, so ids would repeat above 65,536 resources; the
// largest prelude asked for here has 50,000.
std::string Prelude(int resources) {
    std::vector<tarn::PreludeResource> list;
    list.reserve(static_cast<std::size_t>(resources));
    for (int i = 0; i < resources; ++i)
        list.push_back({"RESOURCE_" + std::to_string(i), static_cast<std::uint16_t>(i)});
    std::ostringstream out;
    tarn::WritePrelude(out, list);
    return out.str();
}

// 20 lines per procedure: declarations, a loop, a condition, a SELECT,
// calls of host and script functions, string literals.
std::string GeneratedScript(int lines) {
    std::string text;
    int written = 0;
    // Only whole procedures are written, so the count is rounded down to a multiple of 20: 20000
    // gives CALC0 to CALC999, 40 gives two, and 19 gives an empty text.
    for (int f = 0; written + 20 <= lines; ++f) {
        const std::string n = std::to_string(f);
        text += "FUNCTION CALC" + n + "(A AS LONG, B AS LONG) AS LONG\n";
        text += "DIM I AS LONG, T AS LONG\n";
        text += "T = A * 3 + B / 2 - (A % 7)\n";
        text += "FOR I = 1 TO B\n";
        text += "IF T > 100 & I <> 3 THEN T = T - I ELSE T = T + Abs(I)\n";
        text += "NEXT\n";
        text += "SELECT CASE T\n";
        text += "CASE 1\n";
        text += "T = 2\n";
        // WHITE and YELLOW, like the host functions called here, are not declared in this text, so
        // it compiles only after a prelude.
        text += "CASE WHITE + 1\n";
        text += "T = GetMapSectorCount(A)\n";
        text += "CASE ELSE\n";
        text += "T = 0\n";
        text += "END SELECT\n";
        text += "WHILE T < 10\n";
        text += "T = T + 1\n";
        text += "WEND\n";
        text += "SendPlayer(A, \"Message " + n + "\", YELLOW)\n";
        // Assigning to the function's own name sets its return value, so the number must match the
        // one in its FUNCTION line.
        text += "CALC" + n + " = T\n";
        text += "END FUNCTION\n";
        // Must equal the number of lines appended above, or the reported line rates no longer fit
        // the source.
        written += 20;
    }
    return text;
}

// Two resources bring the prelude to 200 lines: 198 fixed ones and one for each resource.
const std::string& StandardPrelude() {
    static const std::string prelude = Prelude(2);
    return prelude;
}

// The caller passes the line count, which is used only for the rate and is not checked against
// source.
void Translate(benchmark::State& state, const std::string& source, int lines) {
    for (auto _ : state) {
        // A new compiler each round, so no declarations of the previous round are still known when
        // the same names come up again.
        tarn::ScriptCompiler compiler({});
        std::string assembly;
        std::string log;
        const tarn::TranslationResult result = compiler.TranslateText(source, assembly, log);
        if (!result.Succeeded) {
            state.SkipWithError(log.c_str());
            return;
        }
        benchmark::DoNotOptimize(assembly.data());
    }
    // Lines over all rounds, which kIsRate divides by the elapsed time: 10 rounds of 20,200 lines
    // in one second show as 202,000.
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_Compile20000Lines(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the text is built once.
    static const std::string source = StandardPrelude() + GeneratedScript(20000);
    Translate(state, source, 20000 + 200);
}
BENCHMARK(BM_Compile20000Lines)->Unit(benchmark::kMillisecond);

// The same through files, with the per-function code files on disk, as the build runs it.
void BM_Compile20000LinesWithFiles(benchmark::State& state) {
    static const std::string source = StandardPrelude() + GeneratedScript(20000);
    tarn::PrivateDirectory dir;
    const tarn::ScriptPaths paths = tarn::ScriptPaths::In(dir.Path());
    {
        // The inner block closes the stream, so the whole source is on disk before the first round
        // reads it.
        std::ofstream out(paths.Source, std::ios::binary);
        out << source;
    }
    for (auto _ : state) {
        // The compiler gets the same directory that the paths were made from, and each round uses
        // the same files again.
        tarn::ScriptCompiler compiler({}, dir.Path());
        if (!compiler.TranslateSource(paths.Source, paths.Assembler, paths.Log).Succeeded) {
            state.SkipWithError("compile failed");
            return;
        }
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        20200.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compile20000LinesWithFiles)->Unit(benchmark::kMillisecond);

void BM_SmallScriptAfterPrelude(benchmark::State& state) {
    const int resources = static_cast<int>(state.range(0));
    // The added SUB names the first and the last constant, so both ends of the prelude are looked
    // up: for 1,000 resources, RESOURCE_0 and RESOURCE_999.
    const std::string source = Prelude(resources) + GeneratedScript(40) +
                               "SUB USE()\nDIM X AS LONG\nX = RESOURCE_0 + RESOURCE_" +
                               std::to_string(resources - 1) + "\nEND SUB\n";
    // 198 fixed prelude lines, one per resource, 40 generated lines and the 4 of SUB USE: 1,242
    // for 1,000 resources.
    Translate(state, source, resources + 198 + 44);
    state.counters["prelude_resources"] = static_cast<double>(resources);
}
BENCHMARK(BM_SmallScriptAfterPrelude)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The whole build stage with NASM, for scale.
void BM_CompileAndAssemble20000Lines(benchmark::State& state) {
    static const std::string source = StandardPrelude() + GeneratedScript(20000);
    tarn::PrivateDirectory dir;
    const tarn::ScriptPaths paths = tarn::ScriptPaths::In(dir.Path());
    {
        std::ofstream out(paths.Source, std::ios::binary);
        out << source;
    }
    const tarn::NasmAssembler assembler;
    for (auto _ : state) {
        const tarn::CompileScriptResult result = tarn::CompileScript(paths, {}, assembler);
        // Tests the last stage, since a script that translates but does not assemble must not
        // count as a measured build.
        if (!result.Assembled) {
            state.SkipWithError("build failed");
            return;
        }
    }
}
// A fixed count of three rounds keeps the library from repeating this long stage to find its own.
BENCHMARK(BM_CompileAndAssemble20000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
