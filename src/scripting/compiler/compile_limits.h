#pragma once

#include <cstdint>

namespace tarn {

// Limits that keep the generated code sound: ENTER takes a 16-bit frame size,
// and global storage is written out dword by dword.
inline constexpr std::uint64_t kMaxFrameSize = 65535;
inline constexpr std::uint64_t kMaxGlobalStorage = 16u * 1024u * 1024u;

}  // namespace tarn
