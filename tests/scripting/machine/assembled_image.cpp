/*
 * Has NASM turn hand-written 32-bit code into a flat binary inside a temporary directory, then
 * splits that binary into code and entry points. Assemble gets the offsets by letting NASM fill in
 * a table behind the code, which it reads and drops. MachineFor hands the result to
 * ScriptMachine::Create and reports a failure of either step to the running test.
 */
#include "assembled_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarn::testing {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

AssembledImage Assemble(const std::string& text, const std::vector<EntrySpec>& entries) {
    // The process id separates test processes running at the same time, and the counter separates
    // calls within one process.
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tarn-machine-" + std::to_string(getpid()) +
                                                      "-" + std::to_string(counter++));
    fs::create_directories(dir);
    // The entries' offsets are appended as a table of dwords and cut off again,
    // so the image holds exactly the hand-written code.
    std::ostringstream source;
    source << "BITS 32\n" << text << "\n__entry_table:\n";
    for (const EntrySpec& e : entries) source << "DD " << e.Label << "\n";
    {
        // The inner block closes the file, so NASM reads the complete text.
        std::ofstream out(dir / "image.asm");
        out << source.str();
    }
    const std::string command =
        std::string(TARN_NASM) + " -f bin -o '" + (dir / "image.bin").string() + "' '" +
        (dir / "image.asm").string() + "' 2> '" + (dir / "image.log").string() + "'";
    AssembledImage result;
    if (std::system(command.c_str()) != 0) {
        result.Error = ReadAll(dir / "image.log");
        fs::remove_all(dir);
        return result;
    }
    const std::string bytes = ReadAll(dir / "image.bin");
    fs::remove_all(dir);
    const std::size_t tableSize = 4 * entries.size();
    if (bytes.size() < tableSize) {
        result.Error = "image shorter than its entry table";
        return result;
    }
    result.Code.assign(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(tableSize));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t offset = 0;
        // The table starts right behind the code, so entry i lies 4 * i bytes further: after 16
        // bytes of code, entry 2 is read at byte 24.
        std::memcpy(&offset, bytes.data() + result.Code.size() + 4 * i, 4);
        result.Functions.push_back({entries[i].Label, offset,
                                    static_cast<std::uint8_t>(entries[i].ParamCount),
                                    entries[i].ReturnsValue});
    }
    return result;
}

std::unique_ptr<ScriptMachine> MachineFor(const std::string& text,
                                          const std::vector<EntrySpec>& entries) {
    AssembledImage image = Assemble(text, entries);
    // An ASSERT macro cannot be used in a function that returns a value, so the code goes on to
    // Create even after a failed assembly.
    EXPECT_EQ(image.Error, "");
    std::string error;
    auto machine = ScriptMachine::Create(image.Code, image.Functions, &error);
    EXPECT_NE(machine, nullptr) << error;
    return machine;
}

}  // namespace tarn::testing
