/*
 * Scans the raw bytes at every offset without decoding instructions, so operand and data bytes can
 * be marked too; each hit is extended backwards over the prefixes leading to it.
 */
#include "scripting/machine/translation_hazards.h"

namespace tarn {

bool IsInstructionPrefix(std::uint8_t byte) {
    switch (byte) {
        case 0x26:
        case 0x2E:
        case 0x36:
        case 0x3E:
        case 0x64:
        case 0x65:
        case 0x66:
        case 0x67:
        case 0xF0:
        case 0xF2:
        case 0xF3:
            return true;
        default:
            return false;
    }
}

std::vector<std::uint32_t> FindTranslationHazards(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> offsets;
    std::size_t lastMarked = 0;  // offsets below it are already in the list
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bool hazard = bytes[i] == 0xF0;
        if (bytes[i] == 0xFF && i + 1 < bytes.size()) {
            const std::uint8_t modrm = bytes[i + 1];
            const unsigned reg = (modrm >> 3) & 7u;
            // FF D8 has mod 3 and reg 3 and is marked; FF 18 has mod 0, a memory operand, and is
            // not.
            hazard = (modrm >> 6) == 3 && (reg == 3 || reg == 5);
        }
        if (!hazard) continue;
        // Any instruction starting in the run of prefixes before it reaches it.
        std::size_t start = i;
        while (start > lastMarked && IsInstructionPrefix(bytes[start - 1])) --start;
        // For 66 2E FF D8 this adds 0, 1 and 2.
        for (std::size_t k = start; k <= i; ++k) {
            if (k >= lastMarked) offsets.push_back(static_cast<std::uint32_t>(k));
        }
        // Bounds the next backward walk, which keeps the list ascending and free of duplicates.
        lastMarked = i + 1;
    }
    return offsets;
}

}  // namespace tarn
