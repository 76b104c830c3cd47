#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarn {

// Offsets at which an instruction may start that the emulator (unicorn 2.0)
// cannot translate: it aborts the whole process on a LOCK prefix before an
// instruction that does not allow one, and on a far CALL or JMP whose operand
// is a register (FF /3 and FF /5 with mod 3). Neither is ever valid script
// code, so the machine stops before any instruction that starts at one of
// these offsets. An offset counts when its byte begins a run of prefixes that
// reaches such a LOCK or FF; offsets inside other instructions are harmless.
std::vector<std::uint32_t> FindTranslationHazards(std::span<const std::uint8_t> bytes);

// True when the byte is an x86 instruction prefix.
bool IsInstructionPrefix(std::uint8_t byte);

}  // namespace tarn
