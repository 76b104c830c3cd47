// Behaviour of every statement and operator: the designer's text is compiled
// by the script build and the code image runs in the machine.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>

#include "compiled_program.h"

namespace tarn {
namespace {

using testing::CompiledProgram;
using testing::CompileProgram;

// Keeps the recorded order, so comparing the lines also checks the order in which the script made
// its calls.
std::vector<std::string> CallLines(const CallResult& result) {
    std::vector<std::string> lines;
    for (const HostCallRecord& call : result.HostCalls) lines.push_back(FormatHostCall(call));
    return lines;
}

// The machine hands back a result as an unsigned dword. This reads it as the script's signed LONG,
// so 0xFFFFFFFF becomes -1.
std::int32_t Signed(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// --- Operators -----------------------------------------------------------

using Fold = std::function<std::int32_t(std::int64_t a, std::int64_t b)>;

// Keeps the low 32 bits of a 64-bit result, as a 32-bit register would: 65536 * 65536 is 2^32 and
// gives 0, and INT_MAX + 1 gives INT_MIN. Going through the unsigned type makes the cut explicit.
std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
// True is -1, with all bits set, so the bitwise operators double as logical ones: !(-1) is 0 and
// -1 & -1 stays -1. With 1 for true, !1 would be -2, which still counts as true.
std::int32_t Truth(bool v) {
    return v ? -1 : 0;
}

// The expected value is computed in 64 bits and narrowed afterwards, so the C++ side does not
// overflow on operands such as INT_MIN where 32-bit arithmetic would.
struct OperatorCase {
    const char* Expression;  // in A and B; ID(X) is a script call returning X
    Fold Expected;
    bool Divides = false;  // skip operand pairs that fault
};

// The position of a case in this table becomes the number in its function's name, so the test must
// build the source and make the calls from the same list. C++ division rounds toward zero, and the
// script has to agree: -7 / 2 is -3 and -7 % 2 is -1. That matters for A/2 as well, where a plain
// arithmetic shift would give -4.
const std::vector<OperatorCase>& OperatorCases() {
    static const std::vector<OperatorCase> cases{
        // arithmetic, wrapping around at 32 bits
        {"A+B", [](auto a, auto b) { return Wrap(a + b); }},
        {"A-B", [](auto a, auto b) { return Wrap(a - b); }},
        {"A*B", [](auto a, auto b) { return Wrap(a * b); }},
        {"A/B", [](auto a, auto b) { return Wrap(a / b); }, true},
        {"A%B", [](auto a, auto b) { return Wrap(a % b); }, true},
        {"A/2", [](auto a, auto) { return Wrap(a / 2); }},
        {"A%3", [](auto a, auto) { return Wrap(a % 3); }},
        {"-A", [](auto a, auto) { return Wrap(-a); }},
        {"A-B-7", [](auto a, auto b) { return Wrap(a - b - 7); }},
        {"A+B*3", [](auto a, auto b) { return Wrap(a + b * 3); }},
        // constant on the left, call on the right: the swapped emitters
        {"10-ID(B)", [](auto, auto b) { return Wrap(10 - b); }},
        {"10+ID(B)", [](auto, auto b) { return Wrap(10 + b); }},
        {"3*ID(B)", [](auto, auto b) { return Wrap(3 * b); }},
        {"100/ID(B)", [](auto, auto b) { return Wrap(100 / b); }, true},
        {"-7%ID(B)", [](auto, auto b) { return Wrap(-7 % b); }, true},
        {"A/ID(B)", [](auto a, auto b) { return Wrap(a / b); }, true},
        {"ID(A)-ID(B)", [](auto a, auto b) { return Wrap(a - b); }},
        {"ID(A)/ID(B)", [](auto a, auto b) { return Wrap(a / b); }, true},
        {"ID(A)%B", [](auto a, auto b) { return Wrap(a % b); }, true},
        // comparisons, plain and swapped
        {"A=B", [](auto a, auto b) { return Truth(a == b); }},
        {"A<>B", [](auto a, auto b) { return Truth(a != b); }},
        {"A><B", [](auto a, auto b) { return Truth(a != b); }},
        {"A<B", [](auto a, auto b) { return Truth(a < b); }},
        {"A>B", [](auto a, auto b) { return Truth(a > b); }},
        {"A<=B", [](auto a, auto b) { return Truth(a <= b); }},
        {"A=<B", [](auto a, auto b) { return Truth(a <= b); }},
        {"A>=B", [](auto a, auto b) { return Truth(a >= b); }},
        {"A=>B", [](auto a, auto b) { return Truth(a >= b); }},
        {"2=ID(B)", [](auto, auto b) { return Truth(2 == b); }},
        {"2<>ID(B)", [](auto, auto b) { return Truth(2 != b); }},
        {"2<ID(B)", [](auto, auto b) { return Truth(2 < b); }},
        {"2>ID(B)", [](auto, auto b) { return Truth(2 > b); }},
        {"2<=ID(B)", [](auto, auto b) { return Truth(2 <= b); }},
        {"2>=ID(B)", [](auto, auto b) { return Truth(2 >= b); }},
        {"ID(A)<ID(B)", [](auto a, auto b) { return Truth(a < b); }},
        {"ID(A)>=2", [](auto a, auto) { return Truth(a >= 2); }},
        // logic on truth values
        {"(A>0)&(B>0)", [](auto a, auto b) { return Truth(a > 0 && b > 0); }},
        {"(A>0)|(B>0)", [](auto a, auto b) { return Truth(a > 0 || b > 0); }},
        {"(A>0)$(B>0)", [](auto a, auto b) { return Truth((a > 0) != (b > 0)); }},
        {"!(A>0)", [](auto a, auto) { return Truth(!(a > 0)); }},
        {"A&B", [](auto a, auto b) { return Wrap(a & b); }},
        {"A|B", [](auto a, auto b) { return Wrap(a | b); }},
        {"A$B", [](auto a, auto b) { return Wrap(a ^ b); }},
        {"!A", [](auto a, auto) { return Wrap(~a); }},
        {"A=1|B=2&A>0", [](auto a, auto b) { return Truth((a == 1 || b == 2) && a > 0); }},
    };
    return cases;
}

// Puts each expression into a function of its own, OP0, OP1 and so on, within one source, so the
// build runs once for the whole table. Each function is then called with the operand pairs and
// compared with the C++ result.
TEST(CompiledBehaviour, EveryOperatorComputesItsValue) {
    std::ostringstream source;
    source << "FUNCTION ID(X AS LONG) AS LONG\nID = X\nEND FUNCTION\n";
    const auto& cases = OperatorCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        source << "FUNCTION OP" << i << "(A AS LONG, B AS LONG) AS LONG\nOP" << i << " = "
               << cases[i].Expression << "\nEND FUNCTION\n";
    }
    CompiledProgram program = CompileProgram(source.str());
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    // The sevens and twos cover the four sign combinations for division and remainder. The equal
    // pair separates < from <=, INT_MAX + 1 and INT_MIN - 1 wrap around, 65536 * 65536 overflows
    // to 0, and the last two pairs are the ones on which division can fault.
    const std::pair<std::int32_t, std::int32_t> operands[] = {
        {7, 2},       {-7, 2},      {7, -2},        {-7, -2}, {2, 2},       {0, 5},
        {INT_MAX, 1}, {INT_MIN, 1}, {65536, 65536}, {-1, 0},  {INT_MIN, -1}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (auto [a, b] : operands) {
            // The 32-bit divide instruction faults on a zero divisor and also on INT_MIN / -1,
            // whose quotient 2147483648 does not fit. A zero divisor would be undefined in the C++
            // lambda too. The check looks at A and B alone, so 100/ID(B) also skips the second
            // pair although its own quotient, -100, would fit.
            if (cases[i].Divides && (b == 0 || (a == INT_MIN && b == -1))) continue;
            const std::vector<ScriptValue> args{ScriptValue{a}, ScriptValue{b}};
            const CallResult result = program.Machine->Call("OP" + std::to_string(i), args);
            // A call that does not return has no value to compare and ends the test, while a wrong
            // value is reported and the loop goes on to the next pair.
            ASSERT_TRUE(result.Returned) << cases[i].Expression << ": " << result.Error;
            EXPECT_EQ(Signed(result.Value), cases[i].Expected(a, b))
                << cases[i].Expression << " with A=" << a << ", B=" << b;
        }
    }
}

// The divisor arrives as a parameter, so its value is not known while compiling and the fault has
// to come from the running code.
TEST(CompiledBehaviour, DivisionByZeroAtRunTimeIsAFault) {
    CompiledProgram program =
        CompileProgram("FUNCTION DIV(A AS LONG, B AS LONG) AS LONG\nDIV = A / B\nEND FUNCTION\n");
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    const std::vector<ScriptValue> args{ScriptValue{1}, ScriptValue{0}};
    const CallResult result = program.Machine->Call("DIV", args);
    EXPECT_EQ(result.Fault, MachineFault::DivideError);
    // The offset itself depends on the generated code, so the test looks just for the text in
    // front of it.
    EXPECT_NE(result.Error.find("offset 0x"), std::string::npos) << result.Error;
}

// --- Statements ----------------------------------------------------------

struct StatementCase {
    // Becomes the last part of the test's name, so it must be unique within its instantiation and
    // made of letters and digits.
    const char* Name;
    // May define several functions, and several cases may share one source.
    const char* Source;
    const char* Function;
    std::vector<ScriptValue> Args;
    // Compared when the call reports a value. For a SUB it is not looked at, and the cases write
    // 0.
    std::int32_t Expected;
    // Lists string helpers such as STRCAT as well as calls that act on the world. An empty list
    // means that the script must make no host call.
    std::vector<std::string> HostCalls;  // in call order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatementCase.
void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.Name;
}

// Serves two instantiations, one for statements and one for grouping and names, so both run
// through the same test body.
class StatementBehaviour : public ::testing::TestWithParam<StatementCase> {};

// Compiles the source afresh for each case, so globals and heap contents cannot carry over from
// one case to another.
TEST_P(StatementBehaviour, RunsAsWritten) {
    const StatementCase& c = GetParam();
    CompiledProgram program = CompileProgram(c.Source);
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    const CallResult result = program.Machine->Call(c.Function, c.Args);
    ASSERT_TRUE(result.Returned) << result.Error;
    if (result.ReturnsValue) {
        EXPECT_EQ(Signed(result.Value), c.Expected);
    }
    EXPECT_EQ(CallLines(result), c.HostCalls);
}

// FOR tests its end after the body. SUM(10) gives 55, but SUM(0) gives 1, because the pass with I
// = 1 has already run when 1 is compared with 0.
const char* const kSum = R"(FUNCTION SUM(N AS LONG) AS LONG
DIM I AS LONG, S AS LONG
FOR I = 1 TO N
S = S + I
NEXT
SUM = S
END FUNCTION
)";

// Shows that the end is read again for each pass. With N = 10, M has fallen to 5 after the fifth
// pass and the loop stops with C = 5. An end read once at the start would give 10 passes.
const char* const kShrinkingEnd = R"(FUNCTION PASSES(N AS LONG) AS LONG
DIM I AS LONG, M AS LONG, C AS LONG
M = N
FOR I = 1 TO M
C = C + 1
M = M - 1
NEXT I
PASSES = C
END FUNCTION
)";

// The end expression reports the counter it sees. The expected calls begin with body 1 and then
// limit 1, so the end is not evaluated before the first pass, and it is evaluated before the
// counter moves on.
const char* const kEndEachPass = R"(FUNCTION LIMIT(I AS LONG) AS LONG
SendAll("limit", I)
LIMIT = 3
END FUNCTION
SUB COUNTLOOP()
DIM I AS LONG
FOR I = 1 TO LIMIT(I)
SendAll("body", I)
NEXT
END SUB
)";

const char* const kExitFor = R"(FUNCTION FIND(N AS LONG) AS LONG
DIM I AS LONG, J AS LONG
FOR I = 1 TO 100
FOR J = 1 TO 3
IF J = 2 THEN EXIT FOR
NEXT
IF I = N THEN EXIT FOR
NEXT
FIND = I * 10 + J
END FUNCTION
)";

const char* const kWhile = R"(FUNCTION STEPS(N AS LONG) AS LONG
DIM I AS LONG
WHILE I < N
I = I + 3
WEND
STEPS = I
END FUNCTION
)";

// Mixes block and one-line forms to show which IF an ELSE or END IF belongs to. A one-line IF
// needs no END IF, even inside a block. With A = B = 100, K is first 1, then 100, then 1100.
const char* const kIfs = R"(FUNCTION KIND(A AS LONG, B AS LONG) AS LONG
DIM K AS LONG
IF A > 0 THEN
IF B > 0 THEN
K = 1
ELSE
K = 2
END IF
ELSE
IF B > 0 THEN K = 3 ELSE K = 4
END IF
IF A = 100 THEN K = 100
IF B = 100 THEN
K = K + 1000
END IF
KIND = K
END FUNCTION
)";

// A blank before a minus sign vanishes (CASE -3 would read CASE-3), so a
// negative CASE value is written in parentheses.
const char* const kSelect = R"(CONST FIVE = 5
FUNCTION PICK(A AS LONG) AS LONG
PICK = 0
SELECT CASE A * 1
CASE 1
PICK = 10
CASE (-3)
PICK = 30
CASE FIVE + 1
PICK = 60
CASE ELSE
PICK = 99
END SELECT
END FUNCTION
FUNCTION PICKNOELSE(A AS LONG) AS LONG
PICKNOELSE = 0
SELECT CASE A
CASE 1
PICKNOELSE = 10
CASE 2
PICKNOELSE = 20
END SELECT
END FUNCTION
)";

// Uses one label before its GOTO and one after. COUNTTO(0) still adds once before testing and
// gives 1. If the forward jump did not skip the assignment, the result would be 1000.
const char* const kGoto = R"(FUNCTION COUNTTO(N AS LONG) AS LONG
DIM I AS LONG
AGAIN:
I = I + 1
IF I < N THEN GOTO AGAIN
GOTO DONE
I = 1000
DONE:
COUNTTO = I
END FUNCTION
)";

// The function's name means a call when arguments follow it and the result variable when it is
// assigned. Parameters and intermediate values must belong to each activation: FIB(N - 1) has to
// survive the call of FIB(N - 2), and N has to survive FACT(N - 1) until the multiplication.
const char* const kRecursion = R"(FUNCTION FACT(N AS LONG) AS LONG
IF N <= 1 THEN FACT = 1 ELSE FACT = N * FACT(N - 1)
END FUNCTION
FUNCTION FIB(N AS LONG) AS LONG
IF N < 2 THEN
FIB = N
ELSE
FIB = FIB(N - 1) + FIB(N - 2)
END IF
END FUNCTION
)";

// BOTH(0) calls TELL once without CALL and once with it. TELL(0) sends before and after, while
// TELL(1) leaves after its first line. FIRST(0) and FIRST(-5) both reach the second assignment, so
// the result is 2 * 10 + 2 = 22.
const char* const kExits = R"(FUNCTION FIRST(N AS LONG) AS LONG
FIRST = 1
IF N > 0 THEN EXIT FUNCTION
FIRST = 2
END FUNCTION
SUB TELL(N AS LONG)
SendAll("before", N)
IF N > 0 THEN EXIT SUB
SendAll("after", N)
END SUB
FUNCTION BOTH(N AS LONG) AS LONG
TELL(N)
CALL TELL(N + 1)
BOTH = FIRST(N) * 10 + FIRST(N - 5)
END FUNCTION
)";

// The nested calls in the last line are made from right to left, GetB2 first and GetPlayerMap
// last, yet their results must land in declaration order. GetB2(258) is 1, since 258 is 0x102.
// GetPlayerMap is answered with 0 because the test sets no result for it.
const char* const kHostArgs = R"(SUB MAIN(P AS LONG)
SendPlayer(P, "Hi", 15)
WarpPlayer(P, 2, 3, 4)
ShowProjectile(1, 2, 3, 4, 5, 6, 7, 8, -9)
SendMapAllBut(GetPlayerMap(P), P, StrCat("a", "b"), GetB2(258))
END SUB
)";

// I + 2 is 3, 4 and 5 over the three passes, and just the last exceeds 4, so a single SENDPLAYER
// is expected.
const char* const kWorkedExample = R"(FUNCTION ADDTWO(A AS LONG, B AS LONG) AS LONG
ADDTWO = A + B
END FUNCTION
SUB MAIN(P AS LONG)
DIM I AS LONG
FOR I = 1 TO 3
IF ADDTWO(I, 2) > 4 THEN SendPlayer(P, "Hi", 15)
NEXT
END SUB
)";

// Passes strings through a parameter, a function result, a local and a global. SHOW(3) first makes
// "3", then "Hello 3", and Val("12") + 1 arrives as 13. The last number is built from words, low
// word first: 2 * 65536 + 1 = 131073.
const char* const kStrings = R"(DIM SAVED AS STRING
FUNCTION GREET(N AS STRING) AS STRING
GREET = StrCat("Hello ", N)
END FUNCTION
SUB SHOW(P AS LONG)
DIM S AS STRING
S = GREET(Str(P))
SendPlayer(P, S, Val("12") + 1)
SendPlayer(P, GetPlayerName(P), 0)
SAVED = "kept"
SendAll(SAVED, MakeValueFromWords(1, 2))
END SUB
)";

// The columns are name, source, function, arguments, result and host calls. In the SELECT cases,
// PICK(6) matches FIVE + 1, PICK(2) matches no value and takes CASE ELSE, and PICKNOELSE(3)
// matches nothing and keeps the 0 assigned before the SELECT.
INSTANTIATE_TEST_SUITE_P(
    Statements, StatementBehaviour,
    ::testing::Values(
        StatementCase{"ForSums", kSum, "SUM", {10}, 55, {}},
        StatementCase{"ForRunsOnceWhenStartExceedsEnd", kSum, "SUM", {0}, 1, {}},
        StatementCase{"ForStartEqualsEnd", kSum, "SUM", {1}, 1, {}},
        StatementCase{"ForReevaluatesItsEnd", kShrinkingEnd, "PASSES", {10}, 5, {}},
        StatementCase{"ForEvaluatesItsEndAfterEachPass",
                      kEndEachPass,
                      "COUNTLOOP",
                      {},
                      0,
                      {"SENDALL(\"body\", 1)", "SENDALL(\"limit\", 1)", "SENDALL(\"body\", 2)",
                       "SENDALL(\"limit\", 2)", "SENDALL(\"body\", 3)", "SENDALL(\"limit\", 3)"}},
        StatementCase{"ExitForLeavesTheInnermostLoop", kExitFor, "FIND", {4}, 42, {}},
        StatementCase{"ExitForAtTheEnd", kExitFor, "FIND", {1000}, 1012, {}},
        StatementCase{"WhileLoops", kWhile, "STEPS", {10}, 12, {}},
        StatementCase{"WhileMaySkipItsBody", kWhile, "STEPS", {0}, 0, {}},
        StatementCase{"NestedIfThenThen", kIfs, "KIND", {1, 1}, 1, {}},
        StatementCase{"NestedIfThenElse", kIfs, "KIND", {1, -1}, 2, {}},
        StatementCase{"OneLineIfThen", kIfs, "KIND", {-1, 1}, 3, {}},
        StatementCase{"OneLineIfElse", kIfs, "KIND", {-1, -1}, 4, {}},
        StatementCase{"OneLineIfWithoutElse", kIfs, "KIND", {100, 5}, 100, {}},
        StatementCase{"BlockIfWithoutElse", kIfs, "KIND", {100, 100}, 1100, {}},
        StatementCase{"SelectFirstCase", kSelect, "PICK", {1}, 10, {}},
        StatementCase{"SelectNegativeCase", kSelect, "PICK", {-3}, 30, {}},
        StatementCase{"SelectConstantExpressionCase", kSelect, "PICK", {6}, 60, {}},
        StatementCase{"SelectCaseElse", kSelect, "PICK", {2}, 99, {}},
        StatementCase{"SelectWithoutElseMatches", kSelect, "PICKNOELSE", {2}, 20, {}},
        StatementCase{"SelectWithoutElseFallsThrough", kSelect, "PICKNOELSE", {3}, 0, {}},
        StatementCase{"GotoBackwardsAndForwards", kGoto, "COUNTTO", {5}, 5, {}},
        StatementCase{"GotoForwardSkips", kGoto, "COUNTTO", {0}, 1, {}},
        StatementCase{"RecursionFactorial", kRecursion, "FACT", {10}, 3628800, {}},
        StatementCase{"RecursionFibonacci", kRecursion, "FIB", {15}, 610, {}},
        StatementCase{"ExitFunctionKeepsTheResult", kExits, "FIRST", {1}, 1, {}},
        StatementCase{"FunctionResultAtTheEnd", kExits, "FIRST", {0}, 2, {}},
        StatementCase{
            "ExitSubAndCalls",
            kExits,
            "BOTH",
            {0},
            22,
            {"SENDALL(\"before\", 0)", "SENDALL(\"after\", 0)", "SENDALL(\"before\", 1)"}},
        StatementCase{
            "HostArgumentsInDeclarationOrder",
            kHostArgs,
            "MAIN",
            {7},
            0,
            {"SENDPLAYER(7, \"Hi\", 15)", "WARPPLAYER(7, 2, 3, 4)",
             "SHOWPROJECTILE(1, 2, 3, 4, 5, 6, 7, 8, -9)", "GETB2(258)", "STRCAT(\"a\", \"b\")",
             "GETPLAYERMAP(7)", "SENDMAPALLBUT(0, 7, \"ab\", 1)"}},
        StatementCase{
            "WorkedExample", kWorkedExample, "MAIN", {5}, 0, {"SENDPLAYER(5, \"Hi\", 15)"}},
        StatementCase{
            "StringsFromLiteralsAndHosts",
            kStrings,
            "SHOW",
            {3},
            0,
            {"STR(3)", "STRCAT(\"Hello \", \"3\")", "VAL(\"12\")", "SENDPLAYER(3, \"Hello 3\", 13)",
             "GETPLAYERNAME(3)", "SENDPLAYER(3, \"\", 0)", "MAKEVALUEFROMWORDS(1, 2)",
             "SENDALL(\"kept\", 131073)"}}),
    [](const ::testing::TestParamInfo<StatementCase>& info) { return info.param.Name; });

// LAST reads A and B before it assigns them, so its result shows what the locals held on entry.
TEST(CompiledBehaviour, LocalsStartAtZeroOnEveryEntry) {
    CompiledProgram program = CompileProgram(R"(FUNCTION LAST(X AS LONG) AS LONG
DIM A AS LONG, B AS LONG
LAST = A + B
A = X
B = X
END FUNCTION
)");
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    // Both calls use the same machine. If locals were left as they were on the stack, the second
    // call could find the two fives of the first and return 10.
    for (std::int32_t x : {5, 7}) {
        const std::vector<ScriptValue> args{ScriptValue{x}};
        const CallResult result = program.Machine->Call("LAST", args);
        ASSERT_TRUE(result.Returned) << result.Error;
        EXPECT_EQ(result.Value, 0u);
    }
}

// COUNT and LASTNAME live outside any function. The same machine has to serve all the calls,
// because a new one would start again from the initial values.
TEST(CompiledBehaviour, GlobalsKeepTheirValuesBetweenCalls) {
    CompiledProgram program = CompileProgram(R"(DIM COUNT AS LONG
DIM LASTNAME AS STRING
FUNCTION NEXTNUM() AS LONG
COUNT = COUNT + 1
NEXTNUM = COUNT
END FUNCTION
SUB REMEMBER(P AS LONG)
IF P > 0 THEN LASTNAME = GetPlayerName(P) ELSE SendAll(LASTNAME, COUNT)
END SUB
)");
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    for (std::uint32_t expected : {1u, 2u, 3u}) {
        EXPECT_EQ(program.Machine->Call("NEXTNUM").Value, expected);
    }
    // Must be set before the call that stores the name, since the script asks for the name at that
    // moment.
    program.Machine->SetHostResult("GetPlayerName", ScriptValue{std::string("Mara")});
    // The sign of P picks the branch: 4 stores the name and 0 sends the stored one.
    const std::vector<ScriptValue> set{ScriptValue{4}}, show{ScriptValue{0}};
    ASSERT_TRUE(program.Machine->Call("REMEMBER", set).Returned);
    const CallResult result = program.Machine->Call("REMEMBER", show);
    ASSERT_TRUE(result.Returned) << result.Error;
    // Each call's result lists its own host calls, so GETPLAYERNAME from the storing call does not
    // appear here. The 3 is the count left by the loop above.
    EXPECT_EQ(CallLines(result), std::vector<std::string>{"SENDALL(\"Mara\", 3)"});
}

// A string result comes back as an address in Value, and ReadString fetches the text from the
// machine's memory. The two functions cover a string built at run time and one that is part of the
// code image.
TEST(CompiledBehaviour, StringFunctionsReturnReadableStrings) {
    CompiledProgram program = CompileProgram(R"(FUNCTION GREET(N AS STRING) AS STRING
GREET = StrCat("Hello ", N)
END FUNCTION
FUNCTION LITERAL() AS STRING
LITERAL = "in the image"
END FUNCTION
)");
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    const std::vector<ScriptValue> args{ScriptValue{std::string("Bob")}};
    const CallResult greet = program.Machine->Call("GREET", args);
    ASSERT_TRUE(greet.Returned) << greet.Error;
    EXPECT_EQ(program.Machine->ReadString(greet.Value), "Hello Bob");
    const CallResult literal = program.Machine->Call("LITERAL");
    ASSERT_TRUE(literal.Returned) << literal.Error;
    EXPECT_EQ(program.Machine->ReadString(literal.Value), "in the image");
    // The subtraction is unsigned, so an address below the image wraps to a huge number and this
    // one comparison checks both ends of the image.
    EXPECT_LT(literal.Value - ScriptMachine::kImageAddress, program.Machine->ImageSize());
}

// Each pass doubles S and keeps a new string, so the heap limit is reached after a few passes,
// long before the instruction limit could matter.
TEST(CompiledBehaviour, AStringThatKeepsGrowingStopsWithAClearFault) {
    CompiledProgram program = CompileProgram(R"(SUB GROW()
DIM S AS STRING
S = "ab"
WHILE 1
S = StrCat(S, S)
WEND
END SUB
)");
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    const CallResult result = program.Machine->Call("GROW");
    EXPECT_EQ(result.Fault, MachineFault::HeapExhausted);
    EXPECT_EQ(result.Error, "a string of 1048576 bytes is too long for the script heap");
    // The nineteenth call would produce 1048576 bytes. It faults and is not recorded, so the list
    // holds the calls that succeeded.
    EXPECT_EQ(result.HostCalls.size(), 18u);  // "ab" doubled 18 times is 512 KiB
}

// The condition is a constant that is never false, so the machine has to end the run itself.
TEST(CompiledBehaviour, AnEndlessLoopStopsAtTheLimit) {
    CompiledProgram program = CompileProgram(R"(SUB SPIN()
DIM I AS LONG
WHILE 1
I = I + 1
WEND
END SUB
)");
    ASSERT_NE(program.Machine, nullptr) << program.Error;
    const CallResult result = program.Machine->Call("SPIN");
    EXPECT_EQ(result.Fault, MachineFault::InstructionLimit);
    EXPECT_EQ(result.Instructions, ScriptMachine::kDefaultInstructionLimit);
    // The number in this text is kDefaultInstructionLimit written out, so the two have to change
    // together.
    EXPECT_NE(result.Error.find("instruction limit of 10000000 reached at offset 0x"),
              std::string::npos)
        << result.Error;
}

// --- Grouping and keyword-like names ---------------------------------------

// Operators of one row split at their rightmost occurrence, so a chain groups
// to the left, and "*" binds more loosely than "/". Every expression is
// written twice: with constants (folded while compiling) and with
// parameters (computed by the code). The values are chosen so that the other
// grouping gives another result.
const char* const kGrouping = R"(CONST A = 10
CONST B = 3
CONST C = 2
CONST P = 7
CONST Q = 2
CONST R = 3
FUNCTION FOLDSUBADD() AS LONG
FOLDSUBADD = A - B + C
END FUNCTION
FUNCTION FOLDSUBSUB() AS LONG
FOLDSUBSUB = A - B - C
END FUNCTION
FUNCTION FOLDDIVMUL() AS LONG
FOLDDIVMUL = P / Q * R
END FUNCTION
FUNCTION FOLDMULDIV() AS LONG
FOLDMULDIV = P * Q / R
END FUNCTION
FUNCTION FOLDLITERALS() AS LONG
FOLDLITERALS = 10 - 3 - 2
END FUNCTION
FUNCTION SUBADD(X AS LONG, Y AS LONG, Z AS LONG) AS LONG
SUBADD = X - Y + Z
END FUNCTION
FUNCTION SUBSUB(X AS LONG, Y AS LONG, Z AS LONG) AS LONG
SUBSUB = X - Y - Z
END FUNCTION
FUNCTION DIVMUL(X AS LONG, Y AS LONG, Z AS LONG) AS LONG
DIVMUL = X / Y * Z
END FUNCTION
FUNCTION MULDIV(X AS LONG, Y AS LONG, Z AS LONG) AS LONG
MULDIV = X * Y / Z
END FUNCTION
)";

// Names that begin with a keyword are names: only the whole word is the keyword.
const char* const kKeywordLikeNames = R"(CONST ELSEWHERE = 7
FUNCTION PICK(X AS LONG) AS LONG
SELECT CASE X
CASE ELSEWHERE
PICK = 1
CASE ELSE
PICK = 2
END SELECT
END FUNCTION
FUNCTION ONELINE(X AS LONG) AS LONG
IF X = 1 THEN ONELINE = ELSEWHERE
END FUNCTION
FUNCTION NAMES(N AS LONG) AS LONG
DIM ENDING AS LONG, IFFY AS LONG, NEXTX AS LONG, WENDY AS LONG, I AS LONG
ENDING = N
IFFY = ENDING + 1
FOR I = 1 TO 2
NEXTX = NEXTX + IFFY
NEXT
WHILE WENDY < 3
WENDY = WENDY + 1
WEND
IF IFFY > 0 THEN
ENDING = ENDING * 10
END IF
NAMES = ENDING + NEXTX + WENDY
END FUNCTION
)";

// The folded and the computed form of an expression expect the same value, so a difference between
// the compiler's arithmetic and the generated code shows up as one failing case of a pair.
// ELSEWHERE is 7, so PICK(7) must take the first CASE, and ONELINE(1) must assign 7 instead of
// splitting its line at ELSE. ONELINE(0) assigns nothing and returns 0.
INSTANTIATE_TEST_SUITE_P(
    GroupingAndNames, StatementBehaviour,
    ::testing::Values(
        // (10 - 3) + 2, not 10 - (3 + 2) = 5
        StatementCase{"FoldedSubtractThenAdd", kGrouping, "FOLDSUBADD", {}, 9, {}},
        StatementCase{"SubtractThenAdd", kGrouping, "SUBADD", {10, 3, 2}, 9, {}},
        // (10 - 3) - 2, not 10 - (3 - 2) = 9
        StatementCase{"FoldedSubtractTwice", kGrouping, "FOLDSUBSUB", {}, 5, {}},
        StatementCase{"FoldedLiteralsSubtractTwice", kGrouping, "FOLDLITERALS", {}, 5, {}},
        StatementCase{"SubtractTwice", kGrouping, "SUBSUB", {10, 3, 2}, 5, {}},
        // (7 / 2) * 3, not 7 / (2 * 3) = 1
        StatementCase{"FoldedDivideThenMultiply", kGrouping, "FOLDDIVMUL", {}, 9, {}},
        StatementCase{"DivideThenMultiply", kGrouping, "DIVMUL", {7, 2, 3}, 9, {}},
        // 7 * (2 / 3), not (7 * 2) / 3 = 4
        StatementCase{"FoldedMultiplyOverDivide", kGrouping, "FOLDMULDIV", {}, 0, {}},
        StatementCase{"MultiplyOverDivide", kGrouping, "MULDIV", {7, 2, 3}, 0, {}},
        StatementCase{"CaseOfAConstantNamedLikeElse", kKeywordLikeNames, "PICK", {7}, 1, {}},
        StatementCase{"CaseElseAfterIt", kKeywordLikeNames, "PICK", {3}, 2, {}},
        StatementCase{"OneLineIfWithANameLikeElse", kKeywordLikeNames, "ONELINE", {1}, 7, {}},
        StatementCase{"OneLineIfWithANameLikeElseFalse", kKeywordLikeNames, "ONELINE", {0}, 0, {}},
        // ENDING 5 then 50, IFFY 6, NEXTX 12, WENDY 3
        StatementCase{"VariablesNamedLikeKeywords", kKeywordLikeNames, "NAMES", {5}, 65, {}}),
    [](const ::testing::TestParamInfo<StatementCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace tarn
