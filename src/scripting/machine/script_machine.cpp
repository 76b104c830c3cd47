/*
 * Runs compiled x86 script code in an emulator and turns the outcome into a CallResult. Create and
 * Start map the memory regions, load the image and install the hooks; Call picks an entry point,
 * and Run builds its stack frame, starts the emulation and judges where it stopped. Host calls go
 * through a table into a trap area, where the instruction hook passes them to CallHost. During a
 * call current_ points at its result, and Stop records the first fault there. Image contents, heap
 * and host overrides last from one call to the next.
 */
#include "scripting/machine/script_machine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "scripting/machine/emulator_library.h"
#include "scripting/machine/host_library.h"
#include "scripting/machine/translation_hazards.h"

namespace tarn {

namespace {

constexpr std::uint32_t kPageSize = 0x1000;
// Return address of the outermost frame: reaching it ends the call.
constexpr std::uint32_t kExitAddress =
    ScriptMachine::kTrapAddress + ScriptMachine::kTrapAreaSize - 4;
// Writes this far below the stack count as a stack overflow.
constexpr std::uint32_t kStackGuard = 0x10000;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// digits is a minimum width: 0x12345 printed with 4 digits keeps all five.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The emulator, once Start has opened it: no engine exists before that.
const EmulatorLibrary& Emulator() {
    return *EmulatorLibrary::Load();
}

void CloseEngine(uc_struct* uc) {
    if (uc != nullptr) Emulator().uc_close(uc);
}

std::uint32_t ReadRegister(uc_engine* uc, int reg) {
    std::uint32_t value = 0;
    Emulator().uc_reg_read(uc, reg, &value);
    return value;
}

void WriteRegister(uc_engine* uc, int reg, std::uint32_t value) {
    Emulator().uc_reg_write(uc, reg, &value);
}

}  // namespace

struct ScriptMachine::Hooks {
    static void OnInstruction(uc_engine* uc, std::uint64_t address, std::uint32_t, void* self) {
        auto* m = static_cast<ScriptMachine*>(self);
        const auto a = static_cast<std::uint32_t>(address);
        // Unsigned subtraction makes one comparison test both ends: an address below the image
        // wraps to a huge value and fails it.
        if (a - kImageAddress < m->imageSize_) {
            // The hook runs before the instruction does. With a limit of 1000 the 1001st
            // instruction is stopped before it executes and the count is set back to 1000; a limit
            // of 0 means no limit.
            if (++m->executed_ > m->limit_ && m->limit_ != 0) {
                m->executed_ = m->limit_;
                m->Stop(MachineFault::InstructionLimit, "instruction limit of " +
                                                            std::to_string(m->limit_) +
                                                            " reached at " + m->Where(a));
                return;
            }
            // Remembered so that a host call or a wild jump, noticed only at its target, can be
            // reported with the place it came from.
            m->lastPc_ = a;
            return;
        }
        (void)uc;
        m->HandleOutsideImage(a);
    }

    static bool OnInvalidMemory(uc_engine* uc, uc_mem_type type, std::uint64_t address, int size,
                                std::int64_t, void* self) {
        auto* m = static_cast<ScriptMachine*>(self);
        const auto a = static_cast<std::uint32_t>(address);
        // For a failed fetch the address is the jump's target, so the message takes the jump's own
        // position from lastPc_.
        if (type == UC_MEM_FETCH_UNMAPPED || type == UC_MEM_FETCH_PROT) {
            m->Stop(MachineFault::InvalidMemoryAccess, "jump to address " + Hex(a, 8) +
                                                           " outside the code image from " +
                                                           m->Where(m->lastPc_));
            return false;
        }
        const std::uint32_t pc = ReadRegister(uc, UC_X86_REG_EIP);
        const bool write = type == UC_MEM_WRITE_UNMAPPED || type == UC_MEM_WRITE_PROT;
        // Only writes in the 64 KiB just below the stack count as overflow, as pushes and calls
        // make them; a read there, or a write further down, is reported as a plain invalid access.
        if (write && a < kStackBottom && a >= kStackBottom - kStackGuard) {
            m->Stop(MachineFault::StackOverflow,
                    "stack overflow (recursion too deep) at " + m->Where(pc));
            return false;
        }
        m->Stop(MachineFault::InvalidMemoryAccess,
                std::string("invalid memory ") + (write ? "write" : "read") + " of " +
                    std::to_string(size) + " bytes at address " + Hex(a, 8) +
                    " by the instruction at " + m->Where(pc));
        // Returning false tells the emulator that the access was not repaired, so it is not tried
        // again.
        return false;
    }

    static void OnInterrupt(uc_engine* uc, std::uint32_t number, void* self) {
        auto* m = static_cast<ScriptMachine*>(self);
        const std::uint32_t pc = ReadRegister(uc, UC_X86_REG_EIP);
        // Interrupt 0 is the x86 divide error, raised for a zero divisor and also when the
        // quotient does not fit, as with -2147483648 / -1.
        if (number == 0) {
            m->Stop(MachineFault::DivideError, "division by zero or overflow at " + m->Where(pc));
        } else {
            m->Stop(MachineFault::Interrupt,
                    "interrupt " + std::to_string(number) + " at " + m->Where(pc));
        }
    }

    static void OnImageWrite(uc_engine*, uc_mem_type, std::uint64_t address, int size,
                             std::int64_t value, void* self) {
        // The hook fires before the bytes reach memory, so the new value has to be handed on with
        // the address.
        static_cast<ScriptMachine*>(self)->RescanImage(static_cast<std::uint32_t>(address),
                                                       static_cast<std::uint32_t>(size),
                                                       static_cast<std::uint64_t>(value));
    }

    static bool OnInvalidInstruction(uc_engine* uc, void* self) {
        auto* m = static_cast<ScriptMachine*>(self);
        m->Stop(MachineFault::InvalidInstruction,
                "invalid instruction at " + m->Where(ReadRegister(uc, UC_X86_REG_EIP)));
        return false;
    }
};

// overrides_ runs parallel to hosts_, one slot per host function, and takes its size from it;
// members are initialised in declaration order, so hosts_ must be declared first.
ScriptMachine::ScriptMachine(std::uint32_t imageSize, std::vector<ScriptEntryPoint> functions)
    : uc_(nullptr, &CloseEngine),
      imageSize_(imageSize),
      functions_(std::move(functions)),
      hosts_(HostFunctions()),
      overrides_(hosts_.size()),
      heap_(kHeapAddress, kHeapSize) {}

ScriptMachine::~ScriptMachine() = default;

std::unique_ptr<ScriptMachine> ScriptMachine::Create(std::span<const std::uint8_t> image,
                                                     std::vector<ScriptEntryPoint> functions,
                                                     std::string* error) {
    // Tested while the size is still a size_t, before the cast to 32 bits below could cut it.
    if (image.size() > kMaxImageSize) {
        if (error)
            *error = "the code image is too large (" + std::to_string(image.size()) + " bytes)";
        return nullptr;
    }
    std::unique_ptr<ScriptMachine> machine(
        new ScriptMachine(static_cast<std::uint32_t>(image.size()), std::move(functions)));
    if (!machine->Start(image, error)) return nullptr;
    return machine;
}

// Brings the engine up in a fixed order: open, map, fill, hook, then set the exits. A failure at
// any step returns false, and Create then destroys the half-built machine.
bool ScriptMachine::Start(std::span<const std::uint8_t> image, std::string* error) {
    auto fail = [&](const char* what, uc_err err) {
        if (error) *error = std::string(what) + ": " + Emulator().uc_strerror(err);
        return false;
    };
    // Has to come before the first use of Emulator(), which dereferences the same pointer without
    // a check.
    if (EmulatorLibrary::Load() == nullptr) {
        if (error) *error = "cannot start the x86 emulator: " + EmulatorLibrary::LoadError();
        return false;
    }
    uc_engine* raw = nullptr;
    if (uc_err err = Emulator().uc_open(UC_ARCH_X86, UC_MODE_32, &raw); err != UC_ERR_OK) {
        return fail("cannot start the x86 emulator", err);
    }
    // Ownership passes to uc_ at once, so the failure returns below need no closing code of their
    // own.
    uc_.reset(raw);

    // Mappings need whole pages: an image of 0x1234 bytes gets 0x2000, and an empty one still gets
    // a page of 0x1000.
    mappedImageSize_ = std::max(kPageSize, (imageSize_ + kPageSize - 1) & ~(kPageSize - 1));
    struct Region {
        std::uint32_t Address, Size;
        std::uint32_t Protection;
    };
    // The image is both writable and executable, so a script can change its own code; OnImageWrite
    // watches those writes.
    const Region regions[] = {
        {kHostTableAddress, kPageSize, UC_PROT_READ},
        {kTrapAddress, kTrapAreaSize, UC_PROT_READ | UC_PROT_EXEC},
        {kStackBottom, kStackTop - kStackBottom, UC_PROT_READ | UC_PROT_WRITE},
        {kImageAddress, mappedImageSize_, UC_PROT_ALL},
        {kHeapAddress, kHeapSize, UC_PROT_READ | UC_PROT_WRITE},
    };
    for (const Region& r : regions) {
        if (uc_err err = Emulator().uc_mem_map(raw, r.Address, r.Size, r.Protection);
            err != UC_ERR_OK) {
            return fail("cannot map emulated memory", err);
        }
    }

    // The host table points at the traps; the trap area and the rest of the
    // image's last page hold HLT so that nothing there runs by accident.
    std::vector<std::uint32_t> table(hosts_.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        // Traps lie 4 bytes apart, so entry 3 points at kTrapAddress + 12, and HandleOutsideImage
        // divides by 4 to get the entry back.
        table[k] = kTrapAddress + 4 * static_cast<std::uint32_t>(k);
    }
    // One buffer serves both fills, so it is as long as the larger of the two areas.
    const std::vector<std::uint8_t> halts(std::max(kTrapAreaSize, mappedImageSize_), 0xF4);
    // The halts must go in before the image, since they cover all of its pages and would otherwise
    // overwrite the code.
    if (Emulator().uc_mem_write(raw, kHostTableAddress, table.data(), table.size() * 4) !=
            UC_ERR_OK ||
        Emulator().uc_mem_write(raw, kTrapAddress, halts.data(), kTrapAreaSize) != UC_ERR_OK ||
        Emulator().uc_mem_write(raw, kImageAddress, halts.data(), mappedImageSize_) != UC_ERR_OK ||
        (!image.empty() &&
         Emulator().uc_mem_write(raw, kImageAddress, image.data(), image.size()) != UC_ERR_OK)) {
        if (error) *error = "cannot load the code image";
        return false;
    }

    uc_hook hook = 0;
    // A begin of 1 with an end of 0 makes a hook apply to all addresses. The hooks keep this as
    // their user pointer, so the machine must stay at one address while the engine lives.
    if (Emulator().uc_hook_add(raw, &hook, UC_HOOK_CODE,
                               reinterpret_cast<void*>(&Hooks::OnInstruction), this, 1,
                               0) != UC_ERR_OK ||
        Emulator().uc_hook_add(raw, &hook, UC_HOOK_MEM_INVALID,
                               reinterpret_cast<void*>(&Hooks::OnInvalidMemory), this, 1,
                               0) != UC_ERR_OK ||
        Emulator().uc_hook_add(raw, &hook, UC_HOOK_INTR,
                               reinterpret_cast<void*>(&Hooks::OnInterrupt), this, 1,
                               0) != UC_ERR_OK ||
        Emulator().uc_hook_add(raw, &hook, UC_HOOK_INSN_INVALID,
                               reinterpret_cast<void*>(&Hooks::OnInvalidInstruction), this, 1,
                               0) != UC_ERR_OK) {
        if (error) *error = "cannot install the emulator hooks";
        return false;
    }
    for (std::uint32_t offset : FindTranslationHazards(image)) hazards_.insert(offset);
    // The end of a hook range is inclusive. An empty image would put the end below the begin,
    // which means all addresses, hence the size test.
    if (imageSize_ > 0 &&
        Emulator().uc_hook_add(raw, &hook, UC_HOOK_MEM_WRITE,
                               reinterpret_cast<void*>(&Hooks::OnImageWrite), this, kImageAddress,
                               kImageAddress + imageSize_ - 1) != UC_ERR_OK) {
        if (error) *error = "cannot install the emulator hooks";
        return false;
    }
    // Exit lists have to be switched on before ApplyExits can set one; from then on the emulator
    // ignores the until address given to uc_emu_start.
    if (Emulator().uc_ctl(raw, UC_CTL_WRITE(UC_CTL_UC_USE_EXITS, 1), 1) != UC_ERR_OK ||
        !ApplyExits()) {
        if (error) *error = "cannot set the emulator's exit addresses";
        return false;
    }
    return true;
}

bool ScriptMachine::ApplyExits() {
    // The list is rebuilt in full on each call, so kExitAddress has to be in it again beside the
    // hazards; it is where a finished call ends.
    std::vector<std::uint64_t> exits{kExitAddress};
    for (std::uint32_t offset : hazards_) exits.push_back(kImageAddress + offset);
    return Emulator().uc_ctl(uc_.get(), UC_CTL_WRITE(UC_CTL_UC_EXITS, 2), exits.data(),
                             exits.size()) == UC_ERR_OK;
}

// Finds the hazards again around a write to the image and updates the exits if they changed. For 4
// bytes written at offset 0x100, hazards from 0xF1 up to but not including 0x105 are decided anew,
// from the bytes 0xE2 up to 0x114.
void ScriptMachine::RescanImage(std::uint32_t address, std::uint32_t size, std::uint64_t value) {
    // An instruction with its prefixes is at most 15 bytes long: only offsets
    // that close to the written bytes can change their meaning.
    const std::uint32_t offset = address - kImageAddress;
    const std::uint32_t end = std::min(imageSize_, offset + size);
    const std::uint32_t updateBegin = offset >= 15 ? offset - 15 : 0;
    const std::uint32_t updateEnd = std::min(imageSize_, end + 1);
    // The window read is up to 15 bytes wider on both sides than the one updated, so an
    // instruction that starts near its edge is seen with its surroundings.
    const std::uint32_t readBegin = updateBegin >= 15 ? updateBegin - 15 : 0;
    const std::uint32_t readEnd = std::min(imageSize_, updateEnd + 15);
    std::vector<std::uint8_t> bytes(readEnd - readBegin);
    if (Emulator().uc_mem_read(uc_.get(), kImageAddress + readBegin, bytes.data(), bytes.size()) !=
        UC_ERR_OK) {
        return;
    }
    // Memory still holds the old bytes here, so the new ones are laid over the copy, lowest byte
    // first: 0x11223344 becomes 44 33 22 11.
    for (std::uint32_t k = offset; k < end; ++k) {
        bytes[k - readBegin] = static_cast<std::uint8_t>(value >> (8 * (k - offset)));
    }
    std::set<std::uint32_t> found;
    for (std::uint32_t relative : FindTranslationHazards(bytes)) {
        const std::uint32_t at = readBegin + relative;
        // Finds in the margins are dropped, because their own surroundings may be cut off by the
        // window.
        if (at >= updateBegin && at < updateEnd) found.insert(at);
    }
    // hazards_ is ordered, so two lower_bound calls enclose exactly the entries from updateBegin
    // up to, but not including, updateEnd.
    auto first = hazards_.lower_bound(updateBegin);
    auto last = hazards_.lower_bound(updateEnd);
    if (std::equal(first, last, found.begin(), found.end())) return;  // the usual case
    hazards_.erase(first, last);
    hazards_.insert(found.begin(), found.end());
    ApplyExits();
}

// Names are compared without regard to case, and the first match in table order is run.
CallResult ScriptMachine::Call(std::string_view name, std::span<const ScriptValue> args) {
    for (const ScriptEntryPoint& f : functions_) {
        if (SameName(f.Name, name)) return Run(f, args);
    }
    CallResult result;
    result.Fault = MachineFault::UnknownFunction;
    result.Error = "no script function named " + std::string(name);
    return result;
}

CallResult ScriptMachine::Call(std::size_t position, std::span<const ScriptValue> args) {
    if (position < functions_.size()) return Run(functions_[position], args);
    CallResult result;
    result.Fault = MachineFault::UnknownFunction;
    result.Error = "no script function number " + std::to_string(position) + " (the table holds " +
                   std::to_string(functions_.size()) + ")";
    return result;
}

// Checks the request, lays out the stack, runs the code and classifies the end. Argument types are
// not compared with the declaration: a string is passed as its heap address and a number as its
// bits.
CallResult ScriptMachine::Run(const ScriptEntryPoint& function, std::span<const ScriptValue> args) {
    CallResult result;
    result.ReturnsValue = function.ReturnsValue;
    if (args.size() != function.ParamCount) {
        result.Fault = MachineFault::WrongArgumentCount;
        result.Error = function.Name + " takes " + std::to_string(function.ParamCount) +
                       " argument(s), " + std::to_string(args.size()) + " given";
        return result;
    }
    if (function.Offset >= imageSize_) {
        result.Fault = MachineFault::InvalidMemoryAccess;
        result.Error = "the entry point of " + function.Name + " (offset " +
                       Hex(function.Offset, 4) + ") lies outside the code image";
        return result;
    }
    if (current_ != nullptr) {
        // A host handler may not call back into the machine it runs in.
        result.Fault = MachineFault::EmulatorError;
        result.Error = "the machine is already running a call";
        return result;
    }
    // From here on Stop can record a fault in result. Each return below must clear current_ first,
    // or the next call would be refused as already running.
    current_ = &result;
    executed_ = 0;
    // Starts at the entry point, so a fault before the first counted instruction does not name a
    // place from the previous call.
    lastPc_ = kImageAddress + function.Offset;
    uc_engine* uc = uc_.get();

    // Arguments last-first, so the first lies at the lowest address, then the
    // return address that ends the call.
    std::vector<std::uint32_t> frame;
    // With two arguments the return address is at esp, the first argument at esp + 4 and the
    // second at esp + 8, with esp at kStackTop - 12.
    frame.push_back(kExitAddress);
    for (const ScriptValue& arg : args) {
        if (const auto* text = std::get_if<std::string>(&arg)) {
            const auto address = StoreString(*text);
            if (!address) {
                // StoreString has already put its fault into result through Stop.
                current_ = nullptr;
                return result;
            }
            frame.push_back(*address);
        } else {
            frame.push_back(static_cast<std::uint32_t>(std::get<std::int32_t>(arg)));
        }
    }
    const std::uint32_t esp = kStackTop - 4 * static_cast<std::uint32_t>(frame.size());
    Emulator().uc_mem_write(uc, esp, frame.data(), frame.size() * 4);

    // Cleared so that a script does not see values left behind by the previous call.
    for (int reg :
         {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_EBP}) {
        WriteRegister(uc, reg, 0);
    }
    WriteRegister(uc, UC_X86_REG_ESI, kImageAddress);
    // Scripts reach the host functions through EDI, so it must hold the table's address before the
    // first instruction.
    WriteRegister(uc, UC_X86_REG_EDI, kHostTableAddress);
    WriteRegister(uc, UC_X86_REG_ESP, esp);
    // Bit 1 of EFLAGS is always set on x86; the rest start clear, including the direction flag.
    WriteRegister(uc, UC_X86_REG_EFLAGS, 0x2);

    // The exits (kExitAddress and the hazards) end the emulation.
    const uc_err err = Emulator().uc_emu_start(uc, kImageAddress + function.Offset, 0, 0, 0);
    result.Instructions = executed_;
    // A fault recorded by a hook is the real cause and stands. Otherwise the tests go from the
    // emulator's own error, through a stop at the wrong place, to a wrong stack pointer, and only
    // a call that passes them all has returned.
    if (result.Fault == MachineFault::None) {
        const std::uint32_t pc = ReadRegister(uc, UC_X86_REG_EIP);
        const std::uint32_t endEsp = ReadRegister(uc, UC_X86_REG_ESP);
        if (err != UC_ERR_OK) {
            Stop(MachineFault::EmulatorError, std::string("emulator error (") +
                                                  Emulator().uc_strerror(err) + ") at " +
                                                  Where(pc));
        } else if (pc != kExitAddress && hazards_.count(pc - kImageAddress) != 0) {
            Stop(MachineFault::InvalidInstruction,
                 "instruction at " + Where(pc) +
                     " cannot be run (a LOCK prefix or a far jump through a register)");
        } else if (pc != kExitAddress) {
            // A HLT ends the emulation without an error, so the stop address is what tells it from
            // a normal return.
            Stop(MachineFault::InvalidInstruction, "execution halted at " + Where(pc));
        } else if (endEsp != kStackTop) {
            // The callee must remove its own arguments. If a function with two arguments ends in a
            // plain RET, esp stops at kStackTop - 8 and the message says it left 8 bytes too many.
            const std::int64_t off = static_cast<std::int64_t>(endEsp) - kStackTop;
            Stop(MachineFault::StackImbalance,
                 function.Name + " returned and " + (off < 0 ? "left " : "removed ") +
                     std::to_string(off < 0 ? -off : off) + " bytes too many " +
                     (off < 0 ? "on" : "from") + " the stack (it takes " +
                     std::to_string(function.ParamCount) + " argument(s))");
        } else {
            result.Returned = true;
            // Raw EAX, read for a SUB as well; ReturnsValue tells whether it means anything.
            result.Value = ReadRegister(uc, UC_X86_REG_EAX);
        }
    }
    current_ = nullptr;
    return result;
}

// Keeps the first fault, so that trouble following from it cannot hide the cause. It returns
// normally, so a caller must leave its own work afterwards.
void ScriptMachine::Stop(MachineFault fault, std::string message) {
    if (current_ != nullptr && current_->Fault == MachineFault::None) {
        current_->Fault = fault;
        current_->Error = std::move(message);
    }
    Emulator().uc_emu_stop(uc_.get());
}

std::string ScriptMachine::Where(std::uint32_t address) const {
    if (address - kImageAddress < imageSize_) return "offset " + Hex(address - kImageAddress, 4);
    return "address " + Hex(address, 8) + " (outside the code image)";
}

void ScriptMachine::HandleOutsideImage(std::uint32_t address) {
    if (address - kTrapAddress < kTrapAreaSize) {
        const std::uint32_t offset = address - kTrapAddress;
        // Trap offset 12 is host function 3; an offset of 13, or one past the last table entry,
        // belongs to no function.
        if (offset % 4 == 0 && offset / 4 < hosts_.size()) {
            CallHost(hosts_[offset / 4]);
            return;
        }
        Stop(MachineFault::UnknownTrap, "call to unknown host trap at trap offset " +
                                            Hex(offset, 4) + " (address " + Hex(address, 8) +
                                            ") from " + Where(lastPc_));
        return;
    }
    // This is the halt padding between the end of the image and the end of its last page, since
    // addresses inside the image do not get here.
    if (address - kImageAddress < mappedImageSize_) {
        Stop(MachineFault::InvalidMemoryAccess,
             "execution ran past the end of the code image (" + std::to_string(imageSize_) +
                 " bytes) to offset " + Hex(address - kImageAddress, 4) + ", coming from " +
                 Where(lastPc_));
        return;
    }
    Stop(MachineFault::InvalidMemoryAccess,
         "jump to address " + Hex(address, 8) + " outside the code image from " + Where(lastPc_));
}

// Runs inside an emulator callback, and an exception must not unwind through the emulator's C
// frames, so a throwing handler is turned into a fault here.
void ScriptMachine::CallHost(const HostFunction& function) {
    try {
        HostCallBody(function);
    } catch (const std::exception& e) {
        Stop(MachineFault::HostHandlerFailed,
             "host function " + std::string(function.Name) + " failed: " + e.what());
    } catch (...) {
        Stop(MachineFault::HostHandlerFailed,
             "host function " + std::string(function.Name) + " failed");
    }
}

// Does the work of one host call: reads the arguments, obtains a result, records the call and
// sends the script back to its caller. On false, Stop has been called and the registers are left
// as they were.
bool ScriptMachine::HostCallBody(const HostFunction& function) {
    uc_engine* uc = uc_.get();
    const std::string name(function.Name);
    const std::string from = " (called from " + Where(lastPc_) + ")";
    const std::uint32_t esp = ReadRegister(uc, UC_X86_REG_ESP);
    const std::size_t count = function.Params.size();
    // words[0] is the return address and the arguments follow in declaration order, hence the i +
    // 1 below.
    std::vector<std::uint32_t> words(count + 1);
    if (Emulator().uc_mem_read(uc, esp, words.data(), words.size() * 4) != UC_ERR_OK) {
        Stop(MachineFault::InvalidMemoryAccess,
             "the arguments of " + name + " lie outside the stack" + from);
        return false;
    }
    HostCallRecord record;
    record.Function = &function;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = words[i + 1];
        if (function.Params[i].Type == ScriptType::String) {
            auto text = ReadString(word);
            if (!text) {
                Stop(MachineFault::BadHostArgument, name + ": string argument " +
                                                        std::to_string(i + 1) + " at address " +
                                                        Hex(word, 8) + " cannot be read" + from);
                return false;
            }
            record.Args.emplace_back(std::move(*text));
        } else {
            record.Args.emplace_back(static_cast<std::int32_t>(word));
        }
    }

    // The index comes from the pointer's distance to the start of hosts_, so function must be an
    // element of hosts_ and not a copy.
    const HostOverride& custom = overrides_[static_cast<std::size_t>(&function - hosts_.data())];
    std::optional<ScriptValue> value;
    // A handler goes before a fixed result, and both go before the built-in meaning; a function
    // with none of these gets its neutral default.
    if (custom.Handler) {
        value = custom.Handler(record);
    } else if (custom.Fixed) {
        value = custom.Fixed;
    } else {
        value = CarryOutHostFunction(function, record.Args);
        if (!value) value = DefaultHostResult(function);
    }
    std::uint32_t eax = 0;
    if (function.Result != ScriptType::None) {
        // A handler can return nothing or the wrong type, and a wrong type would make std::get
        // throw below or hand the script a number as an address.
        if (!value || IsString(*value) != (function.Result == ScriptType::String)) {
            Stop(MachineFault::HostHandlerFailed,
                 "the result given for " + name + " has the wrong type" + from);
            return false;
        }
        if (const auto* text = std::get_if<std::string>(&*value)) {
            const auto address = StoreString(*text);
            if (!address) return false;
            eax = *address;
        } else {
            eax = static_cast<std::uint32_t>(std::get<std::int32_t>(*value));
        }
        record.Result = std::move(value);
    }
    // Reached only by calls that succeeded, so a host call that faults is missing from HostCalls
    // and shows in Error instead.
    if (current_ != nullptr) current_->HostCalls.push_back(std::move(record));

    // Return to the caller as RET 4*n would.
    WriteRegister(uc, UC_X86_REG_EAX, eax);
    // For two parameters this drops 12 bytes: the return address and both arguments.
    WriteRegister(uc, UC_X86_REG_ESP, esp + 4 + 4 * static_cast<std::uint32_t>(count));
    // Changing EIP inside the hook makes the script continue at its return address instead of
    // running the HLT in the trap.
    WriteRegister(uc, UC_X86_REG_EIP, words[0]);
    return true;
}

// Copies the text with its terminator into the script heap and returns its address; on none, Stop
// has already recorded why.
std::optional<std::uint32_t> ScriptMachine::StoreString(const std::string& text) {
    // The limit matches the one in ReadString, which gives up on a string that has no terminator
    // within that length.
    if (text.size() >= kMaxStringLength) {
        Stop(MachineFault::HeapExhausted, "a string of " + std::to_string(text.size()) +
                                              " bytes is too long for the script heap");
        return std::nullopt;
    }
    const auto size = static_cast<std::uint32_t>(text.size() + 1);
    const auto address = heap_.Allocate(size);
    if (!address) {
        Stop(MachineFault::HeapExhausted,
             "the script heap is full (" + std::to_string(heap_.Size()) + " bytes)");
        return std::nullopt;
    }
    if (Emulator().uc_mem_write(uc_.get(), *address, text.c_str(), size) != UC_ERR_OK) {
        Stop(MachineFault::EmulatorError, "cannot write to the script heap");
        return std::nullopt;
    }
    return address;
}

// Reads up to the first zero byte, in chunks of at most 256 bytes. From address 0x1FF0 it reads 16
// bytes to the page end, then goes on at 0x2000 if no terminator was among them.
std::optional<std::string> ScriptMachine::ReadString(std::uint32_t address) const {
    std::string text;
    char chunk[256];
    std::uint64_t at = address;
    while (text.size() < kMaxStringLength) {
        // Stay within one page per read: the next page may be unmapped.
        const std::uint64_t pageLeft = kPageSize - (at % kPageSize);
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, pageLeft));
        // The position is 64 bits wide, so a string running past the top of the 32-bit address
        // space is refused instead of wrapping to address 0.
        if (at + n > 0x100000000ull ||
            Emulator().uc_mem_read(uc_.get(), at, chunk, n) != UC_ERR_OK) {
            return std::nullopt;
        }
        const char* end = std::find(chunk, chunk + n, '\0');
        text.append(chunk, static_cast<std::size_t>(end - chunk));
        if (end != chunk + n) return text;
        at += n;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ScriptMachine::ReadImageDword(std::uint32_t offset) const {
    std::uint32_t value = 0;
    // Written as a subtraction because offset + 4 could overflow; in an image of 10 bytes the last
    // readable offset is 6.
    if (offset > imageSize_ || imageSize_ - offset < 4 ||
        Emulator().uc_mem_read(uc_.get(), kImageAddress + offset, &value, 4) != UC_ERR_OK) {
        return std::nullopt;
    }
    return value;
}

namespace {

// Returns a pointer into the table itself, which the setters below turn into an index for
// overrides_.
const HostFunction* FindHost(std::span<const HostFunction> hosts, std::string_view name) {
    for (const HostFunction& f : hosts) {
        if (SameName(f.Name, name)) return &f;
    }
    return nullptr;
}

}  // namespace

bool ScriptMachine::SetHostResult(std::string_view name, ScriptValue value) {
    const HostFunction* f = FindHost(hosts_, name);
    // Refused here for a SUB or a wrong type, so a mistake shows when the result is set and not in
    // the middle of a script.
    if (f == nullptr || f->IsSub() || IsString(value) != (f->Result == ScriptType::String)) {
        return false;
    }
    overrides_[static_cast<std::size_t>(f - hosts_.data())].Fixed = std::move(value);
    return true;
}

bool ScriptMachine::SetHostHandler(std::string_view name, HostHandler handler) {
    const HostFunction* f = FindHost(hosts_, name);
    if (f == nullptr) return false;
    // The fixed result is kept beside the handler and takes effect again once an empty handler is
    // set.
    overrides_[static_cast<std::size_t>(f - hosts_.data())].Handler = std::move(handler);
    return true;
}

}  // namespace tarn
