// "tarnedit compile" run as a program: table on standard output, build
// errors on standard error, exit status, output files, no leftovers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "database/game_database.h"
#include "database/records/skill_resource.h"
#include "scripting/build/private_directory.h"

namespace tarn {
namespace {

// Status keeps -1 unless the command exited by itself, which no expected exit status in these
// tests equals.
struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that could not be opened reads as an empty string, so a missing output shows up as a
    // failed comparison.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class CompileCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before the subdirectory is created, because the other paths are all built on
        // this directory.
        ASSERT_TRUE(dir_.Valid());
        std::filesystem::create_directory(Tmp());
    }

    std::filesystem::path Path(const std::string& name) const { return dir_.Path() / name; }
    std::filesystem::path Tmp() const { return dir_.Path() / "tmp"; }

    // Runs tarnedit compile with the arguments; its temporary directory is Tmp().
    RunResult Run(const std::string& arguments) const {
        // The shell splits this line, so paths stand in single quotes. The arguments are inserted
        // as they are: callers quote their own paths, and a path must not contain a single quote.
        const std::string command =
            "TMPDIR='" + Tmp().string() + "' '" TARNEDIT_EXECUTABLE "' compile " + arguments +
            " >'" + Path("out.txt").string() + "' 2>'" + Path("err.txt").string() + "'";
        RunResult result;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code; an exit with 1 has to be unpacked
        // before it compares equal to 1.
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = ReadAll(Path("out.txt"));
        result.Err = ReadAll(Path("err.txt"));
        return result;
    }

    // The captured output files lie beside Tmp(), not in it, so whatever is found here was left by
    // the program.
    bool TmpIsEmpty() const { return std::filesystem::is_empty(Tmp()); }

    PrivateDirectory dir_;
};

// Nine lines, a count the line-ending test relies on. The condition holds for I = 3 alone, since 3
// + 2 is the first sum above 4.
const char* const kExample =
    "FUNCTION ADDTWO(A AS LONG, B AS LONG) AS LONG\n"
    "ADDTWO = A + B\n"
    "END FUNCTION\n"
    "SUB MAIN(P AS LONG)\n"
    "DIM I AS LONG\n"
    "FOR I = 1 TO 3\n"
    "IF ADDTWO(I, 2) > 4 THEN SendPlayer(P, \"Hi\", 15)\n"
    "NEXT\n"
    "END SUB\n";

TEST_F(CompileCommand, PrintsTheFunctionTableAndWritesTheOutputs) {
    WriteAll(Path("a.bas"), kExample);
    const RunResult result =
        Run("'" + Path("a.bas").string() + "' --asm '" + Path("a.asm").string() + "' --bin '" +
            Path("a.bin").string() + "'");
    EXPECT_EQ(result.Status, 0);
    // The columns are index, name, code offset, parameter count and whether a value is returned:
    // MAIN is entry 1 at offset 20 with one parameter and no result.
    EXPECT_EQ(result.Out, "0 ADDTWO 0 2 1\n1 MAIN 20 1 0\n");
    EXPECT_EQ(result.Err, "");
    const std::string assembly = ReadAll(Path("a.asm"));
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test.
    EXPECT_EQ(assembly.rfind(";/* External Functions */\nxf_ABS equ 0\n", 0), 0u);
    EXPECT_NE(assembly.find("\nCALL [EDI+xf_SENDPLAYER]\n"), std::string::npos);
    const std::string binary = ReadAll(Path("a.bin"));
    ASSERT_FALSE(binary.empty());
    // 0xC8 is the x86 ENTER opcode, with which the first function begins.
    EXPECT_EQ(static_cast<unsigned char>(binary[0]), 0xC8);
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(CompileCommand, LineEndingsDoNotMatter) {
    std::string crlf;
    std::string cr;
    for (char c : std::string(kExample)) {
        // The same nine lines in two forms: CR LF, and CR alone. In both, the number of line ends
        // stays as in the original.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    WriteAll(Path("crlf.bas"), crlf);
    WriteAll(Path("cr.bas"), cr + "foo bar\r");
    EXPECT_EQ(Run("'" + Path("crlf.bas").string() + "'").Out, "0 ADDTWO 0 2 1\n1 MAIN 20 1 0\n");
    // The tenth line is wrong; lines counted with CR endings.
    const RunResult bad = Run("'" + Path("cr.bas").string() + "'");
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, "On line 10: syntax error\nUnable to read \"temp.bin\"!\n");
}

TEST_F(CompileCommand, FailurePrintsTheBuildErrorsOnly) {
    // The first two lines are valid, which shows that the error names the line in the user's text
    // and that a good function before it yields no table.
    WriteAll(Path("b.bas"), "SUB A()\nEND SUB\nfoo bar\n");
    const RunResult result = Run("'" + Path("b.bas").string() + "'");
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "On line 3: syntax error\nUnable to read \"temp.bin\"!\n");
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(CompileCommand, VerboseShowsProgress) {
    WriteAll(Path("a.bas"), kExample);
    const RunResult result = Run("'" + Path("a.bas").string() + "' --verbose");
    EXPECT_EQ(result.Status, 0);
    // Progress goes to standard error, which keeps it apart from the function table on standard
    // output.
    EXPECT_EQ(result.Err, "Initializing Compiler...\nPass 1...\nPass 2...\nAssembling...\nDone.\n");
}

TEST_F(CompileCommand, UsesThePreludeOfTheGivenDatabase) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    auto skill = std::make_unique<SkillResource>();
    // The blank makes this name unusable as a constant. The script itself is valid, so the build
    // can fail only if the resources of the given database are taken into account.
    skill->SetResourceName("FIRE BALL");
    ASSERT_TRUE(database.Add(std::move(skill)));
    // Written out before Run, because the separate process sees the database through the file
    // alone.
    ASSERT_TRUE(database.Save(Path("game.dat").string()));
    WriteAll(Path("a.bas"), kExample);
    const RunResult result =
        Run("'" + Path("a.bas").string() + "' --database '" + Path("game.dat").string() + "'");
    EXPECT_EQ(result.Status, 1);
    // No line number here: the offending name comes from the database and not from a line of
    // a.bas.
    EXPECT_EQ(result.Err,
              "string 'FIRE BALL' is not a valid token name\nUnable to read \"temp.bin\"!\n");
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(CompileCommand, BadArgumentsAndFiles) {
    // In turn: no input, an unknown option, a script that does not exist, and further down a valid
    // script with a database that does not exist. All end with status 1.
    EXPECT_EQ(Run("").Status, 1);
    EXPECT_EQ(Run("--bogus x").Status, 1);
    EXPECT_EQ(Run("'" + Path("missing.bas").string() + "'").Status, 1);
    WriteAll(Path("a.bas"), kExample);
    EXPECT_EQ(
        Run("'" + Path("a.bas").string() + "' --database '" + Path("missing.dat").string() + "'")
            .Status,
        1);
}

}  // namespace
}  // namespace tarn
