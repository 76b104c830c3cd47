#pragma once

#include <cstdint>
#include <string>

namespace tarn {

struct Symbol;

enum class ValueClass { None = 0, InEax = 1, Constant = 2, Memory = 3 };

// The result of parsing an expression. A value without a type stands for an
// expression whose error has already been reported.
struct ExprValue {
    const Symbol* Type = nullptr;  // a Type symbol: LONG, STRING or a user type
    ValueClass Class = ValueClass::None;
    // Constant: its decimal text; Memory: the variable's address text.
    std::string ValueText;
    // Code that leaves the value in EAX (InEax only).
    std::string CodeText;
    std::int32_t Value = 0;  // Constant only

    bool IsInEax() const { return Class == ValueClass::InEax; }
    bool IsConstant() const { return Class == ValueClass::Constant; }
    bool IsMemory() const { return Class == ValueClass::Memory; }
};

}  // namespace tarn
