// Runs loop-heavy script code in the machine and reports emulated
// instructions per second (counter "instructions/s").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "scripting/machine/script_machine.h"

namespace {

// Code in the shape the script compiler generates for
//   FUNCTION LOOPS(N AS LONG) AS LONG
//     DIM I AS LONG, J AS LONG, S AS LONG
//     FOR I = 1 TO N
//       FOR J = 1 TO 100
//         IF J > 50 THEN S = S + J ELSE S = S - 1
//       NEXT
//       S = S + GetB1(I)
//     NEXT
//     LOOPS = S
//   END FUNCTION
constexpr const char* kLoopCode = R"(BITS 32
RETURN@LOOPS equ 4
lv_N@LOOPS equ -8
lv_I@LOOPS equ 8
lv_J@LOOPS equ 12
lv_S@LOOPS equ 16
f_LOOPS:
ENTER 16,0
XOR EAX,EAX
MOV [EBP-lv_I@LOOPS],EAX
MOV [EBP-lv_J@LOOPS],EAX
MOV [EBP-lv_S@LOOPS],EAX
MOV DWORD [EBP-lv_I@LOOPS],1
for1:
MOV DWORD [EBP-lv_J@LOOPS],1
for2:
MOV EAX,DWORD [EBP-lv_J@LOOPS]
CMP EAX,50
JG misc1
XOR EAX,EAX
JMP misc2
misc1:
MOV EAX,-1
misc2:
TEST EAX,EAX
JNZ if1
LEA EAX,[ESI+else1]
JMP EAX
if1:
MOV EAX,DWORD [EBP-lv_S@LOOPS]
ADD EAX,DWORD [EBP-lv_J@LOOPS]
MOV DWORD [EBP-lv_S@LOOPS],EAX
LEA EAX,[ESI+endif1]
JMP EAX
else1:
MOV EAX,DWORD [EBP-lv_S@LOOPS]
SUB EAX,1
MOV DWORD [EBP-lv_S@LOOPS],EAX
endif1:
INC DWORD [EBP-lv_J@LOOPS]
CMP DWORD [EBP-lv_J@LOOPS],100
JG exitfor2
LEA EAX,[ESI+for2]
JMP EAX
exitfor2:
PUSH DWORD [EBP-lv_I@LOOPS]
CALL [EDI+xf_GETB1]
ADD EAX,DWORD [EBP-lv_S@LOOPS]
MOV DWORD [EBP-lv_S@LOOPS],EAX
MOV EBX,DWORD [EBP-lv_N@LOOPS]
INC DWORD [EBP-lv_I@LOOPS]
CMP DWORD [EBP-lv_I@LOOPS],EBX
JG exitfor1
LEA EAX,[ESI+for1]
JMP EAX
exitfor1:
MOV EAX,DWORD [EBP-lv_S@LOOPS]
MOV DWORD [EBP-RETURN@LOOPS],EAX
MOV EAX,[EBP-RETURN@LOOPS]
LEAVE
RET 4
xf_GETB1 equ 488
)";

std::vector<std::uint8_t> AssembleLoop() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tarn-bench-machine-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "loop.asm") << kLoopCode;
    const std::string command = std::string(TARN_NASM) + " -f bin -o '" + (dir / "loop.bin").string() +
                                "' '" + (dir / "loop.asm").string() + "'";
    std::vector<std::uint8_t> code;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(dir / "loop.bin", std::ios::binary);
        code.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove_all(dir);
    return code;
}

void BM_LoopHeavyScript(benchmark::State& state) {
    const std::vector<std::uint8_t> code = AssembleLoop();
    std::string error;
    auto machine = tarn::ScriptMachine::Create(code, {{"LOOPS", 0, 1, true}}, &error);
    if (code.empty() || !machine) {
        state.SkipWithError(("cannot set up the machine: " + error).c_str());
        return;
    }
    machine->SetInstructionLimit(0);
    const std::vector<tarn::ScriptValue> args{tarn::ScriptValue{static_cast<std::int32_t>(state.range(0))}};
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

}  // namespace
