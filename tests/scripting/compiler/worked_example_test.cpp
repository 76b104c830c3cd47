// The worked example: a FUNCTION and a SUB with a FOR loop, a one-line IF,
// a comparison, a host call and a string literal, line for line.
#include <gtest/gtest.h>

#include "compiler_test_support.h"

namespace tarn::testing {
namespace {

// SendPlayer and "Hi" are in mixed case on purpose for the comparison: the name comes out as
// xf_SENDPLAYER, the literal unchanged.
const std::vector<std::string> kDesignerText = {
    "FUNCTION ADDTWO(A AS LONG, B AS LONG) AS LONG",
    "ADDTWO = A + B",
    "END FUNCTION",
    "SUB MAIN(P AS LONG)",
    "DIM I AS LONG",
    "FOR I = 1 TO 3",
    "IF ADDTWO(I, 2) > 4 THEN SendPlayer(P, \"Hi\", 15)",
    "NEXT",
    "END SUB",
};

const std::vector<std::string> kExpectedLines = {
    "",
    ";/* Function ADDTWO Variable Definitions */",
    "RETURN@ADDTWO equ 4",
    "lv_A@ADDTWO equ -8",
    "lv_B@ADDTWO equ -12",
    "",
    ";/* Function ADDTWO */",
    "f_ADDTWO:",
    "ENTER 4,0",
    "MOV EAX,DWORD [EBP-lv_A@ADDTWO]",
    "ADD EAX,DWORD [EBP-lv_B@ADDTWO]",
    "MOV DWORD [EBP-RETURN@ADDTWO],EAX",
    "MOV EAX,[EBP-RETURN@ADDTWO]",
    "LEAVE",
    "RET 8",
    "",
    ";/* Function MAIN Variable Definitions */",
    "lv_P@MAIN equ -8",
    "lv_I@MAIN equ 4",
    "",
    ";/* Function MAIN */",
    "f_MAIN:",
    "ENTER 4,0",
    "XOR EAX,EAX",
    "MOV [EBP-lv_I@MAIN],EAX",
    "MOV DWORD [EBP-lv_I@MAIN],1",
    "for1:",
    "PUSH DWORD 2",
    "PUSH DWORD [EBP-lv_I@MAIN]",
    "LEA EAX,[ESI+f_ADDTWO]",
    "CALL EAX",
    "CMP EAX,4",
    "JG misc1",
    "XOR EAX,EAX",
    "JMP misc2",
    "misc1:",
    "MOV EAX,-1",
    "misc2:",
    "TEST EAX,EAX",
    "JNZ if1",
    "LEA EAX,[ESI+endif1]",
    "JMP EAX",
    "if1:",
    "PUSH DWORD 15",
    "LEA EAX,[ESI+string0]",
    "PUSH EAX",
    "PUSH DWORD [EBP-lv_P@MAIN]",
    "CALL [EDI+xf_SENDPLAYER]",
    "endif1:",
    "INC DWORD [EBP-lv_I@MAIN]",
    "CMP DWORD [EBP-lv_I@MAIN],3",
    "JG exitfor1",
    "LEA EAX,[ESI+for1]",
    "JMP EAX",
    "exitfor1:",
    "LEAVE",
    "RET 4",
    "",
    ";/* String Data */",
    "string0:",
    "DB \"Hi\",0",
};

TEST(WorkedExample, ProducesTheExactAssemblerText) {
    const CompileOutcome outcome = Compile(JoinLines(kDesignerText));
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    EXPECT_EQ(outcome.Assembly, StandardHostLines() + JoinLines(kExpectedLines));
}

TEST(WorkedExample, HostLinesRunFromAbsToTheLastHostFunction) {
    const CompileOutcome outcome = Compile(JoinLines(kDesignerText));
    ASSERT_TRUE(outcome.Succeeded);
    // The LF on both sides makes this match a whole line. Offsets are four times the lookup
    // number: 0, 7 and 147 give 0, 28 and 588.
    EXPECT_NE(outcome.Assembly.find("\nxf_ABS equ 0\n"), std::string::npos);
    EXPECT_NE(outcome.Assembly.find("\nxf_SENDPLAYER equ 28\n"), std::string::npos);
    EXPECT_NE(outcome.Assembly.find("\nxf_GETNPCTARGETDISTANCE equ 588\n"), std::string::npos);
}

TEST(WorkedExample, FunctionTableAndProgress) {
    const CompileOutcome outcome = Compile(JoinLines(kDesignerText));
    ASSERT_TRUE(outcome.Succeeded);
    // The 2 and 1 in third place agree with the parameter counts; the last value is 1 for the
    // FUNCTION returning LONG and 0 for the SUB.
    const std::vector<CompiledFunction> expected = {{"ADDTWO", 0, 2, 1}, {"MAIN", 0, 1, 0}};
    EXPECT_EQ(outcome.Functions, expected);
    // A successful build ends with 100, after both passes have been announced.
    EXPECT_EQ(outcome.Progress, (std::vector<int>{1, 2, 100}));
    EXPECT_TRUE(outcome.Errors.empty());
    EXPECT_TRUE(outcome.Log.empty());
}

TEST(WorkedExample, LowerCaseSourceGivesTheSameText) {
    std::vector<std::string> lower;
    // Taken by value, so lowering the letters leaves the shared text untouched for the other
    // tests.
    for (std::string line : kDesignerText) {
        bool inQuote = false;
        for (char& c : line) {
            // Letters between quotes keep their case, because the expected DB line contains "Hi"
            // exactly as written.
            if (c == '"') inQuote = !inQuote;
            if (!inQuote && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        lower.push_back(line);
    }
    const CompileOutcome outcome = Compile(JoinLines(lower));
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    EXPECT_EQ(outcome.Assembly, StandardHostLines() + JoinLines(kExpectedLines));
}

}  // namespace
}  // namespace tarn::testing
