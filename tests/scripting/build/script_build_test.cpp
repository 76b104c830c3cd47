// The scripts resource's Check as the build runs it: prelude, compiler,
// assembler, code image, the reported lines and the temporary files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/records/scripts_resource.h"
#include "database/records/skill_resource.h"
#include "scripting/build/compile_script.h"
#include "scripting/build/nasm_script_builder.h"
#include "scripting/build/private_directory.h"
#include "scripting/compiler/script_compiler.h"

namespace tarn {
namespace {

// Lines end in CR, and the last one has no line end at all, so the build has to cope with an
// unfinished final line.
const char* const kWorkedExample =
    "FUNCTION ADDTWO(A AS LONG, B AS LONG) AS LONG\r"
    "ADDTWO = A + B\r"
    "END FUNCTION\r"
    "SUB MAIN(P AS LONG)\r"
    "DIM I AS LONG\r"
    "FOR I = 1 TO 3\r"
    "IF ADDTWO(I, 2) > 4 THEN SendPlayer(P, \"Hi\", 15)\r"
    "NEXT\r"
    "END SUB";

// Builds run against a new database whose temporary directory is a private one, so files found
// there afterwards come from the test or the build. Check stores the text, runs the build and
// leaves the reported lines in progress_ and errors_.
class ScriptBuild : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops before the database is pointed at a directory that could not be made.
        ASSERT_TRUE(dir_.Valid());
        ASSERT_TRUE(NewDatabase(database_));
        database_.SetTemporaryDirectory(dir_.Path());
        UseBuilder(std::make_unique<NasmScriptBuilder>());
    }

    void UseBuilder(std::unique_ptr<NasmScriptBuilder> builder) {
        // The database is handed a plain pointer, so builder_ has to own the builder for as long
        // as builds may run. Replacing it destroys the old one, and the next line at once gives
        // the database the new address.
        builder_ = std::move(builder);
        database_.SetScriptBuilder(builder_.get());
    }

    ScriptsResource& Scripts() {
        // Looked up on each call instead of being stored, because NewDatabase may be run again
        // within a test. The cast relies on the name belonging to a ScriptsResource, which
        // NewDatabase provides.
        return static_cast<ScriptsResource&>(*database_.Find("GAME_SCRIPTS"));
    }

    bool Check(const std::string& text) {
        Scripts().SourceText = text;
        // Cleared so that the lists describe the latest run alone; several tests call Check more
        // than once.
        progress_.clear();
        errors_.clear();
        return Scripts().Check(
            database_, [this](const std::string& line) { progress_.push_back(line); },
            [this](const std::string& line) { errors_.push_back(line); });
    }

    void AddResource(const std::string& name) {
        auto skill = std::make_unique<SkillResource>();
        skill->SetResourceName(name);
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // the failure recorded.
        ASSERT_TRUE(database_.Add(std::move(skill)));
    }

    // Names of the files in the temporary directory. An empty list after Check means that the
    // build removed what it wrote, whether it succeeded or not.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    PrivateDirectory dir_;
    GameDatabase database_;
    std::unique_ptr<NasmScriptBuilder> builder_;
    std::vector<std::string> progress_;
    std::vector<std::string> errors_;
};

// The full sequence of a good build. A failing one stops somewhere along it, so the last line seen
// tells which stage was reached.
const std::vector<std::string> kSuccessProgress = {"Initializing Compiler...", "Pass 1...",
                                                   "Pass 2...", "Assembling...", "Done."};

TEST_F(ScriptBuild, WorkedExampleBuildsCodeAndTable) {
    ASSERT_TRUE(Check(kWorkedExample));
    EXPECT_EQ(progress_, kSuccessProgress);
    EXPECT_TRUE(errors_.empty());
    const CompiledScript& compiled = Scripts().Compiled;
    // An assertion rather than an expectation, because the next lines index entries 0 and 1.
    ASSERT_EQ(compiled.FunctionCount(), 2);
    EXPECT_EQ(compiled.Functions()[0].Name, "ADDTWO");
    EXPECT_EQ(compiled.Functions()[0].Offset, 0u);
    EXPECT_EQ(compiled.Functions()[0].ParamCount, 2);
    EXPECT_EQ(compiled.Functions()[0].ReturnsValue, 1);
    EXPECT_EQ(compiled.Functions()[1].Name, "MAIN");
    EXPECT_EQ(compiled.Functions()[1].ParamCount, 1);
    EXPECT_EQ(compiled.Functions()[1].ReturnsValue, 0);
    // ADDTWO: ENTER 4,0 (4 bytes), two 3-byte moves/adds, a 3-byte store,
    // a 3-byte load, LEAVE, RET 8 (3 bytes): MAIN starts at 20.
    EXPECT_EQ(compiled.Functions()[1].Offset, 20u);
    // Guards the first byte read below and the three bytes taken from the end.
    ASSERT_GE(compiled.CodeLength(), 4u);
    EXPECT_EQ(compiled.Code()[0], 0xC8);  // ENTER
    // The image ends with the string literal "Hi" and its NUL.
    const std::vector<std::uint8_t>& code = compiled.Code();
    // The literal is used by MAIN but stored behind the code, so the end of the image shows that
    // data is taken over as well.
    EXPECT_EQ(std::vector<std::uint8_t>(code.end() - 3, code.end()),
              (std::vector<std::uint8_t>{'H', 'i', 0}));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScriptBuild, OffsetsAreTheMapFileValues) {
    ASSERT_TRUE(Check(kWorkedExample));
    const std::vector<ScriptFunctionEntry> built = Scripts().Compiled.Functions();
    const std::vector<std::uint8_t> code = Scripts().Compiled.Code();

    // Compile and assemble the same text by hand and read the map labels.
    // Only the SendPlayer declaration of the prelude matters to this text.
    PrivateDirectory own;
    // Gives the same set of file names in a second directory, so this build by hand does not touch
    // the files of the one under test.
    const ScriptPaths paths = ScriptPaths::In(own.Path());
    {
        std::string text = kWorkedExample;
        // The text is written straight to a file here, so the line ends are turned into newlines
        // to match the declaration put in front of it.
        std::replace(text.begin(), text.end(), '\r', '\n');
        // The stream lives in its own block; leaving it closes the file, and the compiler then
        // reads complete text.
        std::ofstream bas(paths.Source, std::ios::binary);
        bas << "EXTERNAL SUB SendPlayer(Player as Long, Message as String, Color as Long) = 7\n"
            << text;
    }
    // The compiler and the assembler run in the order the build uses: the first writes the
    // assembly text that the second takes as input.
    ScriptCompiler compiler({}, own.Path());
    ASSERT_TRUE(compiler.TranslateSource(paths.Source, paths.Assembler, paths.Log).Succeeded);
    const AssemblyResult assembled =
        NasmAssembler().Assemble(paths.Assembler, paths.Binary, paths.Log);
    ASSERT_TRUE(assembled.Succeeded);
    // A function's label is its name with "f_" in front, so ADDTWO is looked up as f_ADDTWO.
    for (const ScriptFunctionEntry& entry : built)
        EXPECT_EQ(entry.Offset, assembled.Labels.at("f_" + entry.Name));
    std::ifstream bin(paths.Binary, std::ios::binary);
    // The build had the whole prelude and this run a single declaration, yet the bytes agree:
    // declarations the script does not use add no code.
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(bin),
                                        std::istreambuf_iterator<char>()),
              code);
}

TEST_F(ScriptBuild, EmptyTextBuildsAnEmptyImage) {
    // Empty text is still a text: all stages run and an image of 0 bytes is accepted as a success,
    // not mistaken for a missing file.
    ASSERT_TRUE(Check(""));
    EXPECT_EQ(progress_, kSuccessProgress);
    EXPECT_EQ(Scripts().Compiled.CodeLength(), 0u);
    EXPECT_EQ(Scripts().Compiled.FunctionCount(), 0);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScriptBuild, NoSourceTextDoesNothing) {
    // No text at all differs from empty text. Check returns true without starting a build, and
    // here it is also given no progress callback.
    Scripts().SourceText.reset();
    EXPECT_TRUE(Scripts().Check(database_, nullptr,
                                [this](const std::string& e) { errors_.push_back(e); }));
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScriptBuild, CompileErrorKeepsThePreviousCodeAndEmptiesTheTable) {
    ASSERT_TRUE(Check(kWorkedExample));
    // A copy, since the comparison below needs the code as it was before the failing run.
    const std::vector<std::uint8_t> previous = Scripts().Compiled.Code();
    EXPECT_FALSE(Check("SUB A()\rEND SUB\rthis is wrong\r"));
    EXPECT_EQ(errors_, (std::vector<std::string>{"On line 3: syntax error",
                                                 "Unable to read \"temp.bin\"!"}));
    // The second pass is not reached after a syntax error in the first, and a closing line
    // replaces "Done.".
    EXPECT_EQ(progress_, (std::vector<std::string>{"Initializing Compiler...", "Pass 1...",
                                                   "Error Encountered..."}));
    // Table and code are treated differently: the entries are gone at once, while the bytes of the
    // last good build remain.
    EXPECT_EQ(Scripts().Compiled.FunctionCount(), 0);
    EXPECT_EQ(Scripts().Compiled.Code(), previous);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScriptBuild, CompileErrorIgnoresAStaleBinary) {
    // A "temp.bin" left in the directory by something else is not this
    // build's image: a failed compilation still keeps the last good code.
    ASSERT_TRUE(Check(kWorkedExample));
    const std::vector<std::uint8_t> previous = Scripts().Compiled.Code();
    {
        // Written in a block of its own so that the stream is closed and the bytes are on disk
        // before the build starts.
        std::ofstream stale(dir_.Path() / "temp.bin", std::ios::binary);
        stale << "stale";
    }
    EXPECT_FALSE(Check("SUB A()\rthis is wrong\rEND SUB"));
    // Inside a SUB an unknown line is taken for a call, hence another message than the one for
    // text outside a routine. The name is reported in upper case.
    EXPECT_EQ(errors_, (std::vector<std::string>{"On line 2: invalid function 'THIS IS WRONG'",
                                                 "Unable to read \"temp.bin\"!"}));
    EXPECT_EQ(Scripts().Compiled.Code(), previous);
    // The planted file is gone too, so the build clears its own file names even when it did not
    // write them.
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScriptBuild, ErrorsInPreludeLinesComeWithoutALine) {
    struct Case {
        const char* resource;
        const char* message;
    };
    // The first two names cannot be tokens, one for its blank and one for its leading digit. The
    // others are well formed but taken, and "All" and "white" show that case makes no difference.
    const Case cases[] = {
        {"MY MAP", "string 'MY MAP' is not a valid token name"},
        {"2TOWN", "string '2TOWN' is not a valid token name"},
        {"All", "token name 'ALL' is already in use or is a reserved name"},
        {"white", "token name 'WHITE' is already in use or is a reserved name"},
        {"ABS", "token name 'ABS' is already in use or is a reserved name"},
        {"SELECT", "token name 'SELECT' is already in use or is a reserved name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        // Starts from a new database on each round; a bad name left over from the round before
        // would otherwise cause the error.
        ASSERT_TRUE(NewDatabase(database_));
        AddResource(c.resource);
        EXPECT_FALSE(Check("SUB MAIN()\rEND SUB"));
        // The message has no "On line" part: the fault lies in a line made from the resource, not
        // in the designer's text.
        EXPECT_EQ(errors_, (std::vector<std::string>{c.message, "Unable to read \"temp.bin\"!"}));
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(ScriptBuild, DesignerNamesMustDifferFromResourceNames) {
    AddResource("DRAGON");
    EXPECT_FALSE(Check("SUB DRAGON()\rEND SUB"));
    ASSERT_FALSE(errors_.empty());
    EXPECT_EQ(errors_[0], "On line 1: token name 'DRAGON' is already in use or is a reserved name");
    // A resource constant is usable in the text.
    EXPECT_TRUE(Check("SUB MAIN(P AS LONG)\rSetPlayerMaxLP(P, DRAGON)\rEND SUB"));
}

TEST_F(ScriptBuild, FailedAssemblyTakesTheInternalErrorPath) {
    // EXIT FUNCTION in a SUB names a result slot that does not exist: the
    // compiler accepts the text, the assembler rejects it.
    EXPECT_FALSE(Check("SUB MAIN()\rEXIT FUNCTION\rEND SUB"));
    EXPECT_EQ(errors_,
              (std::vector<std::string>{"Internal Error, uh oh!", "Unable to read \"temp.bin\"!"}));
    // The list ends with "Assembling...", which places the failure after both compiler passes.
    EXPECT_EQ(progress_, (std::vector<std::string>{"Initializing Compiler...", "Pass 1...",
                                                   "Pass 2...", "Assembling..."}));
    // The compiler had finished, so its table stays with MAIN in it, unlike after a compile error.
    // The offset is still 0 as no label was read.
    ASSERT_EQ(Scripts().Compiled.FunctionCount(), 1);
    EXPECT_EQ(Scripts().Compiled.Functions()[0].Offset, 0u);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScriptBuild, MissingAssemblerIsReportedClearly) {
    // The script is valid, so the errors come from the assembler's path alone.
    UseBuilder(std::make_unique<NasmScriptBuilder>(NasmAssembler("/nonexistent/nasm")));
    EXPECT_FALSE(Check(kWorkedExample));
    // One line more than when the assembler rejects the text: the middle one says that the program
    // could not be started.
    ASSERT_EQ(errors_.size(), 3u);
    EXPECT_EQ(errors_[0], "Internal Error, uh oh!");
    EXPECT_NE(errors_[1].find("could not be started"), std::string::npos);
    EXPECT_EQ(errors_[2], "Unable to read \"temp.bin\"!");
    EXPECT_TRUE(Leftovers().empty());
}

// An assembler that runs NASM and then changes what it wrote, as a second
// build or any other program writing the same files would.
std::filesystem::path AlteringAssembler(const std::filesystem::path& directory,
                                        const std::string& alteration) {
    const std::filesystem::path script = directory / "altering-nasm.sh";
    std::ofstream out(script, std::ios::binary);
    // The wrapper passes its arguments on to NASM and leaves with NASM's status if that fails. The
    // loop then remembers the argument before the current one, so the word after -o ends up in
    // $bin, which the alteration can use.
    out << "#!/bin/sh\n'" << NasmAssembler::DefaultExecutable().string() << "' \"$@\" || exit $?\n"
        << "prev=\nfor a in \"$@\"; do [ \"$prev\" = -o ] && bin=$a; prev=$a; done\n"
        << alteration << "\n";
    // Closed before use: the text must be on disk, and Linux refuses to execute a file that is
    // still open for writing.
    out.close();
    // A newly written file is not executable, so the owner's rights are set in full.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST_F(ScriptBuild, OnlyTheImageTheAssemblerReportedIsTaken) {
    struct Case {
        const char* Name;
        const char* Alteration;
    };
    // Cutting to 16 bytes ends the image before MAIN at 20, and "grown" adds four bytes that the
    // map does not count. The last case leaves the binary alone and rewrites MAIN's address in the
    // map to FFFF, far behind the end of the image.
    const Case cases[] = {
        {"cut short", "truncate -s 16 \"$bin\""},
        {"emptied", ": > \"$bin\""},
        {"grown", "printf 'more' >> \"$bin\""},
        {"an entry beyond the image",
         "sed -i -E 's/^ *[0-9A-F]+( +[0-9A-F]+ +f_MAIN)$/FFFF\\1/' *.map"},
    };
    // The wrapper is kept in a directory of its own; in the build directory it would be counted as
    // a left-over.
    PrivateDirectory tools;
    ASSERT_TRUE(Check(kWorkedExample));
    const std::vector<std::uint8_t> previous = Scripts().Compiled.Code();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The wrapper has the same path in each round, and opening it for writing replaces the
        // previous text.
        UseBuilder(std::make_unique<NasmScriptBuilder>(
            NasmAssembler(AlteringAssembler(tools.Path(), c.Alteration))));
        EXPECT_FALSE(Check(kWorkedExample));
        // Without the "Internal Error" line, because the assembler itself reported success; it is
        // the result that is refused.
        EXPECT_EQ(errors_, (std::vector<std::string>{"Unable to read \"temp.bin\"!"}));
        EXPECT_EQ(Scripts().Compiled.Code(), previous);
        EXPECT_TRUE(Leftovers().empty());
    }
    // Unaltered, the same build is taken.
    UseBuilder(std::make_unique<NasmScriptBuilder>(
        NasmAssembler(AlteringAssembler(tools.Path(), "true"))));
    // The counter-check: with the command "true" the wrapper changes nothing, so the refusals
    // above are due to the alterations and not to the wrapper.
    EXPECT_TRUE(Check(kWorkedExample));
    EXPECT_EQ(Scripts().Compiled.Code(), previous);
}

TEST_F(ScriptBuild, UnwritableDirectoryIsReported) {
    // The directory is not created, so the build stops at its first file and reports that one line
    // instead of the usual one about the binary.
    database_.SetTemporaryDirectory(dir_.Path() / "missing");
    EXPECT_FALSE(Check(kWorkedExample));
    EXPECT_EQ(errors_, (std::vector<std::string>{"Unable to open \"temp.bas\" for output."}));
}

TEST_F(ScriptBuild, TwoBuildsGiveTheSameCodeAndTable) {
    ASSERT_TRUE(Check(kWorkedExample));
    // Code and table are copied because the second Check replaces what Compiled holds.
    const std::vector<std::uint8_t> code = Scripts().Compiled.Code();
    const std::vector<ScriptFunctionEntry> table = Scripts().Compiled.Functions();
    ASSERT_TRUE(Check(kWorkedExample));
    EXPECT_EQ(Scripts().Compiled.Code(), code);
    // Equal sizes are required before the loop uses the same index in both tables.
    ASSERT_EQ(Scripts().Compiled.Functions().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(Scripts().Compiled.Functions()[i].Name, table[i].Name);
        EXPECT_EQ(Scripts().Compiled.Functions()[i].Offset, table[i].Offset);
    }
}

TEST_F(ScriptBuild, ScriptReferencesResolveAgainstTheBuiltTable) {
    ASSERT_TRUE(Check(kWorkedExample));
    std::vector<std::string> reports;
    auto report = [&](const std::string& e) { reports.push_back(e); };
    // The result is the function's position in the table: MAIN is entry 1, and it is found
    // although the name is given in lower case.
    EXPECT_EQ(database_.CheckScriptReference("main", 1, false, report), 1);
    EXPECT_TRUE(reports.empty());
    // A mismatch is reported, but the index is returned all the same: ADDTWO exists as entry 0 and
    // only its return value is unwanted.
    EXPECT_EQ(database_.CheckScriptReference("ADDTWO", 2, false, report), 0);
    EXPECT_EQ(reports, (std::vector<std::string>{"Script \"ADDTWO\" cannot have a return value!"}));
    reports.clear();
    // ABS is declared by the prelude as an external function and has no code in the image, so it
    // is not in the table. The answer is then 0xFFFF with one report.
    EXPECT_EQ(database_.CheckScriptReference("ABS", 1, true, report), 0xFFFF);
    EXPECT_EQ(reports.size(), 1u);
}

// Every construct of the language, compiled and assembled: the generated
// text is always accepted by the assembler.
const char* const kEveryConstruct =
    "DIM X AS LONG, Y AS LONG\r"
    "DIM S AS STRING\r"
    "DIM A(250) AS LONG\r"
    "TYPE POINT\r"
    "EXTERNAL FUNCTION GetX() AS LONG = 500\r"
    "END TYPE\r"
    "DIM Q AS POINT, R AS POINT\r"
    "CONST K = -5\r"
    "FUNCTION F() AS LONG\r"
    "F = 3\r"
    "END FUNCTION\r"
    "FUNCTION G(P AS LONG, T AS STRING) AS STRING\r"
    "DIM L AS LONG, M(3) AS LONG\r"
    "G = T\r"
    "L = P / F() + P % 3 - F() * 2\r"
    "IF L >= 1 THEN EXIT FUNCTION\r"
    "G = \"Two; 'x' and \\ backslash\"\r"
    "END FUNCTION\r"
    "SUB T()\r"
    "X = 5<Y\r"
    "X = 5<F()\r"
    "X = 10-F()\r"
    "X = 100/F()\r"
    "X = Y/X\r"
    "X = Y%3\r"
    "X = F()+F()\r"
    "X = F()/F()\r"
    "X = -Y\r"
    "X = !Y\r"
    "X = X&Y|1$2\r"
    "X = 1>=F() | X<>Y | X><Y | X=<Y | X=>Y | X<=Y | X=Y | X<Y | X>Y\r"
    "S = Str(X)\r"
    "SendAll(S, RED)\r"
    "SendAll(G(X, \"Hi\"), K)\r"
    "CALL F\r"
    "Q = R\r"
    "IF X THEN\r"
    "X = 1\r"
    "ELSE\r"
    "X = 2\r"
    "END IF\r"
    "IF X THEN IF Y THEN CALL F ELSE CALL F\r"
    "WHILE X<3\r"
    "X = X+1\r"
    "WEND\r"
    "FOR X = Y TO F()\r"
    "IF X THEN EXIT FOR\r"
    "NEXT X\r"
    "SELECT CASE X\r"
    "CASE 1\r"
    "Y = 1\r"
    "CASE 2+1\r"
    "Y = 3\r"
    "CASE ELSE\r"
    "Y = 0\r"
    "END SELECT\r"
    "SELECT CASE X\r"
    "END SELECT\r"
    "GOTO DONE\r"
    "DONE:\r"
    "X = DONE\r"
    "EXIT SUB\r"
    "END SUB\r";

TEST_F(ScriptBuild, EveryConstructAssembles) {
    ASSERT_TRUE(Check(kEveryConstruct));
    EXPECT_TRUE(errors_.empty());
    // F, G and T. The external GetX inside the TYPE has no body and adds no entry.
    ASSERT_EQ(Scripts().Compiled.FunctionCount(), 3);
    EXPECT_EQ(Scripts().Compiled.Functions()[0].Name, "F");
    EXPECT_EQ(Scripts().Compiled.Functions()[0].Offset, 0u);
    EXPECT_GT(Scripts().Compiled.Functions()[1].Offset, 0u);
    // Entries follow the order of the text, so the offsets rise from F at 0 through G to T.
    EXPECT_GT(Scripts().Compiled.Functions()[2].Offset, Scripts().Compiled.Functions()[1].Offset);
    // The last function has to start inside the image, the same condition that the altered map
    // breaks above.
    EXPECT_GT(Scripts().Compiled.CodeLength(), Scripts().Compiled.Functions()[2].Offset);
    EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace tarn
