// Compile errors: code, text and line number of the first error, one table.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "compiler_test_support.h"

namespace tarn::testing {
namespace {

// One row of the table: the lines are compiled behind the standard prelude, and the build must
// stop with exactly this message at exactly this line.
struct ErrorCase {
    const char* name;
    std::vector<std::string> lines;
    // Counts from 1 without the prelude. A block never closed is reported at the last line of the
    // text, as "TYPE left open" at 2, but an IF still open at END SUB is reported at that END SUB.
    int line;             // within the designer's text
    const char* message;  // the whole message
};

// Messages quote the normalized text, so two blanks show up as DIMX, and the blank lost after a
// literal leaves "A"ELSE S as one operand. In A*-1 the minus splits first and A* remains on its
// left. Call arguments are checked from the last one back: SendAll(1, "A") has two wrong arguments
// and the error is about the string. The folding rows pass the limits of a 32-bit LONG:
// (-2147483647-1)/(-1) would be 2147483648. The 20000 LONGs of the local array take 80000 bytes,
// more than the 16-bit size operand of ENTER can hold.
const std::vector<ErrorCase> kErrorCases = {
    {"two blanks join words at top level", {"DIM  X AS LONG"}, 1, "syntax error"},
    {"two blanks join words in a procedure",
     {"SUB A()", "DIM  X AS LONG", "END SUB"},
     2,
     "invalid function 'DIMX AS LONG'"},
    {"unbalanced parenthesis inside a literal",
     {"SUB A()", "SendAll(\":)\", 1)", "END SUB"},
     2,
     "expected: opening or closing parentheses"},
    {"unclosed quotes", {"SUB A()", "SendAll(\"HI, 1)", "END SUB"}, 2, "expected: closing quotes"},
    {"literal then blank ELSE in a one-line IF",
     {"DIM S AS STRING", "SUB A()", "IF 1 THEN S = \"A\" ELSE S = \"B\"", "END SUB"},
     3,
     "no such token '\"A\"ELSE S'"},
    {"operator after operator",
     {"DIM A AS LONG", "SUB F()", "A = A*-1", "END SUB"},
     3,
     "no such token 'A*'"},
    {"non-constant exponent",
     {"DIM X AS LONG", "SUB F()", "X = X^2", "END SUB"},
     3,
     "non-constant exponent operator not yet available"},
    {"constant expression in CONST", {"CONST X = 5+1"}, 1, "invalid number"},
    {"SUB without parentheses", {"SUB MAIN", "END SUB"}, 1, "syntax error"},
    {"assignment at top level", {"DIM X AS LONG", "X = 1"}, 2, "statement cannot be used here"},
    {"SUB left open", {"SUB A()", "", "DIM X AS LONG", ""}, 4, "expected: 'END SUB'"},
    {"FUNCTION left open", {"FUNCTION A() AS LONG"}, 1, "expected: 'END FUNCTION'"},
    {"TYPE left open", {"TYPE POINT", "DIM X AS LONG"}, 2, "expected: 'END TYPE'"},
    {"IF left open in a procedure",
     {"SUB A()", "IF 1 THEN", "END SUB"},
     3,
     "statement cannot be used here"},
    {"NEXT inside an IF inside the FOR",
     {"SUB A()", "DIM I AS LONG", "FOR I = 1 TO 2", "IF I THEN", "NEXT", "END IF", "END SUB"},
     5,
     "statement cannot be used here"},
    {"second CASE ELSE",
     {"SUB A(X AS LONG)", "SELECT CASE X", "CASE ELSE", "CASE ELSE", "END SELECT", "END SUB"},
     4,
     "CASE ELSE must be last CASE statement in SELECT CASE"},
    {"CASE after CASE ELSE",
     {"SUB A(X AS LONG)", "SELECT CASE X", "CASE ELSE", "CASE 1", "END SELECT", "END SUB"},
     4,
     "CASE ELSE must be last CASE statement in SELECT CASE"},
    {"CASE with a variable",
     {"SUB A(X AS LONG, Y AS LONG)", "SELECT CASE X", "CASE Y", "END SELECT", "END SUB"},
     3,
     "expression must be a constant"},
    {"keyword as a name",
     {"DIM IF AS LONG"},
     1,
     "token name 'IF' is already in use or is a reserved name"},
    {"name starting with a digit", {"DIM 2X AS LONG"}, 1, "string '2X' is not a valid token name"},
    {"prelude constant as a name",
     {"DIM WHITE AS LONG"},
     1,
     "token name 'WHITE' is already in use or is a reserved name"},
    {"host function as a name",
     {"SUB ABS()", "END SUB"},
     1,
     "token name 'ABS' is already in use or is a reserved name"},
    {"zero array index",
     {"DIM A(3,0) AS LONG"},
     1,
     "variable array indexes must be non-zero positive constants"},
    {"non-number array index",
     {"DIM A(N) AS LONG"},
     1,
     "variable array indexes must be non-zero positive constants"},
    {"sixteen dimensions",
     {"DIM A(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1) AS LONG"},
     1,
     "array contains too many indexes"},
    {"no array indexes", {"DIM A() AS LONG"}, 1, "expected: variable array indexes"},
    {"array element",
     {"DIM A(10) AS LONG", "SUB F()", "A(1) = 2", "END SUB"},
     3,
     "cannot use arrays yet"},
    {"array as a value",
     {"DIM A(10) AS LONG", "DIM B AS LONG", "SUB F()", "B = A", "END SUB"},
     4,
     "variable 'A' is an array"},
    {"scalar with parentheses",
     {"DIM B AS LONG", "SUB F()", "B = B(1)", "END SUB"},
     3,
     "variable 'B' is not an array"},
    {"unfinished FOR", {"SUB F()", "FOR X=", "END SUB"}, 2, "invalid expression ''"},
    {"empty parentheses as an operand",
     {"DIM B AS LONG", "SUB F()", "B = ()", "END SUB"},
     3,
     "invalid expression ''"},
    {"declaration without AS", {"DIM X LONG"}, 1, "expected: <variable> AS <type>"},
    {"unknown type", {"DIM X AS FOO"}, 1, "string 'FOO' is not a valid type"},
    {"unknown return type",
     {"FUNCTION F() AS FOO", "END FUNCTION"},
     1,
     "string 'FOO' is not a valid type"},
    {"invalid constant value", {"CONST X = Y"}, 1, "invalid number"},
    {"array parameter",
     {"SUB F(A(2) AS LONG)", "END SUB"},
     1,
     "cannot use arrays as function parameters"},
    {"duplicate parameter",
     {"SUB F(A AS LONG, A AS LONG)", "END SUB"},
     1,
     "token name 'A' is already in use or is a reserved name"},
    {"external in a procedure",
     {"SUB F()", "EXTERNAL SUB G() = 1", "END SUB"},
     2,
     "external sub definition not allowed here"},
    {"external function in a procedure",
     {"SUB F()", "EXTERNAL FUNCTION G() AS LONG = 1", "END SUB"},
     2,
     "external function definition not allowed here"},
    {"bad lookup number", {"EXTERNAL SUB G() = X1"}, 1, "invalid external lookup number 'X1'"},
    {"string in arithmetic",
     {"DIM S AS STRING", "DIM X AS LONG", "SUB F()", "X = S + 1", "END SUB"},
     4,
     "cannot use type 'STRING' in an expression"},
    {"string as condition",
     {"DIM S AS STRING", "SUB F()", "IF S THEN", "END IF", "END SUB"},
     3,
     "cannot use type 'STRING' in an expression"},
    {"string FOR counter",
     {"DIM S AS STRING", "SUB F()", "FOR S = 1 TO 2", "NEXT", "END SUB"},
     3,
     "cannot use type 'STRING' in an expression"},
    {"FOR counter not a variable",
     {"SUB F()", "FOR 1 = 1 TO 2", "NEXT", "END SUB"},
     2,
     "invalid variable '1'"},
    {"string to long",
     {"DIM X AS LONG", "SUB F()", "X = \"A\"", "END SUB"},
     3,
     "cannot convert type 'STRING' to type 'LONG'"},
    {"function result of the wrong type",
     {"FUNCTION F() AS STRING", "F = 1", "END FUNCTION"},
     2,
     "cannot convert type 'LONG' to type 'STRING'"},
    {"assignment to a constant",
     {"SUB F()", "CONTINUE = 1", "END SUB"},
     2,
     "invalid variable 'CONTINUE'"},
    {"wrong argument count",
     {"SUB F()", "SendAll(\"A\")", "END SUB"},
     2,
     "wrong number of parameters to function 'SENDALL'"},
    {"wrong argument type",
     {"SUB F()", "SendAll(1, 2)", "END SUB"},
     2,
     "cannot convert type 'LONG' to type 'STRING'"},
    {"last argument checked first",
     {"SUB F()", "SendAll(1, \"A\")", "END SUB"},
     2,
     "cannot convert type 'STRING' to type 'LONG'"},
    {"sub as a value",
     {"DIM X AS LONG", "SUB F()", "X = GetMaxPlayers() + SendAll(\"A\", 1)", "END SUB"},
     3,
     "sub 'SENDALL' does not return a value"},
    {"unknown name", {"DIM X AS LONG", "SUB F()", "X = Y", "END SUB"}, 3, "no such token 'Y'"},
    {"type as a value",
     {"DIM X AS LONG", "SUB F()", "X = LONG", "END SUB"},
     3,
     "no such token 'LONG'"},
    {"member of a variable",
     {"DIM X AS LONG", "SUB F()", "X = X.Y", "END SUB"},
     3,
     "member functions not yet available"},
    {"member of a constant",
     {"DIM X AS LONG", "SUB F()", "X = CONTINUE.Y", "END SUB"},
     3,
     "'CONTINUE' does not have member functions"},
    {"unknown statement",
     {"SUB F(X AS LONG)", "PRINT X", "END SUB"},
     2,
     "invalid function 'PRINT X'"},
    {"call of a variable",
     {"DIM X AS LONG", "SUB F()", "CALL X", "END SUB"},
     2 + 1,
     "invalid function 'X'"},
    {"GOTO to no label", {"SUB F()", "GOTO NOWHERE", "END SUB"}, 2, "invalid label 'NOWHERE'"},
    {"GOTO to another procedure's label",
     {"SUB F()", "HERE:", "END SUB", "SUB G()", "GOTO HERE", "END SUB"},
     5,
     "invalid label 'HERE'"},
    {"second ELSE",
     {"SUB F()", "IF 1 THEN", "ELSE", "ELSE", "END IF", "END SUB"},
     4,
     "only one ELSE statement is allowed per IF statement"},
    {"END IF without IF", {"SUB F()", "END IF", "END SUB"}, 2, "statement cannot be used here"},
    {"EXIT FOR outside a FOR",
     {"SUB F()", "EXIT FOR", "END SUB"},
     2,
     "statement cannot be used here"},
    {"label at top level", {"HERE:"}, 1, "statement cannot be used here"},
    {"procedure inside a procedure",
     {"SUB F()", "SUB G()", "END SUB", "END SUB"},
     2,
     "statement cannot be used here"},
    {"division by zero folded",
     {"DIM X AS LONG", "SUB F()", "X = 1/0", "END SUB"},
     3,
     "division by zero in constant expression"},
    {"remainder by zero folded",
     {"DIM X AS LONG", "SUB F()", "X = 7%(2-2)", "END SUB"},
     3,
     "division by zero in constant expression"},
    {"overflowing division folded",
     {"DIM X AS LONG", "SUB F()", "X = (-2147483647-1)/(-1)", "END SUB"},
     3,
     "constant expression overflows"},
    {"overflowing remainder folded",
     {"DIM X AS LONG", "SUB F()", "X = -2147483648%(-1)", "END SUB"},
     3,
     "constant expression overflows"},
    {"overflowing power folded",
     {"DIM X AS LONG", "SUB F()", "X = 10^20", "END SUB"},
     3,
     "constant expression overflows"},
    {"local array too large for the frame",
     {"SUB F()", "DIM A(20000) AS LONG", "END SUB"},
     2,
     "variable 'A' is too large"},
    {"global arrays too large for the image",
     {"DIM A(2000,2000,2) AS LONG"},
     1,
     "variable 'A' is too large"},
};

// Holds no state of its own; each row compiles afresh. GoogleTest lists the rows under
// Table/CompileErrors and the plain TEST of the same name under CompileErrors, so the filter
// CompileErrors.* leaves the table out.
class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, FirstErrorHasItsLineAndText) {
    const ErrorCase& c = GetParam();
    const CompileOutcome outcome = CompileDesigner(c.lines);
    EXPECT_FALSE(outcome.Succeeded);
    // A failed build hands out neither assembler text nor a function table, even where the lines
    // before the error were valid.
    EXPECT_TRUE(outcome.Assembly.empty());
    EXPECT_TRUE(outcome.Functions.empty());
    ASSERT_EQ(outcome.Errors.size(), 1u) << "only the first error is reported";
    EXPECT_EQ(FirstDesignerError(outcome), std::make_pair(c.line, std::string(c.message)));
    EXPECT_EQ(outcome.Log,
              std::to_string(c.line + kStandardPreludeLines) + ": " + c.message + "\n");
    EXPECT_EQ(outcome.Progress.back(), kProgressError);
}

INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name and refuses duplicates, so two rows whose names
                             // differ only in punctuation would collide.
                             std::string name;
                             // isalnum is undefined for negative values other than EOF, hence the
                             // cast to unsigned char. "one-line IF" turns into one_line_IF.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(CompileErrorsMore, ErrorsOfPassTwoComeAfterBothPassesStarted) {
    const CompileOutcome outcome = CompileDesigner({"DIM X AS LONG", "X = 1"});
    // The declaration is valid and the assignment at top level is found only in pass two, so both
    // 1 and 2 come before the error code.
    EXPECT_EQ(outcome.Progress, (std::vector<int>{1, 2, 101}));
    // The reserved name is refused in pass one already, so 2 is never sent.
    const CompileOutcome pass1 = CompileDesigner({"DIM IF AS LONG"});
    EXPECT_EQ(pass1.Progress, (std::vector<int>{1, 101}));
}

// A split adds a line to the compiler's count and so moves the errors after it. The three builds
// cover an error in the second piece, an error after the split, and the limit itself.
TEST(CompileErrorsMore, LongLineIsSplitAt499Characters) {
    // 600 characters: a comment line of 499, then 101 characters that are
    // not a statement. The error names the 101 characters and line 2, and a
    // later error is one line further down than in the designer's text.
    const std::string comment = "'" + std::string(498, 'A');
    // Has no comment mark of its own, so once cut off it is read as a statement. Without the split
    // all 600 characters would be one comment and nothing would fail.
    const std::string rest(101, 'B');
    const CompileOutcome split = CompileDesigner({comment + rest});
    EXPECT_EQ(FirstDesignerError(split), std::make_pair(2, std::string("syntax error")));

    // The second piece starts with its own comment mark here, so both pieces come out empty and
    // the build goes on. FOO is the third line of the text but the fourth counted: two pieces, SUB
    // F(), FOO.
    const CompileOutcome later = CompileDesigner(
        {"'" + std::string(498, 'A') + "'" + std::string(100, 'A'), "SUB F()", "FOO", "END SUB"});
    EXPECT_EQ(FirstDesignerError(later), std::make_pair(4, std::string("invalid function 'FOO'")));

    // Exactly 499 characters is one line.
    const CompileOutcome exact =
        CompileDesigner({"'" + std::string(498, 'A'), "SUB F()", "FOO", "END SUB"});
    EXPECT_EQ(FirstDesignerError(exact), std::make_pair(3, std::string("invalid function 'FOO'")));
}

TEST(CompileErrorsMore, OnlyTheFirstErrorIsLogged) {
    const CompileOutcome outcome = CompileDesigner({"SUB F()", "FOO", "BAR", "END SUB"});
    ASSERT_EQ(outcome.Errors.size(), 1u);
    EXPECT_EQ(outcome.Log, "200: invalid function 'FOO'\n");
}

TEST(CompileErrorsMore, CarriageReturnBeforeLineFeedIsDropped) {
    // Goes to Compile directly because CompileDesigner joins its lines with LF alone. A CR left in
    // place would become part of the statement text.
    const CompileOutcome outcome = Compile("SUB F()\r\nEND SUB\r\n");
    EXPECT_TRUE(outcome.Succeeded) << outcome.Log;
}

}  // namespace
}  // namespace tarn::testing

namespace tarn::testing {
namespace {

// A full disk while the assembler text is written is said as such, with the
// file, not as a want of memory.
TEST(CompileErrors, FullDiskNamesTheFileAndTheReason) {
    // The process id keeps test runs that share the temporary directory from using the same mount
    // point.
    const std::filesystem::path small =
        std::filesystem::temp_directory_path() / ("tarn-full-" + std::to_string(::getpid()));
    std::filesystem::create_directories(small);
    // Mounting needs privileges that an ordinary account lacks, so a refusal skips the test
    // instead of failing it.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
        std::filesystem::remove(small);
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    }
    {
        // Written before the filler so that the source gets its space. Each stream is a temporary,
        // closed at the end of its statement, so the data is handed to the file system before the
        // compiler starts.
        std::ofstream(small / "temp.bas") << JoinLines({"SUB A()", "END SUB"});
        // With 4 KiB pages the disk holds four. The source takes one and 15 KiB would need four
        // more, so the filler takes the remaining three and is cut short, leaving nothing for
        // temp.asm.
        std::ofstream(small / "filler") << std::string(15 * 1024, 'x');
    }
    std::vector<std::string> errors;
    CompilerCallbacks callbacks;
    callbacks.OnError = [&](int, const std::string& message) { errors.push_back(message); };
    ScriptCompiler compiler(callbacks, small);
    // Only the flag is kept, so the disk can be unmounted before the checks and a failing ASSERT
    // leaves no mount behind.
    const bool built =
        compiler.TranslateSource(small / "temp.bas", small / "temp.asm", small / "temp.log")
            .Succeeded;
    ::umount(small.c_str());
    // Has to follow the unmount: a directory in use as a mount point cannot be removed.
    std::filesystem::remove_all(small);
    EXPECT_FALSE(built);
    ASSERT_EQ(errors.size(), 1u);
    // The ending is the system's own text for ENOSPC, so the message has to carry the real reason
    // of the failed write.
    EXPECT_EQ(errors[0],
              "unable to write '" + (small / "temp.asm").string() + "': No space left on device");
}

}  // namespace
}  // namespace tarn::testing
