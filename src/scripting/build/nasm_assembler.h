#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace tarn {

struct AssemblyResult {
    bool Succeeded = false;
    // The assembler program could not be started at all.
    bool AssemblerMissing = false;
    // Values of the labels of the assembled text (offsets in the image).
    std::unordered_map<std::string, std::uint32_t> Labels;
    // The size of the image the assembler wrote, as its map file gives it;
    // none when the map does not tell.
    std::optional<std::uint64_t> ImageSize;
};

// Assembles the compiler's text into a flat 32-bit binary with NASM, run as a
// child process (never through a shell). The text is assembled unchanged and
// without preprocessing: a copy of it behind "[BITS 32]" and a
// "[map symbols sections ...]" directive is what NASM reads, and the label
// values and the image's size come from the map file. The copy and the map file are written in a
// scratch directory of their own and removed with it; on failure no binary file remains.
class NasmAssembler {
public:
    explicit NasmAssembler(std::filesystem::path executable = DefaultExecutable());

    // The NASM found when the project was configured, else "nasm" on PATH.
    static std::filesystem::path DefaultExecutable();

    AssemblyResult Assemble(const std::filesystem::path& assemblerFile,
                            const std::filesystem::path& binaryFile,
                            const std::filesystem::path& logFile) const;

    const std::filesystem::path& Executable() const { return executable_; }

    // Reads the label values of a NASM map file ("-- Symbols --" sections).
    static std::unordered_map<std::string, std::uint32_t> ParseMapFile(const std::string& text);
    // The size of the flat image a NASM map file describes: from the program
    // origin to the end of the last section with contents ("progbits").
    static std::optional<std::uint64_t> ParseImageSize(const std::string& text);

private:
    std::filesystem::path executable_;
};

}  // namespace tarn
