// The command-line verbs start without the window, audio, synthesiser, font
// and picture libraries and without the emulator: the program does not name
// them among the libraries it needs, and a verb run never maps them (the
// editor opens the window, sound and font libraries when it starts, a run of
// a script the emulator, a JPEG picture or a rendered map the picture ones).
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tarnedit_runner.h"

namespace tarn::test {
namespace {

// Bytes of a file at an offset; fewer at its end.
std::string ReadAt(std::ifstream& in, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

template <typename T>
bool ReadStruct(std::ifstream& in, std::uint64_t offset, T& out) {
    const std::string bytes = ReadAt(in, offset, sizeof(T));
    if (bytes.size() != sizeof(T)) return false;
    std::memcpy(&out, bytes.data(), sizeof(T));
    return true;
}

// The DT_NEEDED names of an x86-64 ELF executable, read from its dynamic
// section (only the headers and that section are read: the program is large).
std::vector<std::string> NeededLibraries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!ReadStruct(in, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (!ReadStruct(in, header.e_phoff + i * header.e_phentsize, segments[i])) return {};
    std::vector<Elf64_Dyn> entries;
    for (const Elf64_Phdr& s : segments) {
        if (s.p_type != PT_DYNAMIC) continue;
        for (std::uint64_t at = s.p_offset; at + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            if (!ReadStruct(in, at, entry) || entry.d_tag == DT_NULL) break;
            entries.push_back(entry);
        }
    }
    // The string table is named by its address; the loaded segments map it to the file.
    std::optional<std::uint64_t> strings;
    for (const Elf64_Dyn& entry : entries) {
        if (entry.d_tag != DT_STRTAB) continue;
        for (const Elf64_Phdr& s : segments)
            if (s.p_type == PT_LOAD && entry.d_un.d_ptr >= s.p_vaddr &&
                entry.d_un.d_ptr < s.p_vaddr + s.p_filesz)
                strings = entry.d_un.d_ptr - s.p_vaddr + s.p_offset;
    }
    std::vector<std::string> needed;
    if (!strings) return needed;
    for (const Elf64_Dyn& entry : entries) {
        if (entry.d_tag != DT_NEEDED) continue;
        const std::string name = ReadAt(in, *strings + entry.d_un.d_val, 256);
        needed.emplace_back(name.c_str());
    }
    return needed;
}

constexpr const char* kOpenedOnDemand[] = {"libSDL2",     "libfluidsynth", "libtarn_emulator",
                                           "libfreetype", "libfontconfig", "libjpeg",
                                           "libpng"};

TEST(StartupLibraries, VerbsNeitherNeedNorMapTheLibrariesOpenedOnDemand) {
    const std::vector<std::string> needed = NeededLibraries(TARNEDIT_EXECUTABLE);
    // The reader works: every program needs the C library.
    ASSERT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
    for (const std::string& library : needed)
        for (const char* prefix : kOpenedOnDemand)
            EXPECT_NE(library.rfind(prefix, 0), 0u) << "the program is linked with " << library;

    // The dynamic loader lists every file it maps (LD_DEBUG=files) as the verbs run.
    TarneditRunner runner;
    const std::string file = runner.Quoted("game.dat");
    ASSERT_EQ(runner.Tarnedit("new " + file).Status, 0);
    for (const std::string& verb : {std::string("--help"), "info " + file}) {
        const RunResult run =
            runner.Shell("LD_DEBUG=files '" + std::string(TARNEDIT_EXECUTABLE) + "' " + verb);
        EXPECT_EQ(run.Status, 0) << verb;
        ASSERT_NE(run.Err.find("libc.so.6"), std::string::npos) << verb << ": no loader output";
        for (const char* prefix : kOpenedOnDemand)
            EXPECT_EQ(run.Err.find(prefix), std::string::npos) << verb << " maps " << prefix;
    }
}

// The emulator's code is in its module, not in the program, and a run of a
// script opens the module (found from where the program is built).
TEST(StartupLibraries, TheEmulatorIsAModuleThatARunOfAScriptOpens) {
    // One of the emulator's own messages, which the program does not carry.
    std::ifstream in(TARNEDIT_EXECUTABLE, std::ios::binary);
    const std::string program = ReadAt(in, 0, std::filesystem::file_size(TARNEDIT_EXECUTABLE));
    ASSERT_GT(program.size(), 100000u);
    EXPECT_EQ(program.find("Invalid memory read (UC_ERR_READ_UNMAPPED)"), std::string::npos)
        << "the emulator is linked into the program";

    TarneditRunner runner;
    std::ofstream(runner.PathOf("add.bas"), std::ios::binary) << kAddTwoScript;
    const RunResult run = runner.Shell("LD_DEBUG=files '" + std::string(TARNEDIT_EXECUTABLE) +
                                       "' run " + runner.Quoted("add.bas") + " ADDTWO 2 3");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "result: 5\n");
    EXPECT_NE(run.Err.find("/libtarn_emulator.so"), std::string::npos) << "no module opened";
}

// The path of a library this test process has mapped.
std::string MappedLibrary(const std::string& soname) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find('/');
        if (at != std::string::npos && line.ends_with("/" + soname)) return line.substr(at);
    }
    return "";
}

// An SDL that cannot be opened, or is not SDL, ends the editor's start with
// the loader's reason and the editor's failure message, and exit status 1.
TEST(StartupLibraries, AnSdlThatCannotBeOpenedIsReportedAndTheEditorExitsWith1) {
    const std::string otherLibrary = MappedLibrary("libgcc_s.so.1");
    ASSERT_NE(otherLibrary, "");
    struct Case {
        std::string Copied;  // what stands in for SDL; empty: an empty file
        const char* Reason;
    };
    const Case cases[] = {{"", "file too short"},
                          {otherLibrary, "has no function SDL_AudioStreamAvailable"}};
    for (const Case& c : cases) {
        TarneditRunner runner;
        const std::filesystem::path fake = runner.Dir() / "lib";
        std::filesystem::create_directories(fake);
        const std::filesystem::path sdl = fake / TARNEDIT_SDL2_SONAME;
        if (c.Copied.empty())
            std::ofstream(sdl.string()).flush();
        else
            std::filesystem::copy_file(c.Copied, sdl);
        const RunResult run =
            runner.Shell("cd '" + runner.Dir().string() + "' && HOME='" + runner.Dir().string() +
                         "' XDG_CONFIG_HOME='" + runner.Dir().string() + "' LD_LIBRARY_PATH='" +
                         fake.string() + "' '" + TARNEDIT_EXECUTABLE + "' </dev/null");
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_NE(run.Err.find(std::string("library ") + TARNEDIT_SDL2_SONAME), std::string::npos)
            << run.Err;
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("the program will now terminate"), std::string::npos) << run.Err;
    }
}

}  // namespace
}  // namespace tarn::test
