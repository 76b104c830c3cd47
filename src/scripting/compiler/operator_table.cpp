/*
 * Defines what each operator does, both at compile time and in generated x86 code.
 * MakeOperatorTable pairs a fold function, which computes on constants, with emitters that return
 * instructions leaving the result in EAX. The plain emitter expects the first operand in EAX and
 * the second in x; the swapped one expects the reverse. Folds and emitted code share the same
 * conventions, -1 for true and 32-bit wraparound for sums and products, so a change to one side
 * needs the same change on the other.
 */
#include "scripting/compiler/operator_table.h"

#include <cmath>
#include <limits>

namespace tarn {

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr const char* kDivisionByZero = "division by zero in constant expression";
constexpr const char* kOverflow = "constant expression overflows";

// True has all bits set, so the bitwise operators also work as logical ones on comparison results:
// Not turns -1 into 0 and 0 into -1.
std::int32_t Truth(bool b) {
    return b ? -1 : 0;
}
// Signed overflow is undefined in C++, so Add, Subtract, Multiply and Negate compute on unsigned
// values, which wrap, and convert back with S.
std::uint32_t U(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}
std::int32_t S(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

FoldResult And(std::int32_t a, std::int32_t b) {
    return {a & b};
}
FoldResult Or(std::int32_t a, std::int32_t b) {
    return {a | b};
}
FoldResult Xor(std::int32_t a, std::int32_t b) {
    return {a ^ b};
}
FoldResult NotEqual(std::int32_t a, std::int32_t b) {
    return {Truth(a != b)};
}
FoldResult AtLeast(std::int32_t a, std::int32_t b) {
    return {Truth(a >= b)};
}
FoldResult AtMost(std::int32_t a, std::int32_t b) {
    return {Truth(a <= b)};
}
FoldResult Equal(std::int32_t a, std::int32_t b) {
    return {Truth(a == b)};
}
FoldResult Less(std::int32_t a, std::int32_t b) {
    return {Truth(a < b)};
}
FoldResult Greater(std::int32_t a, std::int32_t b) {
    return {Truth(a > b)};
}
// 2147483647 + 1 wraps to -2147483648, as the ADD instruction does at run time.
FoldResult Add(std::int32_t a, std::int32_t b) {
    return {S(U(a) + U(b))};
}
FoldResult Subtract(std::int32_t a, std::int32_t b) {
    return {S(U(a) - U(b))};
}
FoldResult Multiply(std::int32_t a, std::int32_t b) {
    return {S(U(a) * U(b))};
}

// The quotient is cut toward zero, as with IDIV: -7 / 2 gives -3. Dividing -2147483648 by -1 would
// give 2147483648, which does not fit, so it is refused before the division is attempted.
FoldResult Divide(std::int32_t a, std::int32_t b) {
    if (b == 0) return {0, kDivisionByZero};
    if (a == kMin && b == -1) return {0, kOverflow};
    return {a / b};
}

// The result takes the sign of a: -7 % 2 gives -1. The -2147483648 and -1 pair is refused here
// too, because C++ leaves the remainder undefined when the quotient does not fit.
FoldResult Remainder(std::int32_t a, std::int32_t b) {
    if (b == 0) return {0, kDivisionByZero};
    if (a == kMin && b == -1) return {0, kOverflow};
    return {a % b};
}

// The integer part of a to the power b, computed in floating point.
FoldResult Power(std::int32_t a, std::int32_t b) {
    const double result = std::trunc(std::pow(static_cast<double>(a), static_cast<double>(b)));
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. 2 to the power -1 is cut from 0.5 to 0; 0 to the power -1 gives infinity and is
    // reported as overflow.
    if (!(result >= -2147483648.0 && result <= 2147483647.0)) return {0, kOverflow};
    return {static_cast<std::int32_t>(result)};
}

FoldResult Not(std::int32_t a, std::int32_t) {
    return {~a};
}
FoldResult Negate(std::int32_t a, std::int32_t) {
    return {S(0u - U(a))};
}

std::string Line(std::string_view instruction, std::string_view x) {
    std::string text(instruction);
    text += x;
    text += '\n';
    return text;
}

// The seven lines of a comparison with the jump text (e.g. "JG misc"): EAX
// becomes -1 when the jump is taken, else 0.
std::string Comparison(ComparisonLabels& labels, std::string_view jump, std::string_view x) {
    // Each comparison takes two fresh label numbers, so its jumps cannot land in another one. With
    // numbers 1 and 2, a taken jump goes to misc1 and loads -1; otherwise EAX is cleared and misc2
    // is reached directly. The jump has to come before the XOR, which changes the flags set by
    // CMP.
    const std::string taken = std::to_string(labels.Next());
    const std::string done = std::to_string(labels.Next());
    std::string code = "CMP EAX,";
    code += x;
    code += '\n';
    code += jump;
    code += taken + "\n";
    code += "XOR EAX,EAX\n";
    code += "JMP misc" + done + "\n";
    code += "misc" + taken + ":\n";
    code += "MOV EAX,-1\n";
    code += "misc" + done + ":\n";
    return code;
}

std::string Division(std::string_view x) {
    // IDIV takes no immediate operand, so a constant has to go through EBX; the register EBX and
    // bracketed memory operands are used as they are. CDQ extends the sign of EAX into EDX,
    // because IDIV divides the pair EDX:EAX, leaving the quotient in EAX and the remainder in EDX.
    const bool constant = !x.empty() && x != "EBX" && x.find('[') == std::string_view::npos;
    std::string code;
    if (constant) {
        code += "MOV EBX,";
        code += x;
        code += "\nCDQ\nIDIV EBX\n";
    } else {
        code += "CDQ\nIDIV DWORD ";
        code += x;
        code += '\n';
    }
    return code;
}

// EAX holds the second operand: the operands change places first.
std::string SwappedDivision(std::string_view x) {
    // The divisor is saved in EBX before EAX is loaded with the dividend, so x must not itself be
    // EBX.
    std::string code = "MOV EBX,EAX\nMOV EAX,";
    code += x;
    code += "\nCDQ\nIDIV EBX\n";
    return code;
}

std::string EmitAnd(ComparisonLabels&, std::string_view x) {
    return Line("AND EAX,", x);
}
std::string EmitOr(ComparisonLabels&, std::string_view x) {
    return Line("OR EAX,", x);
}
std::string EmitXor(ComparisonLabels&, std::string_view x) {
    return Line("XOR EAX,", x);
}
std::string EmitJne(ComparisonLabels& labels, std::string_view x) {
    return Comparison(labels, "JNE misc", x);
}
std::string EmitJge(ComparisonLabels& labels, std::string_view x) {
    return Comparison(labels, "JGE misc", x);
}
std::string EmitJle(ComparisonLabels& labels, std::string_view x) {
    return Comparison(labels, "JLE misc", x);
}
std::string EmitJe(ComparisonLabels& labels, std::string_view x) {
    return Comparison(labels, "JE misc", x);
}
std::string EmitJl(ComparisonLabels& labels, std::string_view x) {
    return Comparison(labels, "JL misc", x);
}
std::string EmitJg(ComparisonLabels& labels, std::string_view x) {
    return Comparison(labels, "JG misc", x);
}
std::string EmitAdd(ComparisonLabels&, std::string_view x) {
    return Line("ADD EAX,", x);
}
std::string EmitSub(ComparisonLabels&, std::string_view x) {
    return Line("SUB EAX,", x);
}
// Subtracts the wrong way round and negates: for 10 - 3 with 3 in EAX, SUB gives -7 and NEG gives
// 7.
std::string EmitSubSwapped(ComparisonLabels&, std::string_view x) {
    return Line("SUB EAX,", x) + "NEG EAX\n";
}
std::string EmitMul(ComparisonLabels&, std::string_view x) {
    return Line("IMUL EAX,", x);
}
std::string EmitDiv(ComparisonLabels&, std::string_view x) {
    return Division(x);
}
std::string EmitDivSwapped(ComparisonLabels&, std::string_view x) {
    return SwappedDivision(x);
}
std::string EmitMod(ComparisonLabels&, std::string_view x) {
    return Division(x) + "MOV EAX,EDX\n";
}
std::string EmitModSwapped(ComparisonLabels&, std::string_view x) {
    return SwappedDivision(x) + "MOV EAX,EDX\n";
}
std::string EmitNot(ComparisonLabels&, std::string_view) {
    return "NOT EAX\n";
}
std::string EmitNeg(ComparisonLabels&, std::string_view) {
    return "NEG EAX\n";
}

}  // namespace

// Two-character operators stand before "=", "<" and ">", so that "<=" is tried whole before either
// of its characters. The swapped emitter of an ordering comparison is its mirror image: a >= b
// with b in EAX is tested as b <= a, hence EmitJle. Every row is its own level of binding; "2^5%3"
// splits at "^" first and gives 2^2, which is 4.
std::vector<OperatorRule> MakeOperatorTable() {
    return {
        {"&", 2, And, EmitAnd, EmitAnd},       {"|", 2, Or, EmitOr, EmitOr},
        {"$", 2, Xor, EmitXor, EmitXor},       {"<>", 2, NotEqual, EmitJne, EmitJne},
        {"><", 2, NotEqual, EmitJne, EmitJne}, {"=>", 2, AtLeast, EmitJge, EmitJle},
        {">=", 2, AtLeast, EmitJge, EmitJle},  {"=<", 2, AtMost, EmitJle, EmitJge},
        {"<=", 2, AtMost, EmitJle, EmitJge},   {"=", 2, Equal, EmitJe, EmitJe},
        {"<", 2, Less, EmitJl, EmitJg},        {">", 2, Greater, EmitJg, EmitJl},
        {"+", 2, Add, EmitAdd, EmitAdd},       {"-", 2, Subtract, EmitSub, EmitSubSwapped},
        {"*", 2, Multiply, EmitMul, EmitMul},  {"/", 2, Divide, EmitDiv, EmitDivSwapped},
        {"^", 2, Power, nullptr, nullptr},     {"%", 2, Remainder, EmitMod, EmitModSwapped},
        {"!", 1, Not, EmitNot, EmitNot},       {"-", 1, Negate, EmitNeg, EmitNeg},
    };
}

}  // namespace tarn
