#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scripting/compiler/expr_value.h"
#include "scripting/compiler/operator_table.h"

namespace tarn {

struct Symbol;
class SymbolTable;

// Produces the assembler text of the compiled script: operand texts, the
// operators' code, calls, function frames and the assembler file layout.
// Holds the label counters, which start at 0 for every compilation.
class CodeGenerator {
public:
    // "EAX" (or "EBX" for a second operand), the constant's digits, or "DWORD [address]".
    static std::string OperandText(const ExprValue& value, bool second);
    // "ESI+gv_X" for a global, "EBP-lv_X@F" for a local or parameter of F.
    static std::string VariableAddress(const Symbol& variable, const Symbol* currentFunction);
    // "[EDI+xf_F]" for a host function, "ESI+f_F" for a script function.
    static std::string FunctionAddress(const Symbol& function);
    // The return of a function: "RET 4n" or "RET".
    static std::string ReturnLine(const Symbol& function);
    // The value's code, then "MOV EAX,..." unless the value is already in EAX.
    static std::string LoadText(const ExprValue& value);

    std::string EmitBinary(const OperatorRule& rule, const ExprValue& left, const ExprValue& right);
    std::string EmitUnary(const OperatorRule& rule, const ExprValue& operand);
    // Argument pushes, last first, and the call itself.
    static std::string CallText(const Symbol& function, const std::vector<ExprValue>& arguments);

    int NextIfNumber() { return ++ifCounter_; }
    int NextWhileNumber() { return ++whileCounter_; }
    int NextForNumber() { return ++forCounter_; }
    int NextSelectNumber() { return ++selectCounter_; }

    // Writes one script function (frame, code file, epilogue) into out.
    // False when its code cannot be read back.
    static bool EmitFunction(Symbol& function, std::string& out);

    // The assembler file: host offsets, script functions, global variables
    // and string literals. False when a function's code cannot be read back.
    static bool WriteAssembly(const SymbolTable& globals, const std::vector<std::string>& strings,
                              std::string& out);

private:
    ComparisonLabels comparisonLabels_;
    int ifCounter_ = 0;
    int whileCounter_ = 0;
    int forCounter_ = 0;
    int selectCounter_ = 0;
};

}  // namespace tarn
