#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/script_function_entry.h"
#include "scripting/host_api/host_api.h"
#include "scripting/machine/host_call_record.h"
#include "scripting/machine/script_heap.h"
#include "scripting/machine/script_value.h"

struct uc_struct;

namespace tarn {

// An entry point of the code image: a script SUB or FUNCTION, the entry of
// the compiled function table (ReturnsValue other than 0: a FUNCTION).
using ScriptEntryPoint = ScriptFunctionEntry;

// Why a call did not return normally.
enum class MachineFault {
    None,
    UnknownFunction,  // no such name or table position
    WrongArgumentCount,
    InstructionLimit,     // the runaway-loop guard
    InvalidMemoryAccess,  // read, write or jump to memory the code may not use
    StackOverflow,
    UnknownTrap,  // a call into the host area that is no host function
    InvalidInstruction,
    DivideError,      // IDIV by zero or quotient overflow
    Interrupt,        // an INT instruction or another processor exception
    BadHostArgument,  // a string argument that cannot be read
    HeapExhausted,
    StackImbalance,  // the function removed the wrong number of arguments
    HostHandlerFailed,
    EmulatorError,
};

struct CallResult {
    bool Returned = false;                  // the function came back to its caller
    bool ReturnsValue = false;              // a FUNCTION (the value is in Value)
    std::uint32_t Value = 0;                // EAX on return
    std::vector<HostCallRecord> HostCalls;  // in call order, also when a fault ended the call
    MachineFault Fault = MachineFault::None;
    std::string Error;               // one line naming the offset, when Fault is not None
    std::uint64_t Instructions = 0;  // emulated instructions, host calls not counted
};

// Decides the result of a host function for one call (arguments in the record).
using HostHandler = std::function<ScriptValue(const HostCallRecord& call)>;

// Executes a flat code image with the run-time conventions of the compiled
// scripts: ESI holds the image address, EDI the host function table whose entry
// k belongs to the host function with lookup number k; arguments are pushed
// last-first and removed by the callee; the result comes back in EAX.
// The image is mapped read-write-execute, so its global variables keep their
// values from one call to the next. Host functions are traps handled in C++.
class ScriptMachine {
public:
    static constexpr std::uint64_t kDefaultInstructionLimit = 10'000'000;

    // Memory layout of the emulated 32-bit address space.
    static constexpr std::uint32_t kHostTableAddress = 0x00001000;
    static constexpr std::uint32_t kTrapAddress = 0x00002000;  // host function k at +4k
    static constexpr std::uint32_t kTrapAreaSize = 0x1000;
    static constexpr std::uint32_t kStackBottom = 0x00100000;
    static constexpr std::uint32_t kStackTop = 0x00200000;
    static constexpr std::uint32_t kImageAddress = 0x00400000;
    static constexpr std::uint32_t kMaxImageSize = 0x04000000;
    static constexpr std::uint32_t kHeapAddress = 0x10000000;
    static constexpr std::uint32_t kHeapSize = 0x01000000;

    // Returns none, with the reason in *error, when the image is too large or
    // the emulator cannot start.
    static std::unique_ptr<ScriptMachine> Create(std::span<const std::uint8_t> image,
                                                 std::vector<ScriptEntryPoint> functions,
                                                 std::string* error = nullptr);
    ~ScriptMachine();
    ScriptMachine(const ScriptMachine&) = delete;
    ScriptMachine& operator=(const ScriptMachine&) = delete;

    // Calls a script function by name (letter case ignored) or table position.
    CallResult Call(std::string_view name, std::span<const ScriptValue> args = {});
    CallResult Call(std::size_t position, std::span<const ScriptValue> args = {});

    // Instructions one call may execute before it is stopped (0: no limit).
    void SetInstructionLimit(std::uint64_t limit) { limit_ = limit; }
    std::uint64_t InstructionLimit() const { return limit_; }

    // Fixes the result of a host function for every call. False when there is
    // no such function, it is a SUB, or the value has the wrong type.
    bool SetHostResult(std::string_view name, ScriptValue value);
    // Lets C++ decide each result; a handler replaces a fixed result.
    bool SetHostHandler(std::string_view name, HostHandler handler);

    // The zero-terminated string at an emulated address, or none when it is
    // not readable (or longer than kMaxStringLength).
    std::optional<std::string> ReadString(std::uint32_t address) const;
    static constexpr std::uint32_t kMaxStringLength = 1u << 20;

    // Raw access to a global variable or any other byte of the image.
    std::optional<std::uint32_t> ReadImageDword(std::uint32_t offset) const;

    const std::vector<ScriptEntryPoint>& Functions() const { return functions_; }
    std::uint32_t ImageSize() const { return imageSize_; }
    const ScriptHeap& Heap() const { return heap_; }

private:
    ScriptMachine(std::uint32_t imageSize, std::vector<ScriptEntryPoint> functions);
    bool Start(std::span<const std::uint8_t> image, std::string* error);
    CallResult Run(const ScriptEntryPoint& function, std::span<const ScriptValue> args);

    // The emulator's callbacks (script_machine.cpp), with this machine as user data.
    struct Hooks;
    friend struct Hooks;

    void HandleOutsideImage(std::uint32_t address);
    void RescanImage(std::uint32_t address, std::uint32_t size, std::uint64_t value);
    bool ApplyExits();
    void CallHost(const HostFunction& function);
    bool HostCallBody(const HostFunction& function);
    std::optional<std::uint32_t> StoreString(const std::string& text);
    void Stop(MachineFault fault, std::string message);
    std::string Where(std::uint32_t address) const;

    struct HostOverride {
        std::optional<ScriptValue> Fixed;
        HostHandler Handler;
    };

    std::unique_ptr<uc_struct, void (*)(uc_struct*)> uc_;
    std::uint32_t imageSize_;
    std::uint32_t mappedImageSize_ = 0;
    std::vector<ScriptEntryPoint> functions_;
    std::span<const HostFunction> hosts_;
    std::vector<HostOverride> overrides_;  // by lookup number
    ScriptHeap heap_;
    std::uint64_t limit_ = kDefaultInstructionLimit;
    // Image offsets where the emulation must stop before translating (see
    // translation_hazards.h); kept current as the code writes to its image.
    std::set<std::uint32_t> hazards_;

    // State of the call in progress.
    CallResult* current_ = nullptr;
    std::uint32_t lastPc_ = 0;
    std::uint64_t executed_ = 0;
};

}  // namespace tarn
