#include "scripting/compiler/script_compiler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "scripting/compiler/function_code.h"

namespace tarn {

namespace {

// Context and pass test modes of the statement table.
constexpr int kAlways = 0;
constexpr int kEqual = 1;
constexpr int kAtLeast = 2;
constexpr int kAtMost = 3;
constexpr int kNot = 4;
constexpr int kInnermost = 5;

// Limits that keep the generated code sound: ENTER takes a 16-bit frame size,
// and global storage is written out dword by dword.
constexpr std::uint64_t kMaxFrameSize = 65535;
constexpr std::uint64_t kMaxGlobalStorage = 16u * 1024u * 1024u;

const char* const kKeywords[] = {"AS",   "CALL", "CASE",     "CONST",  "CONSTANT", "DIM",   "ELSE",
                                 "END",  "EXIT", "EXTERNAL", "FOR",    "FUNCTION", "GOSUB", "GOTO",
                                 "IF",   "LET",  "NEXT",     "RETURN", "SELECT",   "STEP",  "SUB",
                                 "THEN", "TO",   "WEND",     "WHILE",  "TYPE"};

bool CompareInt(int mode, int actual, int value) {
    switch (mode) {
        case kAlways:
            return true;
        case kEqual:
            return actual == value;
        case kAtLeast:
            return actual >= value;
        case kAtMost:
            return actual <= value;
        case kNot:
            return actual != value;
        default:
            return false;
    }
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view text) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

// Why the last file operation failed, for a message: the system's reason.
std::string SystemReason() {
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace

ScriptCompiler::ScriptCompiler(CompilerCallbacks callbacks,
                               std::optional<std::filesystem::path> workDirectory)
    : callbacks_(std::move(callbacks)), workDirectory_(std::move(workDirectory)) {
    FillTables();
}

ScriptCompiler::~ScriptCompiler() = default;

void ScriptCompiler::FillTables() {
    auto type = [this](const char* name) -> const Symbol* {
        auto symbol = std::make_unique<Symbol>(name, SymbolKind::Type);
        symbol->Members = std::make_unique<SymbolTable>();
        return &globals_.Add(std::move(symbol));
    };
    longType_ = type("LONG");
    stringType_ = type("STRING");

    operators_ = MakeOperatorTable();

    auto rule = [this](const char* pattern, int contextMode, int contextValue, int passMode,
                       int passValue, Handler handler) {
        statements_.push_back(
            {TextPattern(pattern), contextMode, contextValue, passMode, passValue, handler});
    };
    const int sub = static_cast<int>(BlockKind::Sub);
    const int function = static_cast<int>(BlockKind::Function);
    const int ifBlock = static_cast<int>(BlockKind::If);
    const int forBlock = static_cast<int>(BlockKind::For);
    const int whileBlock = static_cast<int>(BlockKind::While);
    const int selectBlock = static_cast<int>(BlockKind::Select);
    const int typeBlock = static_cast<int>(BlockKind::Type);
    rule("EXTERNAL SUB ~(~)=~", kAtMost, 1, kEqual, 1, &ScriptCompiler::OnExternalSub);
    rule("EXTERNAL FUNCTION ~(~) AS ~=~", kAtMost, 1, kEqual, 1,
         &ScriptCompiler::OnExternalFunction);
    rule("DIM ~", kAtMost, 1, kEqual, 1, &ScriptCompiler::OnDim);
    rule("CONSTANT ~=~", kAtMost, 1, kEqual, 1, &ScriptCompiler::OnConst);
    rule("CONST ~=~", kAtMost, 1, kEqual, 1, &ScriptCompiler::OnConst);
    rule("TYPE ~", kEqual, 0, kEqual, 1, &ScriptCompiler::OnType);
    rule("END TYPE", kInnermost, typeBlock, kEqual, 1, &ScriptCompiler::OnEndType);
    rule("SUB ~(~)", kEqual, 0, kAlways, 0, &ScriptCompiler::OnSub);
    rule("FUNCTION ~(~) AS ~", kEqual, 0, kAlways, 0, &ScriptCompiler::OnFunction);
    rule("END SUB", kInnermost, sub, kAlways, 0, &ScriptCompiler::OnEndProcedure);
    rule("END FUNCTION", kInnermost, function, kAlways, 0, &ScriptCompiler::OnEndProcedure);
    rule("EXIT SUB", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnExitSub);
    rule("EXIT FUNCTION", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnExitFunction);
    rule("FOR ~=~ TO ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnFor);
    rule("EXIT FOR", kInnermost, forBlock, kEqual, 2, &ScriptCompiler::OnExitFor);
    rule("NEXT", kInnermost, forBlock, kEqual, 2, &ScriptCompiler::OnNext);
    rule("NEXT ~", kInnermost, forBlock, kEqual, 2, &ScriptCompiler::OnNext);
    rule("IF ~ THEN", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnIfBlock);
    rule("IF ~ THEN ~ ELSE ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnIfThenElse);
    rule("IF ~ THEN ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnIfThen);
    rule("ELSE", kInnermost, ifBlock, kEqual, 2, &ScriptCompiler::OnElse);
    rule("END IF", kInnermost, ifBlock, kEqual, 2, &ScriptCompiler::OnEndIf);
    rule("WHILE ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnWhile);
    rule("WEND", kInnermost, whileBlock, kEqual, 2, &ScriptCompiler::OnWend);
    rule("SELECT CASE ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnSelect);
    rule("CASE ~", kInnermost, selectBlock, kEqual, 2, &ScriptCompiler::OnCase);
    rule("END SELECT", kInnermost, selectBlock, kEqual, 2, &ScriptCompiler::OnEndSelect);
    rule("GOTO ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnGoto);
    rule("LET ~=~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnLetAssignment);
    rule("~=~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnAssignment);
    rule("~:", kAtLeast, 1, kAlways, 0, &ScriptCompiler::OnLabel);
    rule("CALL ~", kAtLeast, 1, kEqual, 2, &ScriptCompiler::OnCallStatement);
    rule("~", kAlways, 0, kAlways, 0, &ScriptCompiler::OnOtherLine);

    for (const char* keyword : kKeywords)
        globals_.Add(std::make_unique<Symbol>(keyword, SymbolKind::Keyword));
}

// ---------------------------------------------------------------------------
// Passes

std::vector<std::string_view> ScriptCompiler::SplitLines(std::string_view source) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? source.size() : end + 1;
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r' && end < source.size()) line.remove_suffix(1);
        if (line.empty()) lines.push_back(line);
        while (!line.empty()) {
            lines.push_back(line.substr(0, kMaxLineLength));
            line.remove_prefix(std::min(line.size(), kMaxLineLength));
        }
        start = next;
    }
    return lines;
}

TranslationResult ScriptCompiler::TranslateSource(const std::filesystem::path& sourcePath,
                                                  const std::filesystem::path& assemblerPath,
                                                  const std::filesystem::path& logPath) {
    std::error_code ignored;
    std::filesystem::remove(assemblerPath, ignored);
    std::string source;
    std::string assembly;
    std::string log;
    TranslationResult result;
    if (!WriteWholeFile(logPath, "")) {
        line_ = 0;
        RaiseMessage("unable to create '" + logPath.string() + "'" + SystemReason());
        Progress(kProgressError);
        return result;
    }
    if (!ReadWholeFile(sourcePath, source)) {
        line_ = 0;
        RaiseMessage("unable to read '" + sourcePath.string() + "'");
        Progress(kProgressError);
        WriteWholeFile(logPath, log_);
        return result;
    }
    result = TranslateText(source, assembly, log);
    if (result.Succeeded && !WriteWholeFile(assemblerPath, assembly)) {
        // A full disk is not a want of memory: say which file and why.
        line_ = 0;
        RaiseMessage("unable to write '" + assemblerPath.string() + "'" + SystemReason());
        result = TranslationResult();
        log = log_;
    }
    WriteWholeFile(logPath, log);
    return result;
}

TranslationResult ScriptCompiler::TranslateText(std::string_view source, std::string& assembly,
                                                std::string& log) {
    assembly.clear();
    TranslationResult result;
    if (used_) {
        // Symbols and counters belong to one compilation.
        line_ = 0;
        RaiseMessage("the compiler has already been used");
        log = log_;
        return result;
    }
    used_ = true;
    const std::vector<std::string_view> lines = SplitLines(source);
    for (pass_ = 1; pass_ <= 2; ++pass_) {
        if (errorFlag_) break;
        Progress(pass_);
        RunPass(lines);
    }
    if (errorFlag_) {
        Progress(kProgressError);
        log = log_;
        return result;
    }
    Progress(kProgressPassesDone);
    if (!CodeGenerator::WriteAssembly(globals_, strings_, assembly)) {
        line_ = 0;
        RaiseError(1);
        assembly.clear();
        log = log_;
        return result;
    }
    for (const auto& symbol : globals_.Symbols()) {
        if (symbol->Kind != SymbolKind::Function || symbol->External) continue;
        CompiledFunction entry;
        entry.Name = symbol->Name;
        entry.ParamCount = static_cast<std::uint8_t>(symbol->ParamCount);
        entry.ReturnsValue = symbol->HasReturnValue ? 1 : 0;
        result.Functions.push_back(std::move(entry));
    }
    result.Succeeded = true;
    log = log_;
    return result;
}

void ScriptCompiler::RunPass(const std::vector<std::string_view>& lines) {
    line_ = 0;
    currentFunction_ = nullptr;
    blocks_.clear();
    for (std::string_view line : lines) {
        ++line_;
        if (line.empty()) continue;
        DispatchStatement(UppercaseOutsideQuotes(line));
        if (errorFlag_) return;
    }
    if (!blocks_.empty()) {
        static const char* const kClosers[] = {"END SUB", "END FUNCTION", "END IF",  "NEXT",
                                               "WEND",    "END SELECT",   "END TYPE"};
        errorText_ =
            std::string("expected: '") + kClosers[static_cast<int>(blocks_.back().Kind)] + "'";
        RaiseError(0);
    }
}

void ScriptCompiler::DispatchStatement(std::string_view text) {
    if (errorFlag_) return;
    const std::string normalized = Normalized(text, false);
    if (errorFlag_ || normalized.empty()) return;
    Captures captures;
    for (const StatementRule& rule : statements_) {
        if (!rule.Pattern.Match(normalized, captures)) continue;
        if (!PassTest(rule.PassMode, rule.PassValue)) return;
        if (ContextTest(rule.ContextMode, rule.ContextValue)) {
            (this->*rule.Run)(captures);
        } else {
            errorText_ = "statement cannot be used here";
            RaiseError(0);
        }
        return;
    }
    RaiseError(2);
}

bool ScriptCompiler::PassTest(int mode, int value) const {
    return CompareInt(mode, pass_, value);
}

bool ScriptCompiler::ContextTest(int mode, int value) const {
    const int depth = static_cast<int>(blocks_.size());
    if (mode == kInnermost) return depth > 0 && static_cast<int>(blocks_.back().Kind) == value;
    return CompareInt(mode, depth, value);
}

// ---------------------------------------------------------------------------
// Errors, output, blocks and symbols

void ScriptCompiler::Progress(int code) {
    if (callbacks_.OnProgress) callbacks_.OnProgress(code);
}

void ScriptCompiler::RaiseError(int code) {
    if (errorFlag_) return;
    std::string message;
    switch (code) {
        case 0:
            message = errorText_;
            break;
        case 1:
            message = "out of memory";
            break;
        case 2:
            message = "syntax error";
            break;
        case 3:
            message = "invalid variable '" + errorText_ + "'";
            break;
        case 4:
            message = "invalid function '" + errorText_ + "'";
            break;
        case 5:
            message = "token name '" + errorText_ + "' is already in use or is a reserved name";
            break;
        case 6:
            message = "wrong number of parameters to function '" + errorText_ + "'";
            break;
        case 8:
            message = "string '" + errorText_ + "' is not a valid token name";
            break;
        case 9:
            message = "invalid label '" + errorText_ + "'";
            break;
        case 10:
            message = "expected: opening or closing parentheses";
            break;
        case 11:
            message = "expected: closing quotes";
            break;
        case 12:
            message = "string '" + errorText_ + "' is not a valid type";
            break;
        case 13:
            message = "cannot use type '" + errorText_ + "' in an expression";
            break;
        default:
            message = errorText_;
            break;
    }
    if (callbacks_.OnError) callbacks_.OnError(line_, message);
    log_ += std::to_string(line_) + ": " + message + "\n";
    errorText_.clear();
    errorFlag_ = true;
}

void ScriptCompiler::RaiseMessage(std::string message) {
    if (errorFlag_) return;
    errorText_ = std::move(message);
    RaiseError(0);
}

void ScriptCompiler::Emit(std::string_view text) {
    // Without a function there is nowhere for code to go; such code comes only
    // from a statement that already closed its procedure.
    if (currentFunction_ && currentFunction_->Code) currentFunction_->Code->Write(text);
}

void ScriptCompiler::PushBlock(BlockKind kind) {
    Block block;
    block.Kind = kind;
    blocks_.push_back(std::move(block));
}

void ScriptCompiler::PopBlock() {
    if (!blocks_.empty()) blocks_.pop_back();
}

ScriptCompiler::Block* ScriptCompiler::InnermostBlock(BlockKind kind) {
    if (blocks_.empty() || blocks_.back().Kind != kind) return nullptr;
    return &blocks_.back();
}

SymbolTable& ScriptCompiler::CurrentTable() {
    if (currentFunction_ && currentFunction_->OwnTable) return *currentFunction_->OwnTable;
    return globals_;
}

bool ScriptCompiler::CheckNewName(const std::string& name) {
    bool inUse = false;
    if (currentFunction_) {
        const Symbol* global = globals_.Find(name);
        inUse = (currentFunction_->OwnTable && currentFunction_->OwnTable->Find(name)) ||
                (global && global->Kind == SymbolKind::Keyword);
    } else {
        inUse = globals_.Find(name) != nullptr;
    }
    if (inUse) {
        errorText_ = name;
        RaiseError(5);
        return false;
    }
    if (!IsIdentifier(name)) {
        errorText_ = name;
        RaiseError(8);
        return false;
    }
    return true;
}

Symbol* ScriptCompiler::LookupSymbol(std::string_view name) const {
    if (currentFunction_ && currentFunction_->OwnTable) {
        if (Symbol* local = currentFunction_->OwnTable->Find(name)) return local;
    }
    return globals_.Find(name);
}

Symbol* ScriptCompiler::LookupLabel(std::string_view name) const {
    if (!currentFunction_ || !currentFunction_->OwnTable) return nullptr;
    return currentFunction_->OwnTable->Find(name);
}

int ScriptCompiler::AddString(const std::string& literal) {
    const auto [it, added] = stringNumbers_.try_emplace(literal, static_cast<int>(strings_.size()));
    if (added) strings_.push_back(literal);
    return it->second;
}

std::string ScriptCompiler::Normalized(std::string_view text, bool stripParentheses) {
    NormalizedText normalized = NormalizeText(text, stripParentheses);
    if (normalized.Error != 0) RaiseError(normalized.Error);
    return std::move(normalized.Text);
}

bool ScriptCompiler::Split(std::string_view text, std::size_t maxCount,
                           std::vector<std::string>& pieces) {
    SplitResult split = SplitList(text, ',', maxCount);
    if (split.Error != 0) {
        RaiseError(split.Error);
        return false;
    }
    pieces = std::move(split.Pieces);
    return true;
}

// ---------------------------------------------------------------------------
// Declarations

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
    declaration.StorageSize = 4;
    if (kArrayPattern.Match(parts[0], array)) {
        declaration.Name = Normalized(array[0], true);
        std::vector<std::string> pieces;
        if (!Split(array[1], 16, pieces)) return false;
        if (pieces.empty()) {
            RaiseMessage("expected: variable array indexes");
            return false;
        }
        if (pieces.size() >= 16) {
            RaiseMessage("array contains too many indexes");
            return false;
        }
        for (const std::string& piece : pieces) {
            const std::string size = Normalized(piece, false);
            if (errorFlag_) return false;
            if (!IsNumber(size) || NumberValue(size) <= 0) {
                RaiseMessage("variable array indexes must be non-zero positive constants");
                return false;
            }
            declaration.Dimensions.push_back(NumberValue(size));
            // Saturate: anything this large is refused by the caller anyway.
            declaration.StorageSize = std::min<std::uint64_t>(
                declaration.StorageSize * static_cast<std::uint64_t>(NumberValue(size)),
                kMaxGlobalStorage + 1);
        }
    } else {
        declaration.Name = parts[0];
    }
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
    function.ParamCount = static_cast<int>(pieces.size());
    Symbol* const saved = currentFunction_;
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
        function.Params.push_back(&function.OwnTable->Add(std::move(parameter)));
    }
    currentFunction_ = saved;
    return ok;
}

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
    symbol->FrameSize = type ? 4 : 0;
    const std::string fileName = FunctionCode::NextFileName();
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
    const std::string& number = isFunction ? c[3] : c[2];
    Block* typeBlock = nullptr;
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
    currentFunction_ = nullptr;
}

void ScriptCompiler::OnExternalSub(const Captures& c) {
    DeclareExternal(c, false);
}

void ScriptCompiler::OnExternalFunction(const Captures& c) {
    DeclareExternal(c, true);
}

void ScriptCompiler::OnDim(const Captures& c) {
    std::vector<std::string> pieces;
    if (!Split(c[0], 100, pieces)) return;
    for (const std::string& piece : pieces) {
        Declaration declaration;
        if (!ParseDeclaration(piece, declaration)) return;
        if (!CheckNewName(declaration.Name)) return;
        const bool local = currentFunction_ != nullptr;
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
            currentFunction_->FrameSize += declaration.StorageSize;
        } else {
            globalStorage_ += declaration.StorageSize;
        }
        CurrentTable().Add(std::move(variable));
    }
}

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

void ScriptCompiler::OnType(const Captures& c) {
    Symbol* type = nullptr;
    if (CheckNewName(c[0])) {
        auto symbol = std::make_unique<Symbol>(c[0], SymbolKind::Type);
        symbol->Members = std::make_unique<SymbolTable>();
        type = &globals_.Add(std::move(symbol));
    }
    PushBlock(BlockKind::Type);
    blocks_.back().TypeSymbol = type;
}

void ScriptCompiler::OnEndType(const Captures&) {
    PopBlock();
}

void ScriptCompiler::OnSub(const Captures& c) {
    OpenProcedure(c[0], c[1], nullptr, BlockKind::Sub);
}

void ScriptCompiler::OnFunction(const Captures& c) {
    OpenProcedure(c[0], c[1], &c[2], BlockKind::Function);
}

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
    currentFunction_ = function;
    errno = 0;
    if (!function->Code->Open()) {
        RaiseMessage("unable to create a code file" + SystemReason());
        return;
    }
    PushBlock(kind);
}

void ScriptCompiler::OnEndProcedure(const Captures&) {
    if (pass_ == 2 && currentFunction_ && currentFunction_->Code) currentFunction_->Code->Close();
    PopBlock();
    currentFunction_ = nullptr;
}

// ---------------------------------------------------------------------------
// Statements of pass 2

void ScriptCompiler::OnExitSub(const Captures&) {
    if (!currentFunction_) return;
    Emit("LEAVE\n" + CodeGenerator::ReturnLine(*currentFunction_));
}

void ScriptCompiler::OnExitFunction(const Captures&) {
    if (!currentFunction_) return;
    Emit("MOV EAX,[EBP-RETURN@" + currentFunction_->Name + "]\nLEAVE\n" +
         CodeGenerator::ReturnLine(*currentFunction_));
}

bool ScriptCompiler::RequireLong(const ExprValue& value) {
    if (!value.Type) return false;  // already reported
    if (value.Type != longType_) {
        errorText_ = value.Type->Name;
        RaiseError(13);
        return false;
    }
    return true;
}

void ScriptCompiler::OnFor(const Captures& c) {
    const ExprValue counter = ParseExpression(c[0]);
    if (errorFlag_) return;
    const ExprValue start = ParseExpression(c[1]);
    if (errorFlag_) return;
    const ExprValue limit = ParseExpression(c[2]);
    if (errorFlag_) return;
    if (!RequireLong(counter) || !RequireLong(start) || !RequireLong(limit)) return;
    if (!counter.IsMemory()) {
        errorText_ = c[0];
        RaiseError(3);
        return;
    }
    PushBlock(BlockKind::For);
    Block& block = blocks_.back();
    block.LabelNumber = generator_.NextForNumber();
    const std::string n = std::to_string(block.LabelNumber);
    const std::string v = CodeGenerator::OperandText(counter, false);

    std::string code;
    if (start.IsInEax()) code += start.CodeText;
    if (start.IsMemory()) {
        code += "MOV EBX," + CodeGenerator::OperandText(start, false) + "\n";
        code += "MOV " + v + ",EBX\n";
    } else {
        code += "MOV " + v + "," + CodeGenerator::OperandText(start, false) + "\n";
    }
    code += "for" + n + ":\n";
    Emit(code);

    std::string& deferred = block.Deferred;
    if (limit.IsInEax()) deferred += limit.CodeText;
    deferred += "INC " + v + "\n";
    if (limit.IsMemory()) {
        deferred += "MOV EBX," + CodeGenerator::OperandText(limit, false) + "\n";
        deferred += "CMP " + v + ",EBX\n";
    } else {
        deferred += "CMP " + v + "," + CodeGenerator::OperandText(limit, false) + "\n";
    }
    deferred += "JG exitfor" + n + "\n";
    deferred += "LEA EAX,[ESI+for" + n + "]\n";
    deferred += "JMP EAX\n";
    deferred += "exitfor" + n + ":\n";
}

void ScriptCompiler::OnExitFor(const Captures&) {
    Block* block = InnermostBlock(BlockKind::For);
    if (!block) return;
    Emit("LEA EAX,[ESI+exitfor" + std::to_string(block->LabelNumber) + "]\nJMP EAX\n");
}

void ScriptCompiler::OnNext(const Captures&) {
    Block* block = InnermostBlock(BlockKind::For);
    if (!block) return;
    Emit(block->Deferred);
    PopBlock();
}

void ScriptCompiler::OnIfBlock(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    PushBlock(BlockKind::If);
    const int number = generator_.NextIfNumber();
    blocks_.back().LabelNumber = number;
    const std::string n = std::to_string(number);
    Emit(CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ if" + n + "\nLEA EAX,[ESI+else" +
         n + "]\nJMP EAX\nif" + n + ":\n");
}

void ScriptCompiler::OnIfThenElse(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    const std::string n = std::to_string(generator_.NextIfNumber());
    Emit(CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ if" + n + "\nLEA EAX,[ESI+else" +
         n + "]\nJMP EAX\nif" + n + ":\n");
    DispatchStatement(c[1]);
    if (errorFlag_) return;
    Emit("LEA EAX,[ESI+endif" + n + "]\nJMP EAX\nelse" + n + ":\n");
    DispatchStatement(c[2]);
    if (errorFlag_) return;
    Emit("endif" + n + ":\n");
}

void ScriptCompiler::OnIfThen(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    const std::string n = std::to_string(generator_.NextIfNumber());
    Emit(CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ if" + n + "\nLEA EAX,[ESI+endif" +
         n + "]\nJMP EAX\nif" + n + ":\n");
    DispatchStatement(c[1]);
    if (errorFlag_) return;
    Emit("endif" + n + ":\n");
}

void ScriptCompiler::OnElse(const Captures&) {
    Block* block = InnermostBlock(BlockKind::If);
    if (!block) return;
    if (block->State == 1) {
        RaiseMessage("only one ELSE statement is allowed per IF statement");
        return;
    }
    block->State = 1;
    const std::string n = std::to_string(block->LabelNumber);
    Emit("LEA EAX,[ESI+endif" + n + "]\nJMP EAX\nelse" + n + ":\n");
}

void ScriptCompiler::OnEndIf(const Captures&) {
    Block* block = InnermostBlock(BlockKind::If);
    if (!block) return;
    const std::string n = std::to_string(block->LabelNumber);
    Emit((block->State == 1 ? "endif" : "else") + n + ":\n");
    PopBlock();
}

void ScriptCompiler::OnWhile(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    PushBlock(BlockKind::While);
    const int number = generator_.NextWhileNumber();
    blocks_.back().LabelNumber = number;
    const std::string n = std::to_string(number);
    Emit("while" + n + ":\n" + CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ while_" + n +
         "\nLEA EAX,[ESI+exitwhile" + n + "]\nJMP EAX\nwhile_" + n + ":\n");
}

void ScriptCompiler::OnWend(const Captures&) {
    Block* block = InnermostBlock(BlockKind::While);
    if (!block) return;
    const std::string n = std::to_string(block->LabelNumber);
    Emit("LEA EAX,[ESI+while" + n + "]\nJMP EAX\nexitwhile" + n + ":\n");
    PopBlock();
}

void ScriptCompiler::OnSelect(const Captures& c) {
    const ExprValue selector = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(selector)) return;
    PushBlock(BlockKind::Select);
    blocks_.back().LabelNumber = generator_.NextSelectNumber();
    Emit(CodeGenerator::LoadText(selector));
}

void ScriptCompiler::OnCase(const Captures& c) {
    Block* block = InnermostBlock(BlockKind::Select);
    if (!block) return;
    if (block->State == -1) {
        RaiseMessage("CASE ELSE must be last CASE statement in SELECT CASE");
        return;
    }
    const bool isDefault = c[0] == "ELSE";
    ExprValue value;
    if (!isDefault) {
        value = ParseExpression(c[0]);
        if (errorFlag_) return;
        if (!value.IsConstant()) {
            RaiseMessage("expression must be a constant");
            return;
        }
    }
    // The expression may have added nothing to the stack, but look the block up again anyway.
    block = &blocks_.back();
    const std::string n = std::to_string(block->LabelNumber);
    const int m = block->State;
    std::string code;
    if (m != 0)
        code +=
            "LEA EAX,[ESI+endselect" + n + "]\nJMP EAX\ncase" + n + "_" + std::to_string(m) + ":\n";
    if (isDefault) {
        block->State = -1;
    } else {
        block->State = m + 1;
        const std::string ms = std::to_string(m);
        code += "CMP EAX," + std::to_string(value.Value) + "\n";
        code += "JE case_" + n + "_" + ms + "\n";
        code += "LEA EBX,[ESI+case" + n + "_" + std::to_string(m + 1) + "]\n";
        code += "JMP EBX\n";
        code += "case_" + n + "_" + ms + ":\n";
    }
    Emit(code);
}

void ScriptCompiler::OnEndSelect(const Captures&) {
    Block* block = InnermostBlock(BlockKind::Select);
    if (!block) return;
    const std::string n = std::to_string(block->LabelNumber);
    std::string code;
    if (block->State != -1) code += "case" + n + "_" + std::to_string(block->State) + ":\n";
    code += "endselect" + n + ":\n";
    Emit(code);
    PopBlock();
}

void ScriptCompiler::OnGoto(const Captures& c) {
    const Symbol* label = LookupLabel(c[0]);
    if (!label || label->Kind != SymbolKind::Label) {
        errorText_ = c[0];
        RaiseError(9);
        return;
    }
    Emit("LEA EAX,[ESI+l_" + c[0] + "@" + currentFunction_->Name + "]\nJMP EAX\n");
}

std::string ScriptCompiler::ConvertMessage(const Symbol* from, const Symbol* to) const {
    return "cannot convert type '" + (from ? from->Name : std::string()) + "' to type '" +
           (to ? to->Name : std::string()) + "'";
}

void ScriptCompiler::OnLetAssignment(const Captures& c) {
    OnAssignment(c);
}

void ScriptCompiler::OnAssignment(const Captures& c) {
    const std::string& targetText = c[0];
    const ExprValue value = ParseExpression(c[1]);
    if (errorFlag_ || !value.Type) return;
    if (currentFunction_ && currentFunction_->HasReturnValue &&
        targetText == currentFunction_->Name) {
        if (value.Type != currentFunction_->ReturnType) {
            RaiseMessage(ConvertMessage(value.Type, currentFunction_->ReturnType));
            return;
        }
        const std::string slot = "[EBP-RETURN@" + currentFunction_->Name + "]";
        std::string code = value.CodeText;
        if (value.IsMemory()) {
            code += "MOV EAX," + CodeGenerator::OperandText(value, false) + "\n";
            code += "MOV " + slot + ",EAX\n";
        } else {
            code += "MOV DWORD " + slot + "," + CodeGenerator::OperandText(value, false) + "\n";
        }
        Emit(code);
        return;
    }
    const ExprValue target = ParseExpression(targetText);
    if (errorFlag_ || !target.Type) return;
    if (value.Type != target.Type) {
        RaiseMessage(ConvertMessage(value.Type, target.Type));
        return;
    }
    if (!target.IsMemory()) {
        errorText_ = targetText;
        RaiseError(3);
        return;
    }
    const std::string v = CodeGenerator::OperandText(target, false);
    std::string code = value.CodeText;
    if (value.IsMemory()) {
        code += "MOV EAX," + CodeGenerator::OperandText(value, false) + "\n";
        code += "MOV " + v + ",EAX\n";
    } else {
        code += "MOV " + v + "," + CodeGenerator::OperandText(value, false) + "\n";
    }
    Emit(code);
}

void ScriptCompiler::OnLabel(const Captures& c) {
    if (pass_ == 1) {
        if (!CheckNewName(c[0])) return;
        CurrentTable().Add(std::make_unique<Symbol>(c[0], SymbolKind::Label));
        return;
    }
    if (!currentFunction_) return;
    Emit("l_" + c[0] + "@" + currentFunction_->Name + ":\n");
}

void ScriptCompiler::OnCallStatement(const Captures& c) {
    CompileCall(c[0]);
}

void ScriptCompiler::OnOtherLine(const Captures& c) {
    if (pass_ == 1) {
        if (blocks_.empty()) RaiseError(2);
        return;
    }
    CompileCall(c[0]);
}

void ScriptCompiler::CompileCall(const std::string& text) {
    static const TextPattern kCallPattern("~(~)");
    Captures parts;
    std::string name;
    std::vector<std::string> arguments;
    if (kCallPattern.Match(text, parts)) {
        name = Normalized(parts[0], true);
        if (errorFlag_ || !Split(parts[1], 100, arguments)) return;
    } else {
        name = text;
    }
    Symbol* function = LookupSymbol(name);
    if (!function || function->Kind != SymbolKind::Function) {
        errorText_ = name;
        RaiseError(4);
        return;
    }
    std::string code;
    if (!EmitCall(*function, arguments, code)) return;
    Emit(code);
}

// ---------------------------------------------------------------------------
// Expressions

bool ScriptCompiler::EmitCall(Symbol& function, const std::vector<std::string>& arguments,
                              std::string& code) {
    if (static_cast<int>(arguments.size()) != function.ParamCount) {
        errorText_ = function.Name;
        RaiseError(6);
        return false;
    }
    std::vector<ExprValue> values(arguments.size());
    for (std::size_t i = arguments.size(); i-- > 0;) {
        values[i] = ParseExpression(arguments[i]);
        if (errorFlag_ || !values[i].Type) return false;
        const Symbol* expected = i < function.Params.size() ? function.Params[i]->Type : nullptr;
        if (values[i].Type != expected) {
            RaiseMessage(ConvertMessage(values[i].Type, expected));
            return false;
        }
    }
    code = CodeGenerator::CallText(function, values);
    if (currentFunction_ && currentFunction_->CallSet.insert(&function).second)
        currentFunction_->Calls.push_back(&function);
    return true;
}

ExprValue ScriptCompiler::ParseExpression(std::string_view text) {
    if (errorFlag_) return {};
    const std::string t = Normalized(text, true);
    if (errorFlag_) return {};
    if (t.empty()) {
        RaiseMessage("invalid expression ''");
        return {};
    }
    for (const OperatorRule& rule : operators_) {
        const OperatorMatch match = MatchOperator(rule.Operator, rule.Arity == 1, t);
        if (!match.Matched || match.Right.empty()) continue;
        if (rule.Arity == 2) {
            if (match.Left.empty()) continue;
            return ParseBinary(rule, match.Left, match.Right);
        }
        return ParseUnary(rule, match.Right);
    }
    return ParseAtom(t);
}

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
    if (t.size() > 1 && t.front() == '"' && t.back() == '"') {
        result.Type = stringType_;
        result.Class = ValueClass::InEax;
        result.CodeText = "LEA EAX,[ESI+string" + std::to_string(AddString(t)) + "]\n";
        return result;
    }

    static const TextPattern kMemberPattern("~.~");
    static const TextPattern kArgumentsPattern("~(~)");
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
