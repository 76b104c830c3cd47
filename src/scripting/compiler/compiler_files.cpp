/*
 * Reads and writes whole files in binary mode, so that line endings pass unchanged, and turns
 * errno into a message suffix.
 */
#include "scripting/compiler/compiler_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tarn {

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view text) {
    // Cleared so that SystemReason does not report an error left by an earlier call.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write error may first show here; the stream is tested
    // afterwards.
    out.close();
    return !out.fail();
}

std::string SystemReason() {
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace tarn
