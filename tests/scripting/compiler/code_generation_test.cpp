// Generated text for the constructs that matter: operand order and swaps,
// folding, frames, blocks with their label numbers, storage and strings.
#include <gtest/gtest.h>

#include <cctype>

#include "compiler_test_support.h"

namespace tarn::testing {
namespace {

// The comparison's seven lines with the given jump and numbers k, k+1.
std::vector<std::string> Comparison(const std::string& operand, const std::string& jump, int k) {
    // The jump decides the value left in EAX: taken gives -1, not taken gives 0, the same truth
    // values that folding produces. The left operand must already be in EAX, so callers put its
    // load before this block. Each comparison uses up two misc numbers, which is why the second
    // comparison in one procedure is written with k = 3 rather than 2.
    return {"CMP EAX," + operand,
            jump + " misc" + std::to_string(k),
            "XOR EAX,EAX",
            "JMP misc" + std::to_string(k + 1),
            "misc" + std::to_string(k) + ":",
            "MOV EAX,-1",
            "misc" + std::to_string(k + 1) + ":"};
}

// Joins line groups in the order given, so that a case can mix literal lines with the shared
// blocks for calls and comparisons. The parts are copied, which leaves constants such as kCallF
// free to be used several times in one case. An empty part adds nothing.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The address passes through EAX and the result comes back in EAX, so code that follows a call
// goes on working with EAX directly. These two constants must stay defined above kCodeCases,
// because objects at namespace scope in one source file are initialized in the order of their
// definitions and the table copies them.
const std::vector<std::string> kCallF = {"LEA EAX,[ESI+f_F]", "CALL EAX"};
const std::vector<std::string> kCallG = {"LEA EAX,[ESI+f_G]", "CALL EAX"};

struct CodeCase {
    // Becomes the test's name once every character that is not a letter or digit has turned into
    // an underscore. Names must therefore still differ after that change: "a-b" and "a b" would
    // both give a_b, and the test framework rejects duplicates.
    const char* name;
    // One entry for each source line. Block statements need separate entries for their opening,
    // inner and closing lines, while a one-line IF is a single entry.
    std::vector<std::string> body;      // statements of SUB T()
    // Compared exactly, labels included. Each kind of label counts from 1 within the case, and an
    // outer block takes its number before the blocks inside it. In a SELECT the tested value has
    // to survive in EAX until a CASE matches, so the jump to the next test goes through EBX,
    // whereas the jump out of a finished CASE may use EAX.
    std::vector<std::string> expected;  // the code between ENTER and LEAVE
};

// Declarations every case can use: globals X, Y, S and functions F, G.
const std::vector<std::string> kDeclarations = {
    "DIM X AS LONG, Y AS LONG", "DIM S AS STRING", "FUNCTION F() AS LONG", "END FUNCTION",
    "FUNCTION G() AS LONG",     "END FUNCTION",
};

// Several results depend on grouping. 7*5/2 is 7*(5/2) = 7*2 = 14, not 35/2 = 17, and !0+(-7%3) is
// -1 + -1 = -2. When only the right operand is a call, it is computed first and the operands
// change places: 5<F() becomes F()>5, hence JG, and 10-F() with F() = 3 computes 3-10 = -7, which
// NEG turns into 7. With two calls the right one runs first and waits on the stack while the left
// one runs, then POP EBX brings it back.
const std::vector<CodeCase> kCodeCases = {
    {"constant into memory", {"X = 5"}, {"MOV DWORD [ESI+gv_X],5"}},
    {"memory into memory", {"X = Y"}, {"MOV EAX,DWORD [ESI+gv_Y]", "MOV DWORD [ESI+gv_X],EAX"}},
    {"LET form", {"LET X = 1"}, {"MOV DWORD [ESI+gv_X],1"}},
    {"mixed folding 7*5/2", {"X = 7*5/2"}, {"MOV DWORD [ESI+gv_X],14"}},
    {"folding -5*2", {"X = -5*2"}, {"MOV DWORD [ESI+gv_X],-10"}},
    {"folding 2^10", {"X = 2^10"}, {"MOV DWORD [ESI+gv_X],1024"}},
    {"folding left to right", {"X = 10-3-2"}, {"MOV DWORD [ESI+gv_X],5"}},
    {"folding comparisons and logic", {"X = 1=1|2=3&3=3"}, {"MOV DWORD [ESI+gv_X],-1"}},
    {"folding NOT and remainder", {"X = !0+(-7%3)"}, {"MOV DWORD [ESI+gv_X],-2"}},
    {"folding wraps", {"X = 2147483647+1"}, {"MOV DWORD [ESI+gv_X],-2147483648"}},
    {"prelude constant", {"X = WHITE"}, {"MOV DWORD [ESI+gv_X],15"}},
    {"redundant parentheses",
     {"X = ((Y))"},
     {"MOV EAX,DWORD [ESI+gv_Y]", "MOV DWORD [ESI+gv_X],EAX"}},
    {"constant left, memory right: no swap",
     {"X = 5<Y"},
     Concat(
         {{"MOV EAX,5"}, Comparison("DWORD [ESI+gv_Y]", "JL", 1), {"MOV DWORD [ESI+gv_X],EAX"}})},
    {"call right: swapped comparison",
     {"X = 5<F()"},
     Concat({kCallF, Comparison("5", "JG", 1), {"MOV DWORD [ESI+gv_X],EAX"}})},
    {"swapped subtraction",
     {"X = 10-F()"},
     Concat({kCallF, {"SUB EAX,10", "NEG EAX", "MOV DWORD [ESI+gv_X],EAX"}})},
    {"swapped division",
     {"X = 100/F()"},
     Concat(
         {kCallF, {"MOV EBX,EAX", "MOV EAX,100", "CDQ", "IDIV EBX", "MOV DWORD [ESI+gv_X],EAX"}})},
    {"division by a constant",
     {"X = Y/2"},
     {"MOV EAX,DWORD [ESI+gv_Y]", "MOV EBX,2", "CDQ", "IDIV EBX", "MOV DWORD [ESI+gv_X],EAX"}},
    {"division by memory",
     {"X = Y/X"},
     {"MOV EAX,DWORD [ESI+gv_Y]", "CDQ", "IDIV DWORD DWORD [ESI+gv_X]",
      "MOV DWORD [ESI+gv_X],EAX"}},
    {"remainder",
     {"X = Y%3"},
     {"MOV EAX,DWORD [ESI+gv_Y]", "MOV EBX,3", "CDQ", "IDIV EBX", "MOV EAX,EDX",
      "MOV DWORD [ESI+gv_X],EAX"}},
    {"both operands calls",
     {"X = F()+G()"},
     Concat(
         {kCallG, {"PUSH EAX"}, kCallF, {"POP EBX", "ADD EAX,EBX", "MOV DWORD [ESI+gv_X],EAX"}})},
    {"both calls divided",
     {"X = F()/G()"},
     Concat({kCallG,
             {"PUSH EAX"},
             kCallF,
             {"POP EBX", "CDQ", "IDIV DWORD EBX", "MOV DWORD [ESI+gv_X],EAX"}})},
    {"precedence X+Y*2",
     {"X = X+Y*2"},
     {"MOV EAX,DWORD [ESI+gv_Y]", "IMUL EAX,2", "ADD EAX,DWORD [ESI+gv_X]",
      "MOV DWORD [ESI+gv_X],EAX"}},
    {"chain groups to the left",
     {"X = X-Y-1"},
     {"MOV EAX,DWORD [ESI+gv_X]", "SUB EAX,DWORD [ESI+gv_Y]", "SUB EAX,1",
      "MOV DWORD [ESI+gv_X],EAX"}},
    {"swapped at least",
     {"X = 1>=F()"},
     Concat({kCallF, Comparison("1", "JLE", 1), {"MOV DWORD [ESI+gv_X],EAX"}})},
    {"not equal both forms",
     {"X = Y<>1", "X = Y><2"},
     Concat({{"MOV EAX,DWORD [ESI+gv_Y]"},
             Comparison("1", "JNE", 1),
             {"MOV DWORD [ESI+gv_X],EAX"},
             {"MOV EAX,DWORD [ESI+gv_Y]"},
             Comparison("2", "JNE", 3),
             {"MOV DWORD [ESI+gv_X],EAX"}})},
    {"unary on memory",
     {"X = -Y", "X = !Y"},
     {"MOV EAX,DWORD [ESI+gv_Y]", "NEG EAX", "MOV DWORD [ESI+gv_X],EAX", "MOV EAX,DWORD [ESI+gv_Y]",
      "NOT EAX", "MOV DWORD [ESI+gv_X],EAX"}},
    {"logic operators",
     {"X = X&Y|1$2"},
     // AND splits first: X&(Y|(1$2)), the right side in EAX, so the operands swap.
     {"MOV EAX,DWORD [ESI+gv_Y]", "OR EAX,3", "AND EAX,DWORD [ESI+gv_X]",
      "MOV DWORD [ESI+gv_X],EAX"}},
    {"string pointer assignment",
     {"S = \"Hi\""},
     {"LEA EAX,[ESI+string0]", "MOV DWORD [ESI+gv_S],EAX"}},
    {"host call with a string result",
     {"S = Str(X)"},
     {"PUSH DWORD [ESI+gv_X]", "CALL [EDI+xf_STR]", "MOV DWORD [ESI+gv_S],EAX"}},
    {"host call statement",
     {"SendAll(S, RED)"},
     {"PUSH DWORD 4", "PUSH DWORD [ESI+gv_S]", "CALL [EDI+xf_SENDALL]"}},
    {"CALL statement with no arguments", {"CALL F", "F()", "F"}, Concat({kCallF, kCallF, kCallF})},
    {"block IF",
     {"IF X THEN", "X = 1", "END IF"},
     {"MOV EAX,DWORD [ESI+gv_X]", "TEST EAX,EAX", "JNZ if1", "LEA EAX,[ESI+else1]", "JMP EAX",
      "if1:", "MOV DWORD [ESI+gv_X],1", "else1:"}},
    {"block IF with ELSE",
     {"IF 1 THEN", "X = 1", "ELSE", "X = 2", "END IF"},
     {"MOV EAX,1", "TEST EAX,EAX", "JNZ if1", "LEA EAX,[ESI+else1]", "JMP EAX",
      "if1:", "MOV DWORD [ESI+gv_X],1", "LEA EAX,[ESI+endif1]", "JMP EAX",
      "else1:", "MOV DWORD [ESI+gv_X],2", "endif1:"}},
    {"one-line IF with ELSE",
     {"IF X THEN Y = 1 ELSE Y = 2"},
     {"MOV EAX,DWORD [ESI+gv_X]", "TEST EAX,EAX", "JNZ if1", "LEA EAX,[ESI+else1]", "JMP EAX",
      "if1:", "MOV DWORD [ESI+gv_Y],1", "LEA EAX,[ESI+endif1]", "JMP EAX",
      "else1:", "MOV DWORD [ESI+gv_Y],2", "endif1:"}},
    {"nested one-line IFs take the outer number first",
     {"IF X THEN IF Y THEN CALL F ELSE CALL G"},
     Concat({{"MOV EAX,DWORD [ESI+gv_X]", "TEST EAX,EAX", "JNZ if1", "LEA EAX,[ESI+else1]",
              "JMP EAX", "if1:", "MOV EAX,DWORD [ESI+gv_Y]", "TEST EAX,EAX", "JNZ if2",
              "LEA EAX,[ESI+endif2]", "JMP EAX", "if2:"},
             kCallF,
             {"endif2:", "LEA EAX,[ESI+endif1]", "JMP EAX", "else1:"},
             kCallG,
             {"endif1:"}})},
    {"WHILE loop",
     {"WHILE X<3", "X = X+1", "WEND"},
     Concat({{"while1:", "MOV EAX,DWORD [ESI+gv_X]"},
             Comparison("3", "JL", 1),
             {"TEST EAX,EAX", "JNZ while_1", "LEA EAX,[ESI+exitwhile1]", "JMP EAX",
              "while_1:", "MOV EAX,DWORD [ESI+gv_X]", "ADD EAX,1", "MOV DWORD [ESI+gv_X],EAX",
              "LEA EAX,[ESI+while1]", "JMP EAX", "exitwhile1:"}})},
    {"FOR with memory bounds and EXIT FOR",
     {"FOR X = Y TO Y", "IF X THEN EXIT FOR", "NEXT X"},
     {"MOV EBX,DWORD [ESI+gv_Y]", "MOV DWORD [ESI+gv_X],EBX", "for1:", "MOV EAX,DWORD [ESI+gv_X]",
      "TEST EAX,EAX", "JNZ if1", "LEA EAX,[ESI+endif1]", "JMP EAX",
      "if1:", "LEA EAX,[ESI+exitfor1]", "JMP EAX", "endif1:", "INC DWORD [ESI+gv_X]",
      "MOV EBX,DWORD [ESI+gv_Y]", "CMP DWORD [ESI+gv_X],EBX", "JG exitfor1", "LEA EAX,[ESI+for1]",
      "JMP EAX", "exitfor1:"}},
    {"FOR with computed bounds",
     {"FOR X = F() TO G()", "NEXT"},
     Concat({kCallF,
             {"MOV DWORD [ESI+gv_X],EAX", "for1:"},
             kCallG,
             {"INC DWORD [ESI+gv_X]", "CMP DWORD [ESI+gv_X],EAX", "JG exitfor1",
              "LEA EAX,[ESI+for1]", "JMP EAX", "exitfor1:"}})},
    {"nested FOR numbers from the outside in",
     {"FOR X = 1 TO 2", "FOR Y = 1 TO 2", "NEXT", "NEXT"},
     {"MOV DWORD [ESI+gv_X],1", "for1:", "MOV DWORD [ESI+gv_Y],1", "for2:", "INC DWORD [ESI+gv_Y]",
      "CMP DWORD [ESI+gv_Y],2", "JG exitfor2", "LEA EAX,[ESI+for2]", "JMP EAX",
      "exitfor2:", "INC DWORD [ESI+gv_X]", "CMP DWORD [ESI+gv_X],2", "JG exitfor1",
      "LEA EAX,[ESI+for1]", "JMP EAX", "exitfor1:"}},
    {"SELECT with cases and CASE ELSE",
     {"SELECT CASE X", "CASE 1", "Y = 1", "CASE 2+1", "Y = 3", "CASE ELSE", "Y = 0", "END SELECT"},
     {"MOV EAX,DWORD [ESI+gv_X]",
      "CMP EAX,1",
      "JE case_1_0",
      "LEA EBX,[ESI+case1_1]",
      "JMP EBX",
      "case_1_0:",
      "MOV DWORD [ESI+gv_Y],1",
      "LEA EAX,[ESI+endselect1]",
      "JMP EAX",
      "case1_1:",
      "CMP EAX,3",
      "JE case_1_1",
      "LEA EBX,[ESI+case1_2]",
      "JMP EBX",
      "case_1_1:",
      "MOV DWORD [ESI+gv_Y],3",
      "LEA EAX,[ESI+endselect1]",
      "JMP EAX",
      "case1_2:",
      "MOV DWORD [ESI+gv_Y],0",
      "endselect1:"}},
    {"SELECT with one CASE",
     {"SELECT CASE 2", "CASE WHITE", "END SELECT"},
     {"MOV EAX,2", "CMP EAX,15", "JE case_1_0", "LEA EBX,[ESI+case1_1]", "JMP EBX",
      "case_1_0:", "case1_1:", "endselect1:"}},
    {"SELECT without CASE",
     {"SELECT CASE X", "END SELECT"},
     {"MOV EAX,DWORD [ESI+gv_X]", "case1_0:", "endselect1:"}},
    {"GOTO forward and a label",
     {"GOTO DONE", "X = 1", "DONE:"},
     {"LEA EAX,[ESI+l_DONE@T]", "JMP EAX", "MOV DWORD [ESI+gv_X],1", "l_DONE@T:"}},
    {"label as a value",
     {"HERE:", "X = HERE"},
     {"l_HERE@T:", "LEA EAX,[ESI+l_HERE@T]", "MOV DWORD [ESI+gv_X],EAX"}},
    {"EXIT SUB", {"EXIT SUB"}, {"LEAVE", "RET"}},
    {"comment and blank-only lines",
     {"' a comment", "   ", "X = 1 ; trailing"},
     {"MOV DWORD [ESI+gv_X],1"}},
};

// Holds no state of its own; every case compiles its own program, so cases cannot influence each
// other's label numbers.
class CodeGeneration : public ::testing::TestWithParam<CodeCase> {};

// Wraps the case's body in a complete program, compiles it and compares the whole text of
// procedure T, so an extra, missing or reordered line fails the case.
TEST_P(CodeGeneration, BodyText) {
    const CodeCase& c = GetParam();
    // The declarations come first and also generate code for F and G. That code stays out of the
    // comparison because only T's lines are taken from the result.
    std::vector<std::string> lines = kDeclarations;
    // The name T is part of the expected text: labels declared in a body come out with the suffix
    // @T, as in l_DONE@T.
    lines.push_back("SUB T()");
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    lines.push_back("END SUB");
    const CompileOutcome outcome = CompileDesigner(lines);
    // Stops here on a failed compile and prints the log, since comparing the assembly would then
    // only hide the real cause.
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    // The zero frame size fits because T has no locals. A body with its own DIM would reserve
    // space and cannot be expressed in this table; such frames are checked in the layout tests
    // below.
    std::vector<std::string> expected = {"f_T:", "ENTER 0,0"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    // Added for every case, even when the body leaves early, so EXIT SUB yields LEAVE and RET
    // twice. RET has no operand because T takes no parameters.
    expected.push_back("LEAVE");
    expected.push_back("RET");
    EXPECT_EQ(FunctionLines(outcome.Assembly, "T"), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CodeGeneration, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             std::string name;
                             // The framework accepts only letters, digits and underscores in test
                             // names, so "folding 2^10" becomes folding_2_10. The cast is needed
                             // because isalnum is undefined for negative values, which a plain
                             // char may hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(CodeGenerationLayout, ProcedureWithoutTableHasNoDefinitions) {
    const CompileOutcome outcome = CompileDesigner({"SUB A()", "END SUB"});
    ASSERT_TRUE(outcome.Succeeded);
    // A SUB returns no value, so nothing is loaded into EAX before LEAVE, unlike the end of a
    // FUNCTION.
    EXPECT_EQ(DesignerPart(outcome.Assembly), "\n;/* Function A */\nf_A:\nENTER 0,0\nLEAVE\nRET\n");
}

// A constant and a label take no room in the frame, so the definitions heading is followed by no
// equ lines and the frame size stays 0.
TEST(CodeGenerationLayout, LabelOrConstantOnlyStillGetsTheComment) {
    const CompileOutcome outcome = CompileDesigner({"SUB A()", "CONST K = 3", "HERE:", "END SUB"});
    ASSERT_TRUE(outcome.Succeeded);
    EXPECT_EQ(DesignerPart(outcome.Assembly),
              "\n;/* Function A Variable Definitions */\n\n;/* Function A */\nf_A:\nENTER "
              "0,0\nl_HERE@A:\nLEAVE\nRET\n");
}

// Offsets are subtracted from EBP, so parameters, which lie above it, get negative values: -8
// means EBP+8. Below EBP the return value takes the first 4 bytes, A ends at 8, the three elements
// of B add 12 to reach 20, and C ends at 24, which is also the size given to ENTER.
TEST(CodeGenerationLayout, FrameOfAFunctionWithLocalsAndParameters) {
    // Assigning to the function's own name stores into the return slot, and each exit loads that
    // slot into EAX. EXIT FUNCTION writes a full exit sequence and END FUNCTION writes another, so
    // the sequence appears twice. RET 8 removes the two 4-byte parameters from the stack.
    const CompileOutcome outcome = CompileDesigner(
        {"FUNCTION F(P AS LONG, Q AS STRING) AS STRING", "DIM A AS LONG, B(3) AS LONG",
         "DIM C AS STRING", "F = Q", "EXIT FUNCTION", "END FUNCTION"});
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    EXPECT_EQ(DesignerPart(outcome.Assembly), JoinLines({"",
                                                         ";/* Function F Variable Definitions */",
                                                         "RETURN@F equ 4",
                                                         "lv_P@F equ -8",
                                                         "lv_Q@F equ -12",
                                                         "lv_A@F equ 8",
                                                         "lv_B@F equ 20",
                                                         "lv_C@F equ 24",
                                                         "",
                                                         ";/* Function F */",
                                                         "f_F:",
                                                         "ENTER 24,0",
                                                         "XOR EAX,EAX",
                                                         "MOV [EBP-lv_A@F],EAX",
                                                         "MOV [EBP-lv_B@F],EAX",
                                                         "MOV [EBP-lv_C@F],EAX",
                                                         "MOV EAX,DWORD [EBP-lv_Q@F]",
                                                         "MOV [EBP-RETURN@F],EAX",
                                                         "MOV EAX,[EBP-RETURN@F]",
                                                         "LEAVE",
                                                         "RET 8",
                                                         "MOV EAX,[EBP-RETURN@F]",
                                                         "LEAVE",
                                                         "RET 8"}));
}

TEST(CodeGenerationLayout, LocalHidesGlobal) {
    const CompileOutcome outcome =
        CompileDesigner({"DIM X AS LONG", "SUB A()", "DIM X AS LONG", "X = 1", "END SUB"});
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    // The line breaks around the searched text make it match a whole line. A store to the global
    // would read [ESI+gv_X] instead.
    EXPECT_NE(outcome.Assembly.find("\nMOV DWORD [EBP-lv_X@A],1\n"), std::string::npos);
}

// Dimensions are element counts, not highest indexes: A(250) gives 250 values, split as 100, 100
// and 50, and M(2,3) gives 2*3 = 6. A new DD line begins after each hundred values.
TEST(CodeGenerationLayout, GlobalStorageHundredValuesALine) {
    const CompileOutcome outcome =
        CompileDesigner({"DIM X AS LONG", "DIM A(250) AS LONG", "DIM M(2,3) AS STRING"});
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    // The text already holds the first value, so the loop starts at 1 and appends 99 more; the
    // same holds for the line of fifty below.
    std::string hundred = "DD 0";
    for (int i = 1; i < 100; ++i) hundred += ",0";
    std::string fifty = "DD 0";
    for (int i = 1; i < 50; ++i) fifty += ",0";
    EXPECT_EQ(DesignerPart(outcome.Assembly),
              JoinLines({"", ";/* Global Variables */", "gv_X:", "DD 0", "gv_A:", hundred, hundred,
                         fifty, "gv_M:", "DD 0,0,0,0,0,0"}));
}

// The second literal contains a semicolon and apostrophes, both of which start a comment outside
// quotes, so it also checks that they are kept as text inside a string.
TEST(CodeGenerationLayout, StringsAreSharedAndNumberedByFirstUse) {
    const CompileOutcome outcome =
        CompileDesigner({"SUB A()", "SendAll(\"one\", 1)", "SendAll(\"Two; 'x'\", 1)",
                         "SendAll(\"one\", 1)", "END SUB"});
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    const std::string text = DesignerPart(outcome.Assembly);
    // Pins the heading, the order of the entries and the zero byte that ends each string.
    EXPECT_NE(
        text.find("\n;/* String Data */\nstring0:\nDB \"one\",0\nstring1:\nDB \"Two; 'x'\",0\n"),
        std::string::npos);
    // The repeated "one" must reuse string0; a third entry would mean that equal literals are no
    // longer shared.
    EXPECT_EQ(text.find("string2"), std::string::npos);
}

// Matches the order of the pushes: in the host call case of the table, the last argument is pushed
// first as well.
TEST(CodeGenerationLayout, ArgumentsAreParsedLastFirst) {
    // The last argument's literal is met first and gets number 0.
    const CompileOutcome outcome = CompileDesigner(
        {"SUB A()", "S = StrCat(\"first\", \"second\")", "END SUB", "DIM S AS STRING"});
    // S is declared below the procedure that uses it, so success also shows that a global may be
    // used above its DIM.
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    EXPECT_NE(outcome.Assembly.find("string0:\nDB \"second\",0\nstring1:\nDB \"first\",0\n"),
              std::string::npos);
}

// Covers a call to a later procedure, a jump to a later label, and a procedure that calls itself
// both by its bare name and through CALL.
TEST(CodeGenerationLayout, ProceduresUsableAboveTheirDeclaration) {
    const CompileOutcome outcome =
        CompileDesigner({"SUB A()", "B()", "GOTO LATER", "LATER:", "END SUB", "SUB B()", "END SUB",
                         "SUB MAIN()", "MAIN", "CALL MAIN", "END SUB"});
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    // Counts the declared procedures A, B and MAIN; calling them adds no entries.
    EXPECT_EQ(outcome.Functions.size(), 3u);
}

// A variable of a declared TYPE is handled as a single 32-bit value, so Q = R is one load and one
// store, just like an assignment between LONG variables.
TEST(CodeGenerationLayout, TypesAndMembers) {
    const CompileOutcome outcome =
        CompileDesigner({"TYPE POINT", "EXTERNAL FUNCTION GetX() AS LONG = 500", "DIM P AS LONG",
                         "END TYPE", "DIM Q AS POINT, R AS POINT", "SUB A()", "Q = R", "END SUB"});
    ASSERT_TRUE(outcome.Succeeded) << outcome.Log;
    // Members are not global host functions; the DIM inside TYPE is a global.
    EXPECT_EQ(outcome.Assembly.find("xf_GETX"), std::string::npos);
    // P is declared between TYPE and END TYPE, yet it must receive ordinary global storage under
    // its plain name.
    EXPECT_NE(outcome.Assembly.find("gv_P:"), std::string::npos);
    EXPECT_NE(outcome.Assembly.find("MOV EAX,DWORD [ESI+gv_R]\nMOV DWORD [ESI+gv_Q],EAX\n"),
              std::string::npos);
}

TEST(CodeGenerationLayout, EmptyTextGivesOnlyTheHostLines) {
    const CompileOutcome outcome = Compile("");
    ASSERT_TRUE(outcome.Succeeded);
    // Even an empty script carries the lines for the standard host functions, and they must be the
    // entire output.
    EXPECT_EQ(outcome.Assembly, StandardHostLines());
    EXPECT_TRUE(outcome.Functions.empty());
    // Passing false leaves out the standard host declarations, so nothing at all remains to be
    // written.
    const CompileOutcome bare = Compile("", false);
    ASSERT_TRUE(bare.Succeeded);
    EXPECT_EQ(bare.Assembly, "");
}

TEST(CodeGenerationLayout, CodeFilesLiveInTheWorkDirectoryOnly) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "tarn-code-files-test";
    // Clears whatever an interrupted earlier run may have left, since leftover files would upset
    // the count below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    {
        // The inner block sets the compiler's lifetime. The files must be counted while it exists,
        // because its destruction removes them, and the check for an empty directory must come
        // after the block.
        ScriptCompiler compiler({}, dir);
        std::string assembly;
        std::string log;
        ASSERT_TRUE(compiler.TranslateText("SUB A()\nEND SUB\nSUB B()\nEND SUB\n", assembly, log)
                        .Succeeded);
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.front(), 'T');
            EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
            ++files;
        }
        // One file for each procedure, so A and B give two, and they are still present after
        // translation has returned.
        EXPECT_EQ(files, 2);
        // The code of the last procedure must also reach the caller's assembly text, not just its
        // temporary file.
        EXPECT_NE(assembly.find("f_B:"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));  // deleted with the compiler
    // The compiler deletes its files but leaves the directory itself, which the test created and
    // so has to remove.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarn::testing
