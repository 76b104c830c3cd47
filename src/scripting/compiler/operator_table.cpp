#include "scripting/compiler/operator_table.h"

#include <cmath>
#include <limits>

#include "scripting/compiler/code_generator.h"

namespace tarn {

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr const char* kDivisionByZero = "division by zero in constant expression";
constexpr const char* kOverflow = "constant expression overflows";

std::int32_t Truth(bool b) {
    return b ? -1 : 0;
}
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
FoldResult Add(std::int32_t a, std::int32_t b) {
    return {S(U(a) + U(b))};
}
FoldResult Subtract(std::int32_t a, std::int32_t b) {
    return {S(U(a) - U(b))};
}
FoldResult Multiply(std::int32_t a, std::int32_t b) {
    return {S(U(a) * U(b))};
}

FoldResult Divide(std::int32_t a, std::int32_t b) {
    if (b == 0) return {0, kDivisionByZero};
    if (a == kMin && b == -1) return {0, kOverflow};
    return {a / b};
}

FoldResult Remainder(std::int32_t a, std::int32_t b) {
    if (b == 0) return {0, kDivisionByZero};
    if (a == kMin && b == -1) return {0, kOverflow};
    return {a % b};
}

// The integer part of a to the power b, computed in floating point.
FoldResult Power(std::int32_t a, std::int32_t b) {
    const double result = std::trunc(std::pow(static_cast<double>(a), static_cast<double>(b)));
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

std::string EmitAnd(CodeGenerator&, std::string_view x) {
    return Line("AND EAX,", x);
}
std::string EmitOr(CodeGenerator&, std::string_view x) {
    return Line("OR EAX,", x);
}
std::string EmitXor(CodeGenerator&, std::string_view x) {
    return Line("XOR EAX,", x);
}
std::string EmitJne(CodeGenerator& g, std::string_view x) {
    return g.Comparison("JNE misc", x);
}
std::string EmitJge(CodeGenerator& g, std::string_view x) {
    return g.Comparison("JGE misc", x);
}
std::string EmitJle(CodeGenerator& g, std::string_view x) {
    return g.Comparison("JLE misc", x);
}
std::string EmitJe(CodeGenerator& g, std::string_view x) {
    return g.Comparison("JE misc", x);
}
std::string EmitJl(CodeGenerator& g, std::string_view x) {
    return g.Comparison("JL misc", x);
}
std::string EmitJg(CodeGenerator& g, std::string_view x) {
    return g.Comparison("JG misc", x);
}
std::string EmitAdd(CodeGenerator&, std::string_view x) {
    return Line("ADD EAX,", x);
}
std::string EmitSub(CodeGenerator&, std::string_view x) {
    return Line("SUB EAX,", x);
}
std::string EmitSubSwapped(CodeGenerator&, std::string_view x) {
    return Line("SUB EAX,", x) + "NEG EAX\n";
}
std::string EmitMul(CodeGenerator&, std::string_view x) {
    return Line("IMUL EAX,", x);
}
std::string EmitDiv(CodeGenerator& g, std::string_view x) {
    return g.Division(x);
}
std::string EmitDivSwapped(CodeGenerator& g, std::string_view x) {
    return g.SwappedDivision(x);
}
std::string EmitMod(CodeGenerator& g, std::string_view x) {
    return g.Division(x) + "MOV EAX,EDX\n";
}
std::string EmitModSwapped(CodeGenerator& g, std::string_view x) {
    return g.SwappedDivision(x) + "MOV EAX,EDX\n";
}
std::string EmitNot(CodeGenerator&, std::string_view) {
    return "NOT EAX\n";
}
std::string EmitNeg(CodeGenerator&, std::string_view) {
    return "NEG EAX\n";
}

}  // namespace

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
