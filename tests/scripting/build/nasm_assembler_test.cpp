/*
 * Runs the real NASM through NasmAssembler on small texts and compares the bytes, labels and image
 * size it reports. Most tests write temp.asm into a PrivateDirectory, call Assemble with the
 * source, binary and log paths, and then inspect both the result and the directory. Two tests feed
 * ready-made map text to the parsers and start no process. The fork counter is shared by the whole
 * program, so it is read before and after a call.
 */
#include "scripting/build/nasm_assembler.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scripting/build/private_directory.h"

// Every fork() of this test program is counted, so a test can see that the
// assembler starts its child without copying the program.
namespace {
// Atomic, since a fork may be called from any thread of the program.
std::atomic<int> forkCalls{0};
}  // namespace

// The dynamic linker finds a definition in the program before the one in the C library, so calls
// made through the symbol arrive here and are then passed on.
extern "C" pid_t fork() {
    ++forkCalls;
    using Fork = pid_t (*)();
    // RTLD_NEXT looks past this definition to the following one; a plain lookup would find this
    // function again and recurse. The static keeps the address after the first call.
    static const auto real = reinterpret_cast<Fork>(dlsym(RTLD_NEXT, "fork"));
    // Without a real fork the caller gets -1, the usual result of a failed fork.
    return real != nullptr ? real() : -1;
}

namespace tarn {
namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Opened as binary and returned as unsigned bytes, so values such as 0xC8 compare equal to the
// constants in the tests.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no fixed order; sort the names before comparing them with a list.
std::vector<std::string> Entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(NasmAssembler, AssemblesThirtyTwoBitCodeAndReadsLabels) {
    PrivateDirectory dir;
    ASSERT_TRUE(dir.Valid());
    // No BITS line: the stage selects 32-bit mode itself (ENTER, then a
    // 32-bit MOV with a dword immediate: B8 and four bytes).
    WriteText(dir.Path() / "temp.asm",
              "xf_ABS equ 0\nf_A:\nENTER 4,0\nMOV EAX,1\nLEAVE\nRET\nf_B:\nRET 4\ngv_X:\nDD 0\n");
    NasmAssembler assembler;
    const AssemblyResult result = assembler.Assemble(
        dir.Path() / "temp.asm", dir.Path() / "temp.bin", dir.Path() / "temp.log");
    ASSERT_TRUE(result.Succeeded);
    // ENTER 4,0 takes 4 bytes, MOV EAX,1 takes 5, LEAVE and RET one each, so f_B starts at 4 + 5 +
    // 1 + 1 = 11. RET 4 takes 3 more, which puts gv_X at 14, followed by its four zero bytes. In
    // 16-bit mode the MOV would carry an extra prefix byte and shift both labels.
    const std::vector<unsigned char> expected = {0xC8, 0x04, 0x00, 0x00, 0xB8, 0x01,
                                                 0x00, 0x00, 0x00, 0xC9, 0xC3, 0xC2,
                                                 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(ReadBytes(dir.Path() / "temp.bin"), expected);
    EXPECT_EQ(result.Labels.at("f_A"), 0u);
    EXPECT_EQ(result.Labels.at("f_B"), 11u);
    EXPECT_EQ(result.Labels.at("gv_X"), 14u);
    // Only the stage's own inputs and outputs remain: no wrapper, no map.
    std::vector<std::string> names = Entries(dir.Path());
    // Needed for the comparison, as Entries returns names in whatever order the file system gives.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"temp.asm", "temp.bin", "temp.log"}));
}

TEST(NasmAssembler, BrokenTextFailsAndLeavesNoBinary) {
    PrivateDirectory dir;
    WriteText(dir.Path() / "temp.asm", "f_A:\nNOT AN INSTRUCTION\n");
    // An older binary is planted to show that a failed run removes it; otherwise a caller could
    // take it for the result.
    WriteText(dir.Path() / "temp.bin", "stale");
    const AssemblyResult result = NasmAssembler().Assemble(
        dir.Path() / "temp.asm", dir.Path() / "temp.bin", dir.Path() / "temp.log");
    EXPECT_FALSE(result.Succeeded);
    // The assembler ran and rejected the text, which has to be distinguishable from an assembler
    // that could not be started.
    EXPECT_FALSE(result.AssemblerMissing);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "temp.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "temp.nasm"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "temp.map"));
    // The assembler's messages went to the log file.
    EXPECT_GT(std::filesystem::file_size(dir.Path() / "temp.log"), 0u);
}

TEST(NasmAssembler, LeavesOtherFilesOfTheBuildDirectoryAlone) {
    // The editor builds in its working directory, where the designer may
    // keep files of any name.
    PrivateDirectory dir;
    WriteText(dir.Path() / "temp.asm", "f_A:\nRET\n");
    // Names that a stage working on temp.asm might pick for its own helper files. The contents are
    // compared afterwards, so overwriting is noticed as well as deletion.
    WriteText(dir.Path() / "temp.map", "designer's map");
    WriteText(dir.Path() / "temp.nasm", "designer's notes");
    const AssemblyResult result = NasmAssembler().Assemble(
        dir.Path() / "temp.asm", dir.Path() / "temp.bin", dir.Path() / "temp.log");
    ASSERT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Labels.at("f_A"), 0u);
    const std::vector<unsigned char> map = ReadBytes(dir.Path() / "temp.map");
    EXPECT_EQ(std::string(map.begin(), map.end()), "designer's map");
    const std::vector<unsigned char> notes = ReadBytes(dir.Path() / "temp.nasm");
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "designer's notes");
}

TEST(NasmAssembler, MissingAssemblerIsAFailureNotACrash) {
    PrivateDirectory dir;
    WriteText(dir.Path() / "temp.asm", "RET\n");
    const AssemblyResult result =
        NasmAssembler("/nonexistent/nasm")
            .Assemble(dir.Path() / "temp.asm", dir.Path() / "temp.bin", dir.Path() / "temp.log");
    EXPECT_FALSE(result.Succeeded);
    EXPECT_TRUE(result.AssemblerMissing);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "temp.bin"));
}

TEST(NasmAssembler, StartsItsChildWithoutCopyingTheProgram) {
    PrivateDirectory dir;
    WriteText(dir.Path() / "temp.asm", "f_A:\nRET\n");
    // Compared with the count after the call rather than with 0, because other code in this
    // program may have forked earlier.
    const int before = forkCalls.load();
    const AssemblyResult result = NasmAssembler().Assemble(
        dir.Path() / "temp.asm", dir.Path() / "temp.bin", dir.Path() / "temp.log");
    ASSERT_TRUE(result.Succeeded);
    // The single RET byte shows that the child did run; an unchanged counter would prove nothing
    // if no assembler had been started.
    EXPECT_EQ(ReadBytes(dir.Path() / "temp.bin"), (std::vector<unsigned char>{0xC3}));
    EXPECT_EQ(forkCalls.load(), before);
}

TEST(NasmAssembler, DirectoryWithBlanksInItsName) {
    PrivateDirectory dir;
    // The blanks must not split the path into several arguments on its way to the assembler.
    const std::filesystem::path inner = dir.Path() / "my scripts dir";
    std::filesystem::create_directory(inner);
    WriteText(inner / "temp.asm", "f_A:\nRET\n");
    const AssemblyResult result =
        NasmAssembler().Assemble(inner / "temp.asm", inner / "temp.bin", inner / "temp.log");
    EXPECT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Labels.count("f_A"), 1u);
}

TEST(NasmAssembler, MapFileParsing) {
    // A map with both kinds of symbol. Constants made with equ stand under "No Section" in two
    // columns, value and name; labels stand under their section in three, with the addresses in
    // hexadecimal.
    const std::string map =
        "\n- NASM Map file ---\n\nSource file:  temp.nasm\nOutput file:  temp.bin\n\n"
        "-- Symbols ---\n\n---- No Section ---\n\nValue     Name\n0000001C  xf_SENDPLAYER\n\n\n"
        "---- Section .text ---\n\nReal              Virtual           Name\n"
        "               0                 0  f_ADDTWO\n              1A                1A  "
        "f_MAIN\n";
    const auto labels = NasmAssembler::ParseMapFile(map);
    EXPECT_EQ(labels.at("f_ADDTWO"), 0u);
    // The text 1A is read as hexadecimal, giving 26. A decimal reading would stop at the letter.
    EXPECT_EQ(labels.at("f_MAIN"), 0x1Au);
    // A constant's value is not a place in the code, so it must not appear among the labels.
    EXPECT_EQ(labels.count("xf_SENDPLAYER"), 0u);
}

TEST(NasmAssembler, ImageSizeIsTheEndOfTheLastSectionWithContents) {
    const std::string head =
        "\n- NASM Map file ---\n\nSource file:  temp.nasm\nOutput file:  temp.bin\n\n"
        "-- Program origin ---\n\n00000000\n\n-- Sections (summary) ---\n\n"
        "Vstart            Start             Stop              Length    Class     Name\n";
    // Sections holds the rows under the summary's heading and Size the expected file size; an
    // empty optional would mean that the map does not tell.
    struct Case {
        const char* Sections;
        std::optional<std::uint64_t> Size;
    };
    // In the last row the code ends at 9 and the data runs from C to 10 (hexadecimal). Adding the
    // lengths would give 9 + 4 = 0xD and miss the gap between them, so the answer is the stop
    // address 0x10.
    const Case cases[] = {
        {"               0                 0                 0  00000000  progbits  .text\n", 0},
        {"               0                 0              7FE8  00007FE8  progbits  .text\n",
         0x7FE8},
        // Space after the code (".bss") is not in the file.
        {"               0                 0                 9  00000009  progbits  .text\n"
         "               C                 C                10  00000004  progbits  .data\n"
         "              10                10                20  00000010  nobits    .bss\n",
         0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sections);
        // The symbols heading marks the end of the section rows, as in a real map.
        EXPECT_EQ(NasmAssembler::ParseImageSize(head + c.Sections + "\n-- Symbols ---\n"), c.Size);
    }
    // A map that does not tell the size gives none.
    EXPECT_EQ(NasmAssembler::ParseImageSize("\n- NASM Map file ---\n\n-- Symbols ---\n"),
              std::nullopt);
}

TEST(NasmAssembler, ReportsTheSizeOfTheImageItWrote) {
    PrivateDirectory dir;
    // 4 bytes for ENTER, 1 for LEAVE, 1 for RET, 3 for RET 4 and 3 for the text with its zero: 12
    // in all. The last label, f_B at 6, could not tell where the image ends.
    WriteText(dir.Path() / "temp.asm", "f_A:\nENTER 4,0\nLEAVE\nRET\nf_B:\nRET 4\nDB 'Hi',0\n");
    const AssemblyResult result = NasmAssembler().Assemble(
        dir.Path() / "temp.asm", dir.Path() / "temp.bin", dir.Path() / "temp.log");
    ASSERT_TRUE(result.Succeeded);
    ASSERT_TRUE(result.ImageSize.has_value());
    // The reported size is checked against the file itself as well as against the number worked
    // out by hand.
    EXPECT_EQ(*result.ImageSize, ReadBytes(dir.Path() / "temp.bin").size());
    EXPECT_EQ(*result.ImageSize, 12u);
}

}  // namespace
}  // namespace tarn
