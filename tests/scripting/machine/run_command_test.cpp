// The "tarnedit run" command, driven as a designer would use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "database/game_database.h"
#include "database/records/class_resource.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or did not exit normally, which
// differs from the exit codes 0, 1 and 2 that the tests expect.
struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Gives each test a directory of its own, named after the process and the test, so tests running
// in parallel do not overwrite each other's scripts or error output.
class RunCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tarn-run-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // Binary mode keeps the line ends as given. The stream is a temporary that closes at the
        // end of the statement, so the file is complete before a command reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Makes one shell word of any text, including blanks and commas. A single quote inside closes
    // the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    static std::string Quote(const std::string& word) {
        std::string quoted = "'";
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    Outcome Run(const std::vector<std::string>& words) {
        std::string command = Quote(TARNEDIT_EXE) + " run";
        for (const std::string& w : words) command += " " + Quote(w);
        const fs::path err = dir_ / "stderr.txt";
        // popen delivers one stream, so standard error goes to a file and can be checked apart
        // from the output.
        command += " 2> " + Quote(err.string());
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return outcome;
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        // Reads to the end before closing, because a command with much output would otherwise
        // block on a full pipe.
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            outcome.Out.append(buffer.data(), n);
        // Waits for the command to end, so the error file is complete when it is read below.
        const int status = pclose(pipe);
        outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        outcome.Err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return outcome;
    }

    fs::path dir_;
};

// Uses carriage return and line feed pairs and writes Greet in mixed case, so the command has to
// accept both.
constexpr const char* kScript =
    "FUNCTION ADDTWO(A AS LONG, B AS LONG) AS LONG\r\n"
    "ADDTWO = A + B\r\n"
    "END FUNCTION\r\n"
    "SUB MAIN(P AS LONG)\r\n"
    "DIM I AS LONG\r\n"
    "FOR I = 1 TO 3\r\n"
    "IF ADDTWO(I, 2) > 4 THEN SendPlayer(P, \"Hi\", 15)\r\n"
    "NEXT\r\n"
    "END SUB\r\n"
    "Function Greet(Who As String) As String\r\n"
    "Greet = StrCat(StrCat(\"Hello \", Who), GetPlayerName(GetPlayerX(1)))\r\n"
    "End Function\r\n"
    "SUB SPIN()\r\n"
    "WHILE 1\r\n"
    "WEND\r\n"
    "END SUB\r\n";

// ADDTWO(I, 2) exceeds 4 just for I = 3, hence one SENDPLAYER. The lower-case main finds MAIN, and
// a SUB prints no value. In the second run, -1 has to be taken as a number and not as an option.
TEST_F(RunCommand, PrintsEveryHostCallAndTheResult) {
    const std::string source = Write("script.bas", kScript);
    const Outcome main = Run({source, "main", "7"});
    EXPECT_EQ(main.Status, 0) << main.Err;
    EXPECT_EQ(main.Out, "SENDPLAYER(7, \"Hi\", 15)\nresult: none\n");
    EXPECT_EQ(main.Err, "");

    const Outcome sum = Run({source, "ADDTWO", "2147483647", "-1"});
    EXPECT_EQ(sum.Status, 0) << sum.Err;
    EXPECT_EQ(sum.Out, "result: 2147483646\n");
}

TEST_F(RunCommand, FixesResultsAndPassesStrings) {
    const std::string source = Write("script.bas", kScript);
    // One --return takes both assignments that follow it, and host names match in either case. The
    // fixed 4 from GetPlayerX becomes the argument of GetPlayerName. Arguments are evaluated from
    // the right, so both player calls come before the inner STRCAT.
    const Outcome greet =
        Run({source, "greet", "Bob Smith", "--return", "GetPlayerX=4", "getplayername=, the 4th"});
    EXPECT_EQ(greet.Status, 0) << greet.Err;
    EXPECT_EQ(greet.Out,
              "GETPLAYERX(1)\nGETPLAYERNAME(4)\nSTRCAT(\"Hello \", \"Bob Smith\")\n"
              "STRCAT(\"Hello Bob Smith\", \", the 4th\")\nresult: \"Hello Bob Smith, the 4th\"\n");
    // A word that is not a decimal number is a string.
    const Outcome text =
        Run({source, "greet", "12b", "--return", "GetPlayerName=", "--limit", "500"});
    EXPECT_EQ(text.Status, 0) << text.Err;
    EXPECT_NE(text.Out.find("result: \"Hello 12b\"\n"), std::string::npos) << text.Out;
}

TEST_F(RunCommand, RunTimeFaultsExitWithTwoAndOneLine) {
    const std::string source = Write("script.bas", kScript);
    struct Case {
        std::vector<std::string> Words;
        std::string Error;
    };
    // A function name that is not found is echoed as typed, while a wrong argument count names the
    // function as declared.
    const Case cases[] = {
        {{source, "spin", "--limit", "1000"},
         "tarnedit: instruction limit of 1000 reached at offset 0x"},
        {{source, "nothing"}, "tarnedit: no script function named nothing\n"},
        {{source, "main"}, "tarnedit: MAIN takes 1 argument(s), 0 given\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.Words);
        EXPECT_EQ(outcome.Status, 2) << c.Words[1];
        // Tests for a prefix, because the offset at the end of the first message depends on the
        // generated code.
        EXPECT_EQ(outcome.Err.rfind(c.Error, 0), 0u) << outcome.Err;
        EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << outcome.Err;
    }
}

TEST_F(RunCommand, CompileErrorsAndBadCommandLinesExitWithOne) {
    // X is never declared, so the build reports it on the second line of the source.
    const std::string broken = Write("broken.bas", "SUB MAIN()\nX = 1\nEND SUB\n");
    const Outcome compile = Run({broken, "MAIN"});
    EXPECT_EQ(compile.Status, 1);
    EXPECT_EQ(compile.Out, "");
    EXPECT_EQ(compile.Err, "On line 2: no such token 'X'\nUnable to read \"temp.bin\"!\n");

    const std::string source = Write("script.bas", kScript);
    // Each list breaks one rule: no function named, a limit of 0, a result for a function that
    // returns none, a word as the result of a numeric function, an unknown option, and a script
    // file that does not exist.
    for (const std::vector<std::string>& words : {std::vector<std::string>{source},
                                                  {source, "main", "--limit", "0"},
                                                  {source, "main", "1", "--return", "SendPlayer=1"},
                                                  {source, "main", "1", "--return", "GetPlayerX=x"},
                                                  {source, "main", "1", "--frobnicate"},
                                                  {(dir_ / "missing.bas").string(), "main"}}) {
        const Outcome outcome = Run(words);
        EXPECT_EQ(outcome.Status, 1) << words.back();
        EXPECT_FALSE(outcome.Err.empty());
    }
}

TEST_F(RunCommand, UsesTheResourceConstantsOfADatabase) {
    tarn::GameDatabase database;
    ASSERT_TRUE(tarn::NewDatabase(database));
    auto knight = std::make_unique<tarn::ClassResource>();
    ASSERT_TRUE(knight->SetResourceName("KNIGHT"));
    ASSERT_TRUE(database.Add(std::move(knight)));
    const std::string file = (dir_ / "game.db").string();
    // The command runs in another process, so the database must be on disk before it starts.
    ASSERT_TRUE(database.Save(file)) << database.LastError();

    const std::string source = Write(
        "classes.bas", "FUNCTION K() AS LONG\nK = KNIGHT + GetClassLP(KNIGHT)\nEND FUNCTION\n");
    // The recorded call shows that KNIGHT has the value 65535 here, and the fixed 10 brings the
    // sum to 65545. Without the database the name is unknown, so the second run fails to compile
    // and exits with 1.
    const Outcome with = Run({source, "K", "--database", file, "--return", "GetClassLP=10"});
    EXPECT_EQ(with.Status, 0) << with.Err;
    EXPECT_EQ(with.Out, "GETCLASSLP(65535)\nresult: 65545\n");
    const Outcome without = Run({source, "K"});
    EXPECT_EQ(without.Status, 1);
}

}  // namespace
