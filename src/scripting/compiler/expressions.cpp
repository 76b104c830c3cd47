/*
 * Turns the text of an expression into an ExprValue. ParseExpression normalizes the text and looks
 * for an operator to split at; ParseBinary and ParseUnary parse the operands by calling it again,
 * and text without an operator ends in ParseAtom, which resolves numbers, literals and names. A
 * function call goes through EmitCall, which parses each argument as an expression of its own. The
 * first failure sets the shared errorFlag_, and the callers then back out with a typeless value,
 * so the flag or the type must be tested before a result is used.
 */
#include "scripting/compiler/script_compiler.h"

// Expressions: operators are tried loosest first (the operator table), so an
// expression splits at its loosest operator; constant operands fold at once,
// anything else becomes code that leaves the value in EAX.

namespace tarn {

// Types are symbols and are compared by pointer, so two types are the same only when they are the
// same Symbol. errorText_ must be set before RaiseError(13), which builds its message from it.
bool ScriptCompiler::RequireLong(const ExprValue& value) {
    if (!value.Type) return false;  // already reported
    if (value.Type != longType_) {
        errorText_ = value.Type->Name;
        RaiseError(13);
        return false;
    }
    return true;
}

std::string ScriptCompiler::ConvertMessage(const Symbol* from, const Symbol* to) const {
    return "cannot convert type '" + (from ? from->Name : std::string()) + "' to type '" +
           (to ? to->Name : std::string()) + "'";
}

// Checks the count before parsing anything, so a wrong number of arguments is reported ahead of an
// error inside one of them. code is written only when the whole call is valid.
bool ScriptCompiler::EmitCall(Symbol& function, const std::vector<std::string>& arguments,
                              std::string& code) {
    if (static_cast<int>(arguments.size()) != function.ParamCount) {
        errorText_ = function.Name;
        RaiseError(6);
        return false;
    }
    std::vector<ExprValue> values(arguments.size());
    // Arguments are parsed last to first but stored at their own index. The test-then-decrement
    // form keeps the unsigned index from wrapping: three arguments give 2, 1, 0, and an empty list
    // skips the body.
    for (std::size_t i = arguments.size(); i-- > 0;) {
        values[i] = ParseExpression(arguments[i]);
        if (errorFlag_ || !values[i].Type) return false;
        // A position without a declared parameter gives a null expected type, which no parsed
        // value equals, so it ends in the conversion error with an empty target name.
        const Symbol* expected = i < function.Params.size() ? function.Params[i]->Type : nullptr;
        if (values[i].Type != expected) {
            RaiseMessage(ConvertMessage(values[i].Type, expected));
            return false;
        }
    }
    code = CodeGenerator::CallText(function, values);
    // CallSet lets a callee into Calls once, at its first use. For F(G(1)) the argument is parsed
    // earlier, so G is recorded before F.
    if (currentFunction_ && currentFunction_->CallSet.insert(&function).second)
        currentFunction_->Calls.push_back(&function);
    return true;
}

ExprValue ScriptCompiler::ParseExpression(std::string_view text) {
    if (errorFlag_) return {};
    const std::string t = Normalized(text, true);
    // Normalized reports its own errors and still returns text, so the flag is tested before that
    // text is used.
    if (errorFlag_) return {};
    if (t.empty()) {
        RaiseMessage("invalid expression ''");
        return {};
    }
    // The first row that fits decides the split, and later rows are not tried. "2+3*4" meets the
    // "+" row before the "*" row, so it splits into 2 and "3*4"; the right side folds to 12 and
    // the sum to 14.
    for (const OperatorRule& rule : operators_) {
        const OperatorMatch match = MatchOperator(rule.Operator, rule.Arity == 1, t);
        if (!match.Matched || match.Right.empty()) continue;
        if (rule.Arity == 2) {
            // A minus sign with nothing on its left, as in "-5", is no subtraction; skipping it
            // here lets the search go on to the unary row at the end of the table.
            if (match.Left.empty()) continue;
            return ParseBinary(rule, match.Left, match.Right);
        }
        return ParseUnary(rule, match.Right);
    }
    return ParseAtom(t);
}

// Both operands must be LONG, which also rules out strings for comparisons and "+". The left side
// is parsed and checked first, so its error is the one reported when both are wrong.
ExprValue ScriptCompiler::ParseBinary(const OperatorRule& rule, std::string_view leftText,
                                      std::string_view rightText) {
    const ExprValue left = ParseExpression(leftText);
    if (errorFlag_) return {};
    const ExprValue right = ParseExpression(rightText);
    if (errorFlag_) return {};
    if (!RequireLong(left) || !RequireLong(right)) return {};
    ExprValue result;
    result.Type = longType_;
    if (left.IsConstant() && right.IsConstant()) {
        // Folding keeps the number and its text in step: "7/2" becomes Value 3 with ValueText "3".
        // A fold that cannot be done, such as a division by zero, stops the compilation here.
        const FoldResult folded = rule.Fold(left.Value, right.Value);
        if (folded.Error) {
            RaiseMessage(folded.Error);
            return {};
        }
        result.Class = ValueClass::Constant;
        result.Value = folded.Value;
        result.ValueText = std::to_string(folded.Value);
        return result;
    }
    // Only the "^" row has no emitter, which is why the message can speak of the exponent. It is
    // reached when at least one operand is not a constant.
    if (!rule.Emit) {
        RaiseMessage("non-constant exponent operator not yet available");
        return {};
    }
    result.Class = ValueClass::InEax;
    result.CodeText = generator_.EmitBinary(rule, left, right);
    return result;
}

ExprValue ScriptCompiler::ParseUnary(const OperatorRule& rule, std::string_view operandText) {
    const ExprValue operand = ParseExpression(operandText);
    if (errorFlag_ || !RequireLong(operand)) return {};
    ExprValue result;
    result.Type = longType_;
    if (operand.IsConstant()) {
        // Unary folds ignore their second argument, hence the 0, and neither Not nor Negate sets
        // an error, so none is looked for. "-5" arrives as the constant 5 and leaves as -5.
        const FoldResult folded = rule.Fold(operand.Value, 0);
        result.Class = ValueClass::Constant;
        result.Value = folded.Value;
        result.ValueText = std::to_string(folded.Value);
        return result;
    }
    result.Class = ValueClass::InEax;
    result.CodeText = generator_.EmitUnary(rule, operand);
    return result;
}

ExprValue ScriptCompiler::ParseAtom(const std::string& t) {
    ExprValue result;
    if (IsNumber(t)) {
        result.Type = longType_;
        result.Class = ValueClass::Constant;
        result.ValueText = t;
        result.Value = NumberValue(t);
        return result;
    }
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    // Literals are settled before the member and argument patterns see the text, since they may
    // contain dots and parentheses.
    if (t.size() > 1 && t.front() == '"' && t.back() == '"') {
        result.Type = stringType_;
        result.Class = ValueClass::InEax;
        // The value of a string is its address, not its characters. AddString gets the literal
        // with its quotes and returns the same number for equal literals.
        result.CodeText = "LEA EAX,[ESI+string" + std::to_string(AddString(t)) + "]\n";
        return result;
    }

    static const TextPattern kMemberPattern("~.~");
    static const TextPattern kArgumentsPattern("~(~)");
    // Both matches fill the same captures, so the name is copied out before the second match
    // overwrites them. "F(1,2)" gives the name "F" and the arguments "1" and "2".
    Captures parts;
    std::string namePart = t;
    bool member = false;
    if (kMemberPattern.Match(t, parts)) {
        namePart = Normalized(parts[0], true);
        member = true;
    }
    std::string name = namePart;
    bool hasParentheses = false;
    std::vector<std::string> arguments;
    if (kArgumentsPattern.Match(namePart, parts)) {
        name = Normalized(parts[0], true);
        hasParentheses = true;
        if (errorFlag_ || !Split(parts[1], 100, arguments)) return {};
    }
    if (errorFlag_) return {};

    Symbol* symbol = LookupSymbol(name);
    // Keywords and types are symbols too, so a lookup can find them; as operands they are refused
    // like unknown names.
    if (!symbol || symbol->Kind == SymbolKind::Keyword || symbol->Kind == SymbolKind::Type) {
        RaiseMessage("no such token '" + name + "'");
        return {};
    }
    switch (symbol->Kind) {
        case SymbolKind::Variable:
            if (hasParentheses) {
                RaiseMessage(symbol->IsArray() ? "cannot use arrays yet"
                                               : "variable '" + name + "' is not an array");
                return {};
            }
            if (symbol->IsArray()) {
                RaiseMessage("variable '" + name + "' is an array");
                return {};
            }
            if (member) {
                RaiseMessage("member functions not yet available");
                return {};
            }
            // No code is made for a variable: its address text is passed on, and the operator or
            // call that uses the value decides how to fetch it.
            result.Type = symbol->Type;
            result.Class = ValueClass::Memory;
            result.ValueText = CodeGenerator::VariableAddress(*symbol, currentFunction_);
            return result;
        case SymbolKind::Function:
            if (!symbol->HasReturnValue) {
                RaiseMessage("sub '" + name + "' does not return a value");
                return {};
            }
            if (member) {
                RaiseMessage("member functions not yet available");
                return {};
            }
            // Parentheses are not required: a function named without them is called with an empty
            // list, which passes the count check only if it takes no parameters.
            if (!EmitCall(*symbol, arguments, result.CodeText)) return {};
            result.Type = symbol->ReturnType;
            result.Class = ValueClass::InEax;
            return result;
        case SymbolKind::Constant:
            if (member) {
                RaiseMessage("'" + name + "' does not have member functions");
                return {};
            }
            result.Type = longType_;
            result.Class = ValueClass::Constant;
            result.Value = symbol->Value;
            result.ValueText = std::to_string(symbol->Value);
            return result;
        case SymbolKind::Label:
            if (member) {
                RaiseMessage("'" + name + "' does not have member functions");
                return {};
            }
            result.Type = longType_;
            result.Class = ValueClass::InEax;
            // A label's value is its address. The function name is part of the assembler label, so
            // DONE in MAIN becomes "l_DONE@MAIN" and does not collide with a DONE elsewhere.
            result.CodeText = "LEA EAX,[ESI+l_" + name + "@" +
                              (currentFunction_ ? currentFunction_->Name : "") + "]\n";
            return result;
        default:
            break;
    }
    RaiseMessage("no such token '" + name + "'");
    return {};
}

}  // namespace tarn
