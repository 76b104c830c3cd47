// Runs loop-heavy script code, compiled by the script build, in the machine
// and reports emulated instructions per second (counter "instructions/s").
#include <benchmark/benchmark.h>

#include <string>

#include "database/game_database.h"
#include "database/records/scripts_resource.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/build/private_directory.h"
#include "scripting/machine/compiled_script_machine.h"

namespace {

// Nested loops, comparisons, an IF with ELSE, a global, a script call and a
// host call per outer pass. Lines end with carriage returns, as the text area stores them.
constexpr const char* kLoops =
    "DIM TOTAL AS LONG\r"
    "FUNCTION TWICE(X AS LONG) AS LONG\r"
    "TWICE = X * 2\r"
    "END FUNCTION\r"
    "FUNCTION LOOPS(N AS LONG) AS LONG\r"
    "DIM I AS LONG, J AS LONG, S AS LONG\r"
    "FOR I = 1 TO N\r"
    "FOR J = 1 TO 100\r"
    "IF J > 50 THEN S = S + J ELSE S = S - 1\r"
    "NEXT\r"
    "S = S + GetB1(I) + TWICE(I % 7)\r"
    "TOTAL = TOTAL + 1\r"
    "NEXT\r"
    "LOOPS = S\r"
    "END FUNCTION\r";

std::unique_ptr<tarn::ScriptMachine> BuildMachine(std::string& error) {
    tarn::GameDatabase database;
    tarn::NewDatabase(database);
    tarn::PrivateDirectory directory;
    tarn::ScriptsResource scripts;
    scripts.SourceText = kLoops;
    tarn::NasmScriptBuilder builder;
    if (!directory.Valid() ||
        !builder.Build(
            scripts, database, [](const std::string&) {},
            [&](const std::string& line) { error += line + " "; }, directory.Path())) {
        return nullptr;
    }
    return tarn::CreateMachine(scripts.Compiled, &error);
}

void BM_LoopHeavyScript(benchmark::State& state) {
    std::string error;
    auto machine = BuildMachine(error);
    if (!machine) {
        state.SkipWithError(("cannot build the script: " + error).c_str());
        return;
    }
    machine->SetInstructionLimit(0);
    const std::vector<tarn::ScriptValue> args{
        tarn::ScriptValue{static_cast<std::int32_t>(state.range(0))}};
    std::uint64_t instructions = 0;
    for (auto _ : state) {
        const tarn::CallResult result = machine->Call("LOOPS", args);
        if (!result.Returned) {
            state.SkipWithError(result.Error.c_str());
            return;
        }
        instructions += result.Instructions;
        benchmark::DoNotOptimize(result.Value);
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["instructions/call"] =
        static_cast<double>(instructions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoopHeavyScript)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The fixed cost of one call: set-up, entry and return of a tiny function.
void BM_CallOverhead(benchmark::State& state) {
    std::string error;
    auto machine = BuildMachine(error);
    if (!machine) {
        state.SkipWithError(("cannot build the script: " + error).c_str());
        return;
    }
    const std::vector<tarn::ScriptValue> args{tarn::ScriptValue{21}};
    for (auto _ : state) {
        const tarn::CallResult result = machine->Call("TWICE", args);
        benchmark::DoNotOptimize(result.Value);
    }
}
BENCHMARK(BM_CallOverhead)->Unit(benchmark::kMicrosecond);

}  // namespace
