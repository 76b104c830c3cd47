/*
 * Turns the captured parts of declaration lines into Symbol objects and hands them to the symbol
 * tables, which own them. DIM and parameter lists share ParseDeclaration, while script and
 * external procedures share DeclareParameters. currentFunction_ decides whether a DIM is local or
 * global, and blocks_ tracks the open TYPE, SUB or FUNCTION. Storage is totalled in FrameSize and
 * globalStorage_ as variables are added, so that limits are checked before any assembler text
 * exists. A failure raises an error and leaves the handler early.
 */
#include <algorithm>
#include <cerrno>
#include <memory>

#include "scripting/compiler/compile_limits.h"
#include "scripting/compiler/compiler_files.h"
#include "scripting/compiler/function_code.h"
#include "scripting/compiler/script_compiler.h"

// Declarations: variables, constants, types, external (host) procedures and
// the script's own SUBs and FUNCTIONs. Pass 1 enters them in the symbol
// tables; pass 2 only opens and closes each procedure's code file.

namespace tarn {

// Splits "name AS type" or "name(sizes) AS type" into its parts. Sizes 3 and 4 give Dimensions {3,
// 4} and a StorageSize of 4 * 3 * 4 = 48 bytes. On false the declaration may be half filled and
// must not be used.
bool ScriptCompiler::ParseDeclaration(const std::string& text, Declaration& declaration) {
    static const TextPattern kAsPattern("~ AS ~");
    static const TextPattern kArrayPattern("~(~)");
    Captures parts;
    if (!kAsPattern.Match(text, parts)) {
        RaiseMessage("expected: <variable> AS <type>");
        return false;
    }
    Captures array;
    declaration.Dimensions.clear();
    // One element takes a dword whatever its type, so a plain variable keeps this value.
    declaration.StorageSize = 4;
    if (kArrayPattern.Match(parts[0], array)) {
        declaration.Name = Normalized(array[0], true);
        std::vector<std::string> pieces;
        if (!Split(array[1], 16, pieces)) return false;
        if (pieces.empty()) {
            RaiseMessage("expected: variable array indexes");
            return false;
        }
        // Sixteen pieces are already too many, so an array can have at most 15 indexes.
        if (pieces.size() >= 16) {
            RaiseMessage("array contains too many indexes");
            return false;
        }
        for (const std::string& piece : pieces) {
            const std::string size = Normalized(piece, false);
            // Normalized returns just a string, so a failure inside it has to be read from
            // errorFlag_.
            if (errorFlag_) return false;
            if (!IsNumber(size) || NumberValue(size) <= 0) {
                RaiseMessage("variable array indexes must be non-zero positive constants");
                return false;
            }
            // As an example of the cap below, sizes 5000 and 5000 need 100,000,000 bytes but are
            // stored as 16,777,217, one more than the global limit.
            declaration.Dimensions.push_back(NumberValue(size));
            // Saturate: anything this large is refused by the caller anyway.
            declaration.StorageSize = std::min<std::uint64_t>(
                declaration.StorageSize * static_cast<std::uint64_t>(NumberValue(size)),
                kMaxGlobalStorage + 1);
        }
    } else {
        declaration.Name = parts[0];
    }
    // Also catches a failure of Normalized on the array's name above.
    if (errorFlag_) return false;
    if (!IsIdentifier(declaration.Name)) {
        errorText_ = declaration.Name;
        RaiseError(8);
        return false;
    }
    const Symbol* type = LookupSymbol(parts[1]);
    if (!type || type->Kind != SymbolKind::Type) {
        errorText_ = parts[1];
        RaiseError(12);
        return false;
    }
    declaration.Type = type;
    return true;
}

bool ScriptCompiler::DeclareParameters(Symbol& function, const std::string& list) {
    std::vector<std::string> pieces;
    if (!Split(list, 100, pieces)) return false;
    // ReturnLine pops 4 bytes for each of these, so two parameters give "RET 8". The count is set
    // before the pieces are parsed and stays set if one of them is refused.
    function.ParamCount = static_cast<int>(pieces.size());
    Symbol* const saved = currentFunction_;
    // The function is made current while its parameters are checked, and the previous one is put
    // back on success and failure alike.
    currentFunction_ = &function;
    bool ok = true;
    for (const std::string& piece : pieces) {
        Declaration declaration;
        if (!ParseDeclaration(piece, declaration)) {
            ok = false;
            break;
        }
        if (!declaration.Dimensions.empty()) {
            RaiseMessage("cannot use arrays as function parameters");
            ok = false;
            break;
        }
        if (!CheckNewName(declaration.Name)) {
            ok = false;
            break;
        }
        auto parameter = std::make_unique<Symbol>(declaration.Name, SymbolKind::Variable);
        parameter->Storage = StorageClass::Parameter;
        parameter->Type = declaration.Type;
        // The function's own table owns the parameter and Params keeps a plain pointer to it.
        // Adding them in source order matters, since EmitFunction hands out stack offsets in table
        // order.
        function.Params.push_back(&function.OwnTable->Add(std::move(parameter)));
    }
    currentFunction_ = saved;
    return ok;
}

// Enters a script procedure in the global table and leaves it as the current function, so that the
// declarations of its body are counted in its frame. A null returnType means a SUB. The name and
// return type are checked before the symbol is created, so a refusal there adds nothing to the
// table.
Symbol* ScriptCompiler::DeclareFunction(const std::string& name, const std::string& params,
                                        const std::string* returnType) {
    if (!CheckNewName(name)) return nullptr;
    const Symbol* type = nullptr;
    if (returnType) {
        type = LookupSymbol(*returnType);
        if (!type || type->Kind != SymbolKind::Type) {
            errorText_ = *returnType;
            RaiseError(12);
            return nullptr;
        }
    }
    auto symbol = std::make_unique<Symbol>(name, SymbolKind::Function);
    symbol->OwnTable = std::make_unique<SymbolTable>();
    symbol->ReturnType = type;
    symbol->HasReturnValue = type != nullptr;
    // Reserves the dword at EBP-4 for the return value, matching the frame size EmitFunction
    // starts from.
    symbol->FrameSize = type ? 4 : 0;
    const std::string fileName = FunctionCode::NextFileName();
    // Without a work directory the code object is given no path.
    symbol->Code = std::make_unique<FunctionCode>(
        workDirectory_ ? std::optional<std::filesystem::path>(*workDirectory_ / fileName)
                       : std::nullopt);
    Symbol& function = globals_.Add(std::move(symbol));
    currentFunction_ = &function;
    if (!DeclareParameters(function, params)) return nullptr;
    return &function;
}

void ScriptCompiler::DeclareExternal(const Captures& c, bool isFunction) {
    const std::string& name = c[0];
    const std::string& params = c[1];
    // The function pattern has the return type as its third capture, which moves the number to the
    // fourth.
    const std::string& number = isFunction ? c[3] : c[2];
    Block* typeBlock = nullptr;
    // Outside any block the procedure goes into the global table. Inside blocks there must be an
    // enclosing TYPE, whose member table then receives it.
    if (!blocks_.empty()) {
        typeBlock = InnermostBlock(BlockKind::Type);
        if (!typeBlock) {
            RaiseMessage(isFunction ? "external function definition not allowed here"
                                    : "external sub definition not allowed here");
            return;
        }
    }
    if (!CheckNewName(name)) return;
    const Symbol* type = nullptr;
    if (isFunction) {
        type = LookupSymbol(c[2]);
        if (!type || type->Kind != SymbolKind::Type) {
            errorText_ = c[2];
            RaiseError(12);
            return;
        }
    }
    if (!IsNumber(number)) {
        RaiseMessage("invalid external lookup number '" + number + "'");
        return;
    }
    // No Code object is made, as the body belongs to the host; EmitFunction skips external
    // symbols, and OpenProcedure refuses them.
    auto symbol = std::make_unique<Symbol>(name, SymbolKind::Function);
    symbol->External = true;
    symbol->OwnTable = std::make_unique<SymbolTable>();
    symbol->ReturnType = type;
    symbol->HasReturnValue = type != nullptr;
    symbol->LookupNumber = NumberValue(number);
    SymbolTable* table = &globals_;
    if (typeBlock) {
        if (!typeBlock->TypeSymbol) return;  // the TYPE line itself was refused
        table = typeBlock->TypeSymbol->Members.get();
    }
    Symbol& function = table->Add(std::move(symbol));
    DeclareParameters(function, params);
    // An external procedure has no body, so a DIM after it must not be counted in a function's
    // frame.
    currentFunction_ = nullptr;
}

// EXTERNAL SUB ~(~)=~
void ScriptCompiler::OnExternalSub(const Captures& c) {
    DeclareExternal(c, false);
}

// EXTERNAL FUNCTION ~(~) AS ~=~
void ScriptCompiler::OnExternalFunction(const Captures& c) {
    DeclareExternal(c, true);
}

// DIM ~
void ScriptCompiler::OnDim(const Captures& c) {
    std::vector<std::string> pieces;
    if (!Split(c[0], 100, pieces)) return;
    // Pieces are handled one at a time, so variables ahead of a refused one stay declared.
    for (const std::string& piece : pieces) {
        Declaration declaration;
        if (!ParseDeclaration(piece, declaration)) return;
        if (!CheckNewName(declaration.Name)) return;
        const bool local = currentFunction_ != nullptr;
        // The room left is found by subtraction, which cannot wrap here because a size is added
        // only after it has passed this check. A FUNCTION starts with 4 bytes in use, leaving
        // 65531 for its locals.
        const std::uint64_t limit = local ? kMaxFrameSize - currentFunction_->FrameSize
                                          : kMaxGlobalStorage - globalStorage_;
        if (declaration.StorageSize > limit) {
            RaiseMessage("variable '" + declaration.Name + "' is too large");
            return;
        }
        auto variable = std::make_unique<Symbol>(declaration.Name, SymbolKind::Variable);
        variable->Storage = local ? StorageClass::Local : StorageClass::Global;
        variable->Type = declaration.Type;
        variable->Dimensions = std::move(declaration.Dimensions);
        variable->StorageSize = declaration.StorageSize;
        if (local) {
            // Adds up to the frame that EmitFunction computes: 4 for a return value, 4 for a plain
            // variable and 40 for ten elements make 48.
            currentFunction_->FrameSize += declaration.StorageSize;
        } else {
            globalStorage_ += declaration.StorageSize;
        }
        CurrentTable().Add(std::move(variable));
    }
}

// CONSTANT ~=~
// CONST ~=~
void ScriptCompiler::OnConst(const Captures& c) {
    if (!CheckNewName(c[0])) return;
    if (!IsNumber(c[1])) {
        RaiseMessage("invalid number");
        return;
    }
    auto constant = std::make_unique<Symbol>(c[0], SymbolKind::Constant);
    constant->Value = NumberValue(c[1]);
    CurrentTable().Add(std::move(constant));
}

// TYPE ~
void ScriptCompiler::OnType(const Captures& c) {
    // Stays null when the name is refused; DeclareExternal tests for that before using the member
    // table.
    Symbol* type = nullptr;
    if (CheckNewName(c[0])) {
        auto symbol = std::make_unique<Symbol>(c[0], SymbolKind::Type);
        symbol->Members = std::make_unique<SymbolTable>();
        type = &globals_.Add(std::move(symbol));
    }
    // Pushed even for a refused name, so that the members are still read as part of a TYPE and END
    // TYPE has a block to close.
    PushBlock(BlockKind::Type);
    blocks_.back().TypeSymbol = type;
}

// END TYPE
void ScriptCompiler::OnEndType(const Captures&) {
    PopBlock();
}

// SUB ~(~)
void ScriptCompiler::OnSub(const Captures& c) {
    OpenProcedure(c[0], c[1], nullptr, BlockKind::Sub);
}

// FUNCTION ~(~) AS ~
void ScriptCompiler::OnFunction(const Captures& c) {
    OpenProcedure(c[0], c[1], &c[2], BlockKind::Function);
}

// Runs once per pass for the same source line. Pass 1 creates the symbol; pass 2 finds it again by
// name and opens its code file. In both, the block is pushed only after success.
void ScriptCompiler::OpenProcedure(const std::string& name, const std::string& params,
                                   const std::string* returnType, BlockKind kind) {
    if (pass_ == 1) {
        if (!DeclareFunction(name, params, returnType)) return;
        PushBlock(kind);
        return;
    }
    Symbol* function = LookupSymbol(name);
    if (!function || function->Kind != SymbolKind::Function || function->External ||
        !function->Code) {
        // Only a procedure line that pass 1 never saw (inside a one-line IF) gets here.
        errorText_ = name;
        RaiseError(4);
        return;
    }
    // Set anew in pass 2, since OnEndProcedure cleared it when pass 1 reached the end of the
    // procedure.
    currentFunction_ = function;
    // Cleared so that SystemReason can only give a reason that arose during this Open.
    errno = 0;
    if (!function->Code->Open()) {
        RaiseMessage("unable to create a code file" + SystemReason());
        return;
    }
    PushBlock(kind);
}

// END SUB
// END FUNCTION
void ScriptCompiler::OnEndProcedure(const Captures&) {
    // The file is closed while currentFunction_ still points to its owner; EmitFunction later
    // reads the code back. Pass 1 opened no file, so it has none to close.
    if (pass_ == 2 && currentFunction_ && currentFunction_->Code) currentFunction_->Code->Close();
    PopBlock();
    // From here on a DIM declares global variables again.
    currentFunction_ = nullptr;
}

}  // namespace tarn
