#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarn {

// Whole-file reads and writes of the compiler's source, assembler and log files.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);
bool WriteWholeFile(const std::filesystem::path& path, std::string_view text);

// Why the last file operation failed, for a message: ": " and the system's
// reason, or nothing when the system gave none.
std::string SystemReason();

}  // namespace tarn
