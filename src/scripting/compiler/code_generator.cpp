/*
 * Turns symbols, expression values and stored function bodies into NASM text. Expression code
 * leaves its result in EAX, with EBX as the second operand when both sides had to be computed.
 * Addresses are relative to registers: ESI for the script's own labels, EDI for the table of host
 * functions and EBP for the current frame. WriteAssembly lays out the whole text and calls
 * EmitFunction for each script function; the lv_, gv_, f_ and xf_ names defined there must match
 * those that VariableAddress and FunctionAddress build.
 */
#include "scripting/compiler/code_generator.h"

#include <cstdint>

#include "scripting/compiler/function_code.h"
#include "scripting/compiler/symbol_table.h"

namespace tarn {

namespace {

std::string ToText(std::int64_t value) {
    return std::to_string(value);
}

// Global storage: "DD 0" and ",0" for each further dword, 100 values a line.
void AppendStorage(std::uint64_t dwords, std::string& out) {
    // For 250 dwords this gives lines of 100, 100 and 50 values; for none, just the final newline.
    for (std::uint64_t i = 0; i < dwords; ++i) {
        if (i % 100 == 0) {
            if (i != 0) out += '\n';
            out += "DD 0";
        } else {
            out += ",0";
        }
    }
    out += '\n';
}

}  // namespace

std::string CodeGenerator::OperandText(const ExprValue& value, bool second) {
    switch (value.Class) {
        case ValueClass::InEax:
            return second ? "EBX" : "EAX";
        case ValueClass::Constant:
            return value.ValueText;
        case ValueClass::Memory:
            return "DWORD [" + value.ValueText + "]";
        case ValueClass::None:
            break;
    }
    return std::string();
}

std::string CodeGenerator::VariableAddress(const Symbol& variable, const Symbol* currentFunction) {
    if (variable.Storage == StorageClass::Global) return "ESI+gv_" + variable.Name;
    // The sign also suits parameters, whose lv_ values are negative: with -8 the address becomes
    // EBP+8.
    return "EBP-lv_" + variable.Name + "@" +
           (currentFunction ? currentFunction->Name : std::string());
}

std::string CodeGenerator::FunctionAddress(const Symbol& function) {
    // The brackets make this a memory operand, the table slot that holds the host function's
    // address. A script function gets a bare address expression, which CallText puts inside LEA.
    if (function.External) return "[EDI+xf_" + function.Name + "]";
    return "ESI+f_" + function.Name;
}

std::string CodeGenerator::ReturnLine(const Symbol& function) {
    if (function.ParamCount > 0)
        return "RET " + ToText(4 * static_cast<std::int64_t>(function.ParamCount)) + "\n";
    return "RET\n";
}

std::string CodeGenerator::LoadText(const ExprValue& value) {
    std::string text = value.CodeText;
    if (!value.IsInEax()) text += "MOV EAX," + OperandText(value, false) + "\n";
    return text;
}

std::string CodeGenerator::EmitBinary(const OperatorRule& rule, const ExprValue& left,
                                      const ExprValue& right) {
    const ExprValue* a = &left;
    const ExprValue* b = &right;
    OperatorEmitter emitter = rule.Emit;
    // When just the right side is in EAX it becomes the first operand, which saves a push and pop.
    // For 10 - f(x), EAX holds f(x) and the operand text is "10", so EmitSwapped has to allow for
    // the reversed roles.
    if (!left.IsInEax() && right.IsInEax()) {
        a = &right;
        b = &left;
        emitter = rule.EmitSwapped;
    }
    std::string code;
    // With both sides computed, the right one runs first and is pushed while the left one is
    // worked out in EAX; POP EBX then brings it back as the second operand. After the swap above,
    // b is in EAX only if a is too.
    if (b->IsInEax()) code += b->CodeText;
    if (a->IsInEax()) {
        if (b->IsInEax()) {
            code += "PUSH EAX\n";
            code += a->CodeText;
            code += "POP EBX\n";
        } else {
            code += a->CodeText;
        }
    } else {
        code += "MOV EAX," + OperandText(*a, false) + "\n";
    }
    // A rule without an emitter adds no instruction; the value loaded into EAX is then the result.
    if (emitter) code += emitter(comparisonLabels_, OperandText(*b, true));
    return code;
}

std::string CodeGenerator::EmitUnary(const OperatorRule& rule, const ExprValue& operand) {
    std::string code = LoadText(operand);
    if (rule.Emit) code += rule.Emit(comparisonLabels_, std::string_view());
    return code;
}

std::string CodeGenerator::CallText(const Symbol& function,
                                    const std::vector<ExprValue>& arguments) {
    std::string code;
    // Going backwards leaves the first argument on top of the stack, so that it lands at EBP+8 in
    // the callee. Each argument's code runs directly before its own push, because the next one may
    // overwrite EAX.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
        code += it->CodeText;
        // A bare number carries no operand size, so DWORD is spelled out; OperandText already
        // includes it for memory.
        if (it->IsConstant()) {
            code += "PUSH DWORD " + it->ValueText + "\n";
        } else {
            code += "PUSH " + OperandText(*it, false) + "\n";
        }
    }
    if (function.External) {
        code += "CALL " + FunctionAddress(function) + "\n";
    } else {
        // The entry address depends on ESI at run time, so it is computed into EAX and called
        // through the register.
        code += "LEA EAX,[" + FunctionAddress(function) + "]\n";
        code += "CALL EAX\n";
    }
    return code;
}

bool CodeGenerator::EmitFunction(Symbol& function, std::string& out) {
    if (function.External || function.Emitted) return true;
    function.Emitted = true;
    const std::string& name = function.Name;
    // The return value takes EBP-4, so locals start below it. With a return value, a 4-byte local
    // gets offset 8 and a following 12-byte array gets 20.
    std::int64_t frame = function.HasReturnValue ? 4 : 0;
    // EBP+0 holds the saved EBP and EBP+4 the return address, so the first parameter is at EBP+8
    // and the next at EBP+12. Table order must therefore be declaration order.
    std::int64_t parameterOffset = -8;

    const bool hasTable = function.OwnTable && !function.OwnTable->Empty();
    if (hasTable || function.HasReturnValue)
        out += "\n;/* Function " + name + " Variable Definitions */\n";
    if (function.HasReturnValue) out += "RETURN@" + name + " equ 4\n";
    if (hasTable) {
        for (const auto& symbol : function.OwnTable->Symbols()) {
            if (!symbol->IsVariable()) continue;
            if (symbol->Storage == StorageClass::Local) {
                frame += static_cast<std::int64_t>(symbol->StorageSize);
                out += "lv_" + symbol->Name + "@" + name + " equ " + ToText(frame) + "\n";
            } else if (symbol->Storage == StorageClass::Parameter) {
                out += "lv_" + symbol->Name + "@" + name + " equ " + ToText(parameterOffset) + "\n";
                parameterOffset -= 4;
            }
        }
    }
    out += "\n;/* Function " + name + " */\n";
    out += "f_" + name + ":\n";
    out += "ENTER " + ToText(frame) + ",0\n";
    if (hasTable) {
        // XOR is written once, before the first local, as the moves that follow leave EAX at zero.
        bool first = true;
        for (const auto& symbol : function.OwnTable->Symbols()) {
            if (!symbol->IsVariable() || symbol->Storage != StorageClass::Local) continue;
            if (first) out += "XOR EAX,EAX\n";
            first = false;
            out += "MOV [EBP-lv_" + symbol->Name + "@" + name + "],EAX\n";
        }
    }
    if (function.Code) {
        std::string code;
        if (!function.Code->ReadBack(code)) return false;
        out += code;
        // Without a final newline, the epilogue's first instruction would join the body's last
        // line.
        if (!code.empty() && code.back() != '\n') out += '\n';
    }
    // This must come before LEAVE, which restores the caller's EBP.
    if (function.HasReturnValue) out += "MOV EAX,[EBP-RETURN@" + name + "]\n";
    out += "LEAVE\n";
    out += ReturnLine(function);
    return true;
}

bool CodeGenerator::WriteAssembly(const SymbolTable& globals,
                                  const std::vector<std::string>& strings, std::string& out) {
    bool first = true;
    for (const auto& symbol : globals.Symbols()) {
        if (symbol->Kind != SymbolKind::Function || !symbol->External) continue;
        if (first) out += ";/* External Functions */\n";
        first = false;
        // Table slots are 4 bytes wide: lookup number 7 gives offset 28.
        out += "xf_" + symbol->Name + " equ " +
               ToText(4 * static_cast<std::int64_t>(symbol->LookupNumber)) + "\n";
    }
    for (const auto& symbol : globals.Symbols()) {
        if (symbol->Kind == SymbolKind::Function && !symbol->External) {
            if (!EmitFunction(*symbol, out)) return false;
        }
    }
    first = true;
    for (const auto& symbol : globals.Symbols()) {
        if (!symbol->IsVariable()) continue;
        if (first) out += "\n;/* Global Variables */\n";
        first = false;
        out += "gv_" + symbol->Name + ":\n";
        AppendStorage(symbol->StorageSize / 4, out);
    }
    if (!strings.empty()) {
        out += "\n;/* String Data */\n";
        // The label number is the literal's index in the vector, so the order of the strings must
        // not change once code refers to them.
        for (std::size_t n = 0; n < strings.size(); ++n) {
            out += "string" + std::to_string(n) + ":\n";
            out += "DB " + strings[n] + ",0\n";
        }
    }
    return true;
}

}  // namespace tarn
