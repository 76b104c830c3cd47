/*
 * Pins down the text functions the compiler builds on: changing case, normalizing a line, matching
 * statement patterns and operators, splitting lists and reading numbers. Most tests run a table of
 * small inputs and name the failing input through SCOPED_TRACE. Quotes and parentheses are the
 * recurring theme: separators inside them do not split, yet a parenthesis within a literal still
 * counts towards the balance.
 */
#include "scripting/compiler/script_text.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(ScriptText, UppercaseOutsideQuotes) {
    EXPECT_EQ(UppercaseOutsideQuotes("dim x as long"), "DIM X AS LONG");
    EXPECT_EQ(UppercaseOutsideQuotes("s = \"Hi there\" + t"), "S = \"Hi there\" + T");
    // With no closing quote, the rest of the line counts as literal and keeps its case.
    EXPECT_EQ(UppercaseOutsideQuotes("\"open x"), "\"open x");
}

TEST(ScriptText, NormalizeText) {
    struct Case {
        const char* in;
        bool strip;
        const char* out;
        int error;
    };
    // A single blank between words stays, but two in a row both vanish, giving DIMX. An apostrophe
    // or semicolon outside quotes starts a comment, which is removed before parentheses are
    // counted, so the closing one in "F(1 ' )" does not help. Stripping removes only a pair that
    // encloses everything: (A)+(B) stays whole. Text is still returned along with an error.
    const Case cases[] = {
        {"  DIM X AS LONG  ", false, "DIM X AS LONG", 0},
        {"DIM  X AS LONG", false, "DIMX AS LONG", 0},
        {"X = A + B", false, "X=A+B", 0},
        {"IF A = 1 THEN B = 2", false, "IF A=1 THEN B=2", 0},
        {"F (1, 2)", false, "F (1,2)", 0},
        {"S = \"a  b ' ; c\" ' comment", false, "S=\"a  b ' ; c\"", 0},
        {"X = 1 ; comment", false, "X=1", 0},
        {"' only a comment", false, "", 0},
        {"X\tY", false, "X\tY", 0},
        {"((A+B))", true, "A+B", 0},
        {"( (A) )", true, "A", 0},
        {"(A)+(B)", true, "(A)+(B)", 0},
        {"()", true, "", 0},
        {"((A+B))", false, "((A+B))", 0},
        {"S = \"x", false, "S=\"x", kErrorUnclosedQuotes},
        {"F(\":)\")", false, "F(\":)\")", kErrorUnbalancedParentheses},
        {"F((1)", false, "F((1)", kErrorUnbalancedParentheses},
        {"F(1 ' )", false, "F(1", kErrorUnbalancedParentheses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const NormalizedText result = NormalizeText(c.in, c.strip);
        EXPECT_EQ(result.Text, c.out);
        EXPECT_EQ(result.Error, c.error);
    }
}

TEST(ScriptText, MatchPattern) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
        std::vector<std::string> captures;
    };
    // Each ~ captures a piece, and the pattern has to cover the whole text, so "IF ~ THEN" refuses
    // "IF X THEN Y". Fixed parts are not found inside quotes or parentheses: in A(1 AS 2) AS LONG
    // the split is at the second AS.
    const Case cases[] = {
        {"IF ~ THEN ~ ELSE ~", "IF A=1 THEN B=2 ELSE B=3", true, {"A=1", "B=2", "B=3"}},
        {"~(~)", "F(G(1),2)", true, {"F", "G(1),2"}},
        {"~=~", "X=\"A=B\"", true, {"X", "\"A=B\""}},
        {"~=~", "\"A=B\"", false, {}},
        {"NEXT", "NEXT", true, {}},
        {"NEXT", "NEXT I", false, {}},
        {"NEXT ~", "NEXT I", true, {"I"}},
        {"NEXT ~", "NEXT ", true, {""}},
        {"END IF", "END IFX", false, {}},
        {"~:", "HERE:", true, {"HERE"}},
        {"~:", "A:B", false, {}},
        {"~:", "F(\":\")", false, {}},
        {"IF ~ THEN", "IF X THEN", true, {"X"}},
        {"IF ~ THEN", "IF X THEN Y", false, {}},
        {"~ AS ~", "A(1 AS 2) AS LONG", true, {"A(1 AS 2)", "LONG"}},
        {"SUB ~(~)", "SUB MAIN", false, {}},
        {"FUNCTION ~(~) AS ~", "FUNCTION F(A AS LONG) AS LONG", true, {"F", "A AS LONG", "LONG"}},
        {"~", "", true, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        std::vector<std::string> captures;
        EXPECT_EQ(MatchPattern(c.pattern, c.text, captures), c.matches);
        // What captures holds after a failed match is left open.
        if (c.matches) {
            EXPECT_EQ(captures, c.captures);
        }
    }
}

TEST(ScriptText, MatchOperator) {
    struct Case {
        const char* op;
        bool unary;
        const char* text;
        bool matches;
        const char* left;
        const char* right;
    };
    // A binary operator splits at its last occurrence, which makes chains group to the left: X-Y-Z
    // is (X-Y)-Z, so 9-3-2 gives 4 and not 8. An operand may come out empty, as for "-5" and "A*".
    // The unary form refuses "-A-B", where a binary minus follows.
    const Case cases[] = {
        {"-", false, "X-Y-Z", true, "X-Y", "Z"}, {"+", false, "F(A+B)", false, "", ""},
        {"+", false, "(A)+B", true, "(A)", "B"}, {"+", false, "\"A+B\"", false, "", ""},
        {"-", false, "-5", true, "", "5"},       {"-", true, "-5", true, "", "5"},
        {"-", true, "-A-B", false, "", ""},      {"!", true, "!A", true, "", "A"},
        {"*", false, "A*", true, "A", ""},       {"<>", false, "A<>B", true, "A", "B"},
        {"=", false, "A=B=C", true, "A=B", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " on " + c.text);
        const OperatorMatch match = MatchOperator(c.op, c.unary, c.text);
        EXPECT_EQ(match.Matched, c.matches);
        if (c.matches) {
            EXPECT_EQ(match.Left, c.left);
            EXPECT_EQ(match.Right, c.right);
        }
    }
}

TEST(ScriptText, SplitList) {
    // Empty text gives no piece at all, while "A," below gives two, the second one empty.
    EXPECT_TRUE(SplitList("", ',', 100).Pieces.empty());
    EXPECT_EQ(SplitList("A,F(B,C),\"D,E\"", ',', 100).Pieces,
              (std::vector<std::string>{"A", "F(B,C)", "\"D,E\""}));
    EXPECT_EQ(SplitList("A,", ',', 100).Pieces, (std::vector<std::string>{"A", ""}));
    // The third argument caps the number of pieces; C is dropped.
    EXPECT_EQ(SplitList("A,B,C", ',', 2).Pieces, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitList("\"x", ',', 100).Error, kErrorUnclosedQuotes);
    EXPECT_EQ(SplitList("F(1", ',', 100).Error, kErrorUnbalancedParentheses);
    EXPECT_EQ(SplitList("\"(\",1", ',', 100).Error, kErrorUnbalancedParentheses);
}

TEST(ScriptText, NumbersAndIdentifiers) {
    EXPECT_TRUE(IsNumber("123"));
    EXPECT_TRUE(IsNumber("-5"));
    // A lone minus passes as a number, and NumberValue reads it as 0.
    EXPECT_TRUE(IsNumber("-"));
    EXPECT_FALSE(IsNumber(""));
    EXPECT_FALSE(IsNumber("5+1"));
    EXPECT_FALSE(IsNumber("0x10"));
    EXPECT_EQ(NumberValue("-5"), -5);
    EXPECT_EQ(NumberValue("2147483647"), 2147483647);
    // One above the largest value wraps to the smallest. It is written as a subtraction because
    // 2147483648 does not fit an int literal.
    EXPECT_EQ(NumberValue("2147483648"), -2147483647 - 1);
    EXPECT_EQ(NumberValue("-"), 0);
    // Reading stops at the first character that is not a digit, so rejecting such text is left to
    // IsNumber.
    EXPECT_EQ(NumberValue("5-3"), 5);
    EXPECT_TRUE(IsIdentifier("GAME_SCRIPTS"));
    EXPECT_TRUE(IsIdentifier("_A1"));
    EXPECT_FALSE(IsIdentifier("2X"));
    EXPECT_FALSE(IsIdentifier("MY MAP"));
    EXPECT_FALSE(IsIdentifier(""));
}

}  // namespace
}  // namespace tarn
