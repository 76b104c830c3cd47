/*
 * Runs short x86 assembly programs through ScriptMachine and checks their results, recorded host
 * calls, faults and error texts. MachineFor assembles the source and resolves the entry names to
 * image offsets; random bytes and boundary images go straight to ScriptMachine::Create instead.
 * Call then runs an entry, picked by name or index, and hands back a CallResult that either
 * returned a value or carries a fault with a message. Programs reach their own data through ESI
 * and the host function table through EDI. Tests that need a machine build their own, so changes
 * to image globals, fixed results or handlers don't carry over from one test to another.
 */
#include "scripting/machine/script_machine.h"

#include <gtest/gtest.h>

#include "assembled_image.h"
#include "scripting/machine/emulator_library.h"

namespace tarn {
namespace {

using testing::MachineFor;

// Formats the recorded calls in the order they were made, so one comparison checks names,
// arguments and sequence together.
std::vector<std::string> CallLines(const CallResult& result) {
    std::vector<std::string> lines;
    for (const HostCallRecord& call : result.HostCalls) lines.push_back(FormatHostCall(call));
    return lines;
}

// Host functions are called through the table in EDI, with their arguments
// pushed last-first and removed by the host; the result arrives in EAX.
// The emulator module opens once for the process; a module that cannot be
// opened, or a library that is not the module, is refused with the reason.
TEST(EmulatorLibrary, OpensTheModuleAndRefusesWhatIsNotIt) {
    ASSERT_NE(EmulatorLibrary::Load(), nullptr) << EmulatorLibrary::LoadError();
    EXPECT_EQ(EmulatorLibrary::LoadError(), "");
    struct Case {
        const char* Path;
        const char* Reason;
    };
    // The first path fails at opening; the second names a real shared library that opens but lacks
    // the function table, so the two refusals take different routes.
    const Case cases[] = {
        {"/nonexistent/libtarn_emulator.so",
         "cannot open the library /nonexistent/libtarn_emulator.so: "},
        {"libm.so.6", "the emulator module libm.so.6 has no function table"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(EmulatorLibrary::Open(c.Path, error), nullptr) << c.Path;
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        // It leaves room for whatever detail follows the colon when a library can't be opened.
        EXPECT_EQ(error.rfind(c.Reason, 0), 0u) << error;
    }
}

// Each call leaves its result in EAX for the next step: the string from Str is pushed as the first
// argument of SendAll, and Abs(-9) leaves the 9 that f_main returns. ENTER makes the script's own
// argument available at [EBP+8], and RET 4 removes it.
TEST(ScriptMachine, CallsHostFunctionsThroughTheTable) {
    auto machine = MachineFor(R"(
f_main:
  ENTER 0,0
  PUSH DWORD 15
  LEA EAX,[ESI+hello]
  PUSH EAX
  PUSH DWORD [EBP+8]
  CALL [EDI+7*4]        ; SendPlayer(P, "Hi", 15)
  PUSH DWORD 42
  CALL [EDI+2*4]        ; Str(42)
  PUSH DWORD 1
  PUSH EAX
  CALL [EDI+10*4]       ; SendAll(Str(42), 1)
  PUSH DWORD -9
  CALL [EDI+0*4]        ; Abs(-9)
  LEAVE
  RET 4
hello: DB "Hi",0
)",
                              {{"f_main", 1, true}});
    ASSERT_NE(machine, nullptr);
    const std::vector<ScriptValue> args{ScriptValue{3}};
    // The entry was declared as f_main, so this also checks that lookup ignores case.
    const CallResult result = machine->Call("F_MAIN", args);
    ASSERT_TRUE(result.Returned) << result.Error;
    EXPECT_EQ(result.Value, 9u);
    EXPECT_EQ(CallLines(result), (std::vector<std::string>{"SENDPLAYER(3, \"Hi\", 15)", "STR(42)",
                                                           "SENDALL(\"42\", 1)", "ABS(-9)"}));
    // EAX holds only an address for a string, yet the record keeps the text itself.
    EXPECT_EQ(result.HostCalls[1].Result, ScriptValue{std::string("42")});
    // From ENTER to RET the program executes 15 instructions, with each CALL into the table
    // counted once.
    EXPECT_EQ(result.Instructions, 15u);  // host calls are not counted
}

// At entry [ESP] is the return address, so the first argument is at [ESP+4] and the second at
// [ESP+8]. Each function returns one of them unchanged, and RET 8 removes both.
TEST(ScriptMachine, PassesNumbersAndStringsAndReturnsStrings) {
    auto machine = MachineFor(R"(
f_second:
  MOV EAX,[ESP+8]
  RET 8
f_first:
  MOV EAX,[ESP+4]
  RET 8
)",
                              {{"f_second", 2, true}, {"f_first", 2, true}});
    ASSERT_NE(machine, nullptr);
    const std::vector<ScriptValue> args{ScriptValue{-7}, ScriptValue{std::string("text")}};
    // An index follows the order of the entry list, so 1 is f_first and 0 is f_second. The size_t
    // braces select the index overload rather than the name one.
    const CallResult first = machine->Call(std::size_t{1}, args);
    ASSERT_TRUE(first.Returned) << first.Error;
    EXPECT_EQ(static_cast<std::int32_t>(first.Value), -7);
    const CallResult second = machine->Call(std::size_t{0}, args);
    ASSERT_TRUE(second.Returned) << second.Error;
    // The returned value is the address of the string argument, which has to be read back from
    // machine memory; the check below shows it was placed on the heap, not in the image.
    EXPECT_EQ(machine->ReadString(second.Value), "text");
    EXPECT_GE(second.Value, ScriptMachine::kHeapAddress);
}

// The counter lives in the image and starts at 40, so two calls give 41 and 42. A machine that
// restored its image before each call would give 41 twice.
TEST(ScriptMachine, GlobalsInTheImageKeepTheirValuesBetweenCalls) {
    auto machine = MachineFor(R"(
f_count:
  INC DWORD [ESI+counter]
  MOV EAX,[ESI+counter]
  RET
counter: DD 40
)",
                              {{"f_count", 0, true}, {"counter"}});
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Call("f_count").Value, 41u);
    EXPECT_EQ(machine->Call("f_count").Value, 42u);
    // The second entry is a data label, listed only so that its offset can be looked up here.
    EXPECT_EQ(machine->ReadImageDword(machine->Functions()[1].Offset), 42u);
}

// The program adds the results for players 5 and 6, keeps the sum on the stack while GetPlayerName
// runs, then pops it as the return value. GetPlayerName therefore affects the call record but not
// the sum.
TEST(ScriptMachine, FixedResultsAndHandlersDecideRecordedFunctions) {
    auto machine = MachineFor(R"(
f_main:
  PUSH DWORD 5
  CALL [EDI+84*4]       ; GetPlayerX(5)
  PUSH EAX
  PUSH DWORD 6
  CALL [EDI+84*4]       ; GetPlayerX(6)
  POP EBX
  ADD EAX,EBX
  PUSH EAX
  PUSH DWORD 7
  CALL [EDI+60*4]       ; GetPlayerName(7)
  POP EAX
  RET
)",
                              {{"f_main", 0, true}});
    ASSERT_NE(machine, nullptr);
    const CallResult plain = machine->Call("f_main");
    ASSERT_TRUE(plain.Returned) << plain.Error;
    // With nothing configured, the numeric function yields 0 and the string function yields an
    // empty string, so the sum is 0 + 0.
    EXPECT_EQ(plain.Value, 0u);
    EXPECT_EQ(plain.HostCalls[2].Result, ScriptValue{std::string()});

    EXPECT_TRUE(machine->SetHostResult("getplayerx", ScriptValue{100}));
    EXPECT_TRUE(machine->SetHostResult("GetPlayerName", ScriptValue{std::string("Bob")}));
    EXPECT_EQ(machine->Call("f_main").Value, 200u);
    // The handler takes precedence over the fixed 100 set earlier and sees the actual arguments: 5
    // * 10 + 6 * 10 = 110. GetPlayerName has no handler and keeps its fixed "Bob".
    EXPECT_TRUE(machine->SetHostHandler("GetPlayerX", [](const HostCallRecord& call) {
        return ScriptValue{std::get<std::int32_t>(call.Args[0]) * 10};
    }));
    const CallResult handled = machine->Call("f_main");
    EXPECT_EQ(handled.Value, 110u);
    EXPECT_EQ(handled.HostCalls[2].Result, ScriptValue{std::string("Bob")});

    // Refused settings report false: a string for a function that accepted a number above, a
    // number for SendPlayer, and a name that isn't in the table.
    EXPECT_FALSE(machine->SetHostResult("GetPlayerX", ScriptValue{std::string("x")}));
    EXPECT_FALSE(machine->SetHostResult("SendPlayer", ScriptValue{1}));
    EXPECT_FALSE(machine->SetHostResult("NoSuchFunction", ScriptValue{1}));
}

// One program that must stop with a given fault. The offsets in ErrorPart count from the start of
// the assembled image, where Code begins at offset 2.
struct FaultCase {
    const char* Name;
    const char* Code;  // the entry is f_main, no parameters
    MachineFault Fault;
    const char* ErrorPart;  // text the error must contain
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct, so it must stay in the same namespace as FaultCase.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.Name;
}

class ScriptMachineFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScriptMachineFault, StopsWithAClearError) {
    const FaultCase& c = GetParam();
    // The two NOPs move f_main to offset 2, so a reported offset can't pass by being zero. Code
    // that fails to fault and has no jump or RET of its own runs on into f_good and returns 7,
    // which fails the Returned check below.
    auto machine =
        MachineFor(std::string("NOP\nNOP\nf_main:\n") + c.Code + "\nf_good:\nMOV EAX,7\nRET\n",
                   {{"f_main", 0, true}, {"f_good", 0, true}});
    ASSERT_NE(machine, nullptr);
    // EndlessLoop expects this number in its error text, so change both together. It must also be
    // high enough for RecursionWithoutEnd to use up the stack first, at one 4-byte return address
    // per instruction.
    machine->SetInstructionLimit(1000000);
    const CallResult result = machine->Call("f_main");
    EXPECT_FALSE(result.Returned);
    EXPECT_EQ(result.Fault, c.Fault);
    EXPECT_NE(result.Error.find(c.ErrorPart), std::string::npos) << result.Error;
    // The machine stays usable after the fault.
    const CallResult good = machine->Call("f_good");
    EXPECT_TRUE(good.Returned) << good.Error;
    EXPECT_EQ(good.Value, 7u);
}

// Offsets follow from instruction sizes: in DivideOverflow two 5-byte MOVs and a 1-byte CDQ after
// offset 2 put IDIV at 0x000D. Its quotient, 2147483648, doesn't fit in 32 bits. JMP ESP shows the
// stack pointer at entry without arguments, 0x001FFFFC. TrapBeyondTheTable adds 148*4 = 592 =
// 0x0250 to the first trap address. WrittenIntoTheImage stores the bytes F0 A7 over NOPs at run
// time, so checking the image only at load would miss them. StackNotCleaned slips EAX under the
// return address, leaving 4 extra bytes.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScriptMachineFault,
    ::testing::Values(
        FaultCase{"EndlessLoop", "NOP\nloop: JMP loop", MachineFault::InstructionLimit,
                  "instruction limit of 1000000 reached at offset 0x0003"},
        FaultCase{"JumpOutside", "MOV EAX,0x00300000\nJMP EAX", MachineFault::InvalidMemoryAccess,
                  "jump to address 0x00300000 outside the code image from offset 0x0007"},
        FaultCase{"JumpIntoTheStack", "JMP ESP", MachineFault::InvalidMemoryAccess,
                  "jump to address 0x001FFFFC outside the code image from offset 0x0002"},
        FaultCase{"WriteUnmapped", "NOP\nMOV DWORD [0x12345678],1",
                  MachineFault::InvalidMemoryAccess,
                  "invalid memory write of 4 bytes at address 0x12345678 by the instruction at "
                  "offset 0x0003"},
        FaultCase{"ReadUnmapped", "MOV EAX,[0]", MachineFault::InvalidMemoryAccess,
                  "invalid memory read of 4 bytes at address 0x00000000 by the instruction at "
                  "offset 0x0002"},
        FaultCase{"WriteHostTable", "MOV [EDI],EAX", MachineFault::InvalidMemoryAccess,
                  "invalid memory write of 4 bytes at address 0x00001000"},
        FaultCase{"MisalignedTrap", "MOV EAX,[EDI]\nADD EAX,2\nCALL EAX", MachineFault::UnknownTrap,
                  "unknown host trap at trap offset 0x0002"},
        FaultCase{"TrapBeyondTheTable", "MOV EAX,[EDI]\nADD EAX,148*4\nCALL EAX",
                  MachineFault::UnknownTrap, "unknown host trap at trap offset 0x0250"},
        FaultCase{"EntryBeyondTheTable", "CALL [EDI+200*4]", MachineFault::InvalidMemoryAccess,
                  "jump to address 0x00000000 outside the code image from offset 0x0002"},
        FaultCase{"DivideByZero", "XOR EBX,EBX\nCDQ\nIDIV EBX", MachineFault::DivideError,
                  "division by zero or overflow at offset 0x0005"},
        FaultCase{"DivideOverflow", "MOV EAX,0x80000000\nMOV EBX,-1\nCDQ\nIDIV EBX",
                  MachineFault::DivideError, "division by zero or overflow at offset 0x000D"},
        FaultCase{"InvalidInstruction", "UD2", MachineFault::InvalidInstruction, "offset 0x0002"},
        FaultCase{"Breakpoint", "INT3", MachineFault::Interrupt, "interrupt 3"},
        FaultCase{"Halt", "HLT", MachineFault::InvalidInstruction, "halted"},
        // Instructions the emulator cannot translate stop the call before they run.
        FaultCase{"LockedCompare", "DB 0xF0,0xA7", MachineFault::InvalidInstruction,
                  "instruction at offset 0x0002 cannot be run"},
        FaultCase{"PrefixesBeforeLock", "NOP\nDB 0x66,0x2E,0xF0,0x38,0x02",
                  MachineFault::InvalidInstruction, "instruction at offset 0x0003 cannot be run"},
        FaultCase{"FarJumpThroughRegister", "NOP\nDB 0xFF,0xEA", MachineFault::InvalidInstruction,
                  "instruction at offset 0x0003 cannot be run"},
        FaultCase{"FarCallThroughRegister", "DB 0xFF,0xD8", MachineFault::InvalidInstruction,
                  "instruction at offset 0x0002 cannot be run"},
        FaultCase{
            "WrittenIntoTheImage",
            "MOV DWORD [ESI+target],0xC3A7F0\nLEA EAX,[ESI+target]\nJMP EAX\ntarget: DD 0x90909090",
            MachineFault::InvalidInstruction, "instruction at offset 0x0014 cannot be run"},
        FaultCase{"RecursionWithoutEnd", "again: CALL again", MachineFault::StackOverflow,
                  "stack overflow (recursion too deep) at offset 0x0002"},
        FaultCase{
            "StackNotCleaned", "POP EBX\nPUSH EAX\nPUSH EBX\nRET", MachineFault::StackImbalance,
            "f_main returned and left 4 bytes too many on the stack (it takes 0 argument(s))"},
        FaultCase{"BadStringArgument", "PUSH DWORD 0\nPUSH DWORD 0\nCALL [EDI+3*4]",
                  MachineFault::BadHostArgument,
                  "StrCat: string argument 1 at address 0x00000000 cannot be read (called from "
                  "offset 0x0006)"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

// The constant is stored as F0 A7 FF D8 and the written value as FF EA 00 00, the same byte pairs
// that the fault cases refuse as instructions. Here they are only an operand and data, so a plain
// byte search of the image would wrongly stop this program.
TEST(ScriptMachine, HazardBytesInsideOtherInstructionsAreHarmless) {
    auto machine = MachineFor(R"(
f_main:
  MOV EAX,0xD8FFA7F0
  MOV DWORD [ESI+data],0xEAFF
  ADD EAX,[ESI+data]
  RET
data: DD 0
)",
                              {{"f_main", 0, true}});
    ASSERT_NE(machine, nullptr);
    const CallResult result = machine->Call("f_main");
    ASSERT_TRUE(result.Returned) << result.Error;
    EXPECT_EQ(result.Value, 0xD8FFA7F0u + 0xEAFFu);
}

// The image is exactly two one-byte NOPs, at offsets 0 and 1. Falling through to offset 2 gets its
// own message, different from the one for a jump outside the image.
TEST(ScriptMachine, RunningPastTheEndOfTheImageIsCaught) {
    auto machine = MachineFor("f_main:\nNOP\nNOP", {{"f_main", 0, false}});
    ASSERT_NE(machine, nullptr);
    const CallResult result = machine->Call("f_main");
    EXPECT_EQ(result.Fault, MachineFault::InvalidMemoryAccess);
    EXPECT_EQ(result.Error,
              "execution ran past the end of the code image (2 bytes) to offset 0x0002, coming "
              "from offset 0x0001");
}

// A wrong argument count, an unknown name and an index past the list come back as faults in the
// result, and the same machine still runs a correct call afterwards.
TEST(ScriptMachine, RefusesBadCalls) {
    auto machine = MachineFor("f_main:\nRET 4", {{"f_main", 1, false}});
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Call("f_main").Fault, MachineFault::WrongArgumentCount);
    EXPECT_EQ(machine->Call("nothing").Fault, MachineFault::UnknownFunction);
    EXPECT_EQ(machine->Call(std::size_t{1}).Fault, MachineFault::UnknownFunction);
    const std::vector<ScriptValue> one{ScriptValue{1}};
    const CallResult ok = machine->Call("F_MAIN", one);
    EXPECT_TRUE(ok.Returned) << ok.Error;
    // The entry was declared as returning nothing, and the result passes that on to the caller.
    EXPECT_FALSE(ok.ReturnsValue);

    // The fields are name, offset, argument count and whether a value is returned. Offset 100 lies
    // outside the one-byte image, but Create accepts it and the fault appears only when the entry
    // is called.
    const std::vector<ScriptEntryPoint> outside{{"F", 100, 0, false}};
    auto bad = ScriptMachine::Create(std::vector<std::uint8_t>{0xC3}, outside);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->Call("F").Fault, MachineFault::InvalidMemoryAccess);
}

TEST(ScriptMachine, RefusesAnImageTooLargeToMap) {
    std::string error;
    // One byte over the limit of 67108864 (64 MiB), the smallest size that must be refused.
    const std::vector<std::uint8_t> huge(ScriptMachine::kMaxImageSize + 1, 0x90);
    EXPECT_EQ(ScriptMachine::Create(huge, {}, &error), nullptr);
    EXPECT_EQ(error, "the code image is too large (67108865 bytes)");
}

// An empty image is valid to create, unlike an oversized one; with no entries, even index 0 is
// unknown.
TEST(ScriptMachine, AnEmptyImageHasNothingToCall) {
    std::string error;
    auto machine = ScriptMachine::Create({}, {}, &error);
    ASSERT_NE(machine, nullptr) << error;
    EXPECT_EQ(machine->Call(std::size_t{0}).Fault, MachineFault::UnknownFunction);
}

TEST(ScriptMachine, ReadsStringsOnlyFromMappedMemory) {
    auto machine = MachineFor("f_main:\nRET\ntext: DB \"abc\",0", {{"f_main", 0, false}});
    ASSERT_NE(machine, nullptr);
    // RET takes one byte, so the text starts at image offset 1.
    EXPECT_EQ(machine->ReadString(ScriptMachine::kImageAddress + 1), "abc");
    EXPECT_EQ(machine->ReadString(0), std::nullopt);
    // The highest 32-bit address checks that a read there ends in nullopt rather than wrapping
    // round to low memory.
    EXPECT_EQ(machine->ReadString(0xFFFFFFFF), std::nullopt);
    // The rest of the image's page holds no terminator before unmapped memory.
    EXPECT_EQ(machine->ReadString(ScriptMachine::kImageAddress + 0x1000 - 300), std::nullopt);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// Arbitrary bytes as code: whatever they do, the call ends with a result or a
// fault, and the machine can be called again.
TEST(ScriptMachine, RandomCodeNeverTakesTheHostDown) {
    // A fixed seed makes every run produce the same programs, so a failing round can be repeated.
    // Adding or removing a call to next() changes all the bytes drawn after it.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of a generator that wraps at a power of two repeat after short periods, so
        // the byte is taken from bits 16 to 23.
        return static_cast<std::uint8_t>(seed >> 16);
    };
    int returned = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> code(96);
        for (auto& byte : code) byte = next();
        // Some rounds call into the host table with a random stack.
        if (round % 3 == 0) {
            const std::uint8_t call[] = {0xFF, 0x57, static_cast<std::uint8_t>(4 * (next() % 60))};
            std::copy(std::begin(call), std::end(call), code.begin());
        }
        const std::vector<ScriptEntryPoint> entries{{"F", 0, 2, true}};
        auto machine = ScriptMachine::Create(code, entries);
        ASSERT_NE(machine, nullptr);
        // Random code may loop forever; the limit bounds each call and is checked again on the
        // instruction count below.
        machine->SetInstructionLimit(20000);
        const std::vector<ScriptValue> args{ScriptValue{static_cast<std::int32_t>(next())},
                                            ScriptValue{std::string("x")}};
        // The second call runs on whatever the first left behind, including an image the code may
        // have overwritten.
        for (int again = 0; again < 2; ++again) {
            const CallResult result = machine->Call("F", args);
            if (result.Returned) {
                ++returned;
            } else {
                // A call that didn't return must say why, with both a fault kind and a message.
                EXPECT_NE(result.Fault, MachineFault::None);
                EXPECT_FALSE(result.Error.empty());
            }
            EXPECT_LE(result.Instructions, 20000u);
        }
    }
    // How many calls return depends on the random bytes, so the count is only recorded in the test
    // report, not checked.
    RecordProperty("returned", returned);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// The handler calls the same function that led to it, which would recurse without end if nested
// calls were allowed. The inner call is refused with an error, while the outer one carries on and
// returns the handler's 5.
TEST(ScriptMachine, AHostHandlerCannotReenterTheMachine) {
    auto machine =
        testing::MachineFor("f_main:\nPUSH DWORD 1\nCALL [EDI+84*4]\nRET", {{"f_main", 0, true}});
    ASSERT_NE(machine, nullptr);
    std::string inner;
    // The lambda captures machine and inner by reference; both outlive the call that runs it.
    machine->SetHostHandler("GetPlayerX", [&](const HostCallRecord&) {
        inner = machine->Call("f_main").Error;
        return ScriptValue{5};
    });
    const CallResult result = machine->Call("f_main");
    ASSERT_TRUE(result.Returned) << result.Error;
    EXPECT_EQ(result.Value, 5u);
    EXPECT_EQ(inner, "the machine is already running a call");
}

}  // namespace
}  // namespace tarn
