/*
 * Drives a compilation from source text to assembler text and log. TranslateSource handles the
 * files around TranslateText, which runs the same lines through RunPass twice and then has the
 * assembly written. DispatchStatement gives each line to the first statement rule that matches it.
 * The stages share errorFlag_, which stops the work at the first error, currentFunction_, which
 * selects the symbol table and the destination of code, and blocks_, the stack of open blocks. One
 * object serves one compilation.
 */
#include "scripting/compiler/script_compiler.h"

#include <algorithm>

#include "scripting/compiler/compiler_files.h"
#include "scripting/compiler/function_code.h"

// The compiler's frame: its two passes over the lines, the dispatch of each
// line through the statement table, and the errors, blocks and symbols every
// stage shares. The table is in statement_table.cpp, the handlers in
// declarations.cpp and statements.cpp, expressions in expressions.cpp.

namespace tarn {

ScriptCompiler::ScriptCompiler(CompilerCallbacks callbacks,
                               std::optional<std::filesystem::path> workDirectory)
    : callbacks_(std::move(callbacks)), workDirectory_(std::move(workDirectory)) {
    FillTables();
}

ScriptCompiler::~ScriptCompiler() = default;

// ---------------------------------------------------------------------------
// Passes

std::vector<std::string_view> ScriptCompiler::SplitLines(std::string_view source) {
    // The lines are views into source, which must outlive them. Blank lines are kept because
    // RunPass counts entries to number its errors: "A\r\n\nB" gives "A", an empty line and "B". A
    // line break at the very end adds no further line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? source.size() : end + 1;
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        // A carriage return is dropped only when a line feed follows it; at the end of the text
        // without one it stays in the line.
        if (!line.empty() && line.back() == '\r' && end < source.size()) line.remove_suffix(1);
        if (line.empty()) lines.push_back(line);
        // An overlong line is cut into pieces that count as separate lines, so the numbers of
        // later errors move up. With a limit of 10, 25 characters would give pieces of 10, 10 and
        // 5.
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
    // The previous output goes first, so that a failed run does not leave an old assembler file
    // that looks like its result.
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
        // log_ is written directly here because TranslateText, which would have filled log, has
        // not run.
        WriteWholeFile(logPath, log_);
        return result;
    }
    result = TranslateText(source, assembly, log);
    if (result.Succeeded && !WriteWholeFile(assemblerPath, assembly)) {
        // A full disk is not a want of memory: say which file and why.
        line_ = 0;
        RaiseMessage("unable to write '" + assemblerPath.string() + "'" + SystemReason());
        // The reset drops both the success flag and the function list. log was copied before this
        // error was raised, so it is taken again from log_.
        result = TranslationResult();
        log = log_;
    }
    WriteWholeFile(logPath, log);
    return result;
}

// assembly is left empty unless the translation succeeds, and log receives the collected messages
// on every return.
TranslationResult ScriptCompiler::TranslateText(std::string_view source, std::string& assembly,
                                                std::string& log) {
    assembly.clear();
    TranslationResult result;
    if (used_) {
        // Symbols and counters belong to one compilation.
        line_ = 0;
        // If the earlier compilation failed, errorFlag_ is still set and this adds nothing; log
        // then repeats the earlier error.
        RaiseMessage("the compiler has already been used");
        log = log_;
        return result;
    }
    used_ = true;
    const std::vector<std::string_view> lines = SplitLines(source);
    // pass_ is a member because PassTest reads it for each statement. An error in pass 1 leaves
    // the loop before pass 2 is announced.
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
        // External functions have no body in the script, so only those it defines are listed in
        // the result.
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

// Position, function and blocks start afresh in each pass, while symbols and strings carry over
// from pass 1 to pass 2. On an error line_ keeps the number of the failing line.
void ScriptCompiler::RunPass(const std::vector<std::string_view>& lines) {
    line_ = 0;
    currentFunction_ = nullptr;
    blocks_.clear();
    for (std::string_view line : lines) {
        ++line_;
        if (line.empty()) continue;
        // Statements and names are matched in upper case, which makes them case-insensitive;
        // quoted text keeps its case.
        DispatchStatement(UppercaseOutsideQuotes(line));
        if (errorFlag_) return;
    }
    if (!blocks_.empty()) {
        static const char* const kClosers[] = {"END SUB", "END FUNCTION", "END IF",  "NEXT",
                                               "WEND",    "END SELECT",   "END TYPE"};
        // Only the innermost open block is reported, so an IF left open inside a SUB asks for 'END
        // IF'. The table is indexed by BlockKind and must keep the order of that enumeration.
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
    // The first matching pattern settles the statement, so the order of the rules matters: a
    // specific pattern has to stand before a general one that also fits.
    for (const StatementRule& rule : statements_) {
        if (!rule.Pattern.Match(normalized, captures)) continue;
        // A statement meant for the other pass is skipped without an error. No later rule is
        // tried, so work for both passes cannot be divided between two rows with the same pattern.
        if (!PassTest(rule.Pass, rule.PassValue)) return;
        if (ContextTest(rule.Context, rule.ContextValue)) {
            (this->*rule.Run)(captures);
        } else {
            errorText_ = "statement cannot be used here";
            RaiseError(0);
        }
        return;
    }
    // The patterns are tried before the pass is considered, so a line that matches none is already
    // a syntax error in pass 1.
    RaiseError(2);
}

bool ScriptCompiler::Holds(RowTest test, int actual, int value) {
    switch (test) {
        case RowTest::Always:
            return true;
        case RowTest::Equal:
            return actual == value;
        case RowTest::AtLeast:
            return actual >= value;
        case RowTest::AtMost:
            return actual <= value;
        case RowTest::Not:
            return actual != value;
        // Innermost needs the block stack, which ContextTest handles itself; used as a pass test
        // it never holds.
        case RowTest::Innermost:
            break;
    }
    return false;
}

bool ScriptCompiler::PassTest(RowTest test, int value) const {
    return Holds(test, pass_, value);
}

// Most tests compare the nesting depth: Equal with 0 means outside all blocks, AtLeast with 1
// means inside some block. Innermost compares the kind of the top block instead and fails when
// none is open.
bool ScriptCompiler::ContextTest(RowTest test, int value) const {
    const int depth = static_cast<int>(blocks_.size());
    if (test == RowTest::Innermost)
        return depth > 0 && static_cast<int>(blocks_.back().Kind) == value;
    return Holds(test, depth, value);
}

// ---------------------------------------------------------------------------
// Errors, output, blocks and symbols

void ScriptCompiler::Progress(int code) {
    if (callbacks_.OnProgress) callbacks_.OnProgress(code);
}

// Only the first error is reported; later ones are usually its consequences. Most codes insert
// errorText_ into a fixed message, so callers set it beforehand, and it is cleared afterwards. The
// log line has the form "12: syntax error".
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

// Looks only at the top of the stack, so an outer block is not found while another kind is still
// open inside it. The pointer refers to the stack entry and must not be used after that block is
// popped.
ScriptCompiler::Block* ScriptCompiler::InnermostBlock(BlockKind kind) {
    if (blocks_.empty() || blocks_.back().Kind != kind) return nullptr;
    return &blocks_.back();
}

SymbolTable& ScriptCompiler::CurrentTable() {
    if (currentFunction_ && currentFunction_->OwnTable) return *currentFunction_->OwnTable;
    return globals_;
}

// Inside a function only its own names and the keywords are taken, so a local may hide a global,
// in line with LookupSymbol, which searches the local table first. Outside a function any global
// symbol blocks the name.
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

// Does not fall back to the globals, as labels belong to one function. The table also holds other
// local symbols, so the caller has to check the kind of what it gets.
Symbol* ScriptCompiler::LookupLabel(std::string_view name) const {
    if (!currentFunction_ || !currentFunction_->OwnTable) return nullptr;
    return currentFunction_->OwnTable->Find(name);
}

int ScriptCompiler::AddString(const std::string& literal) {
    // The candidate number is the next index in strings_, and it is used only if the literal is
    // new. Adding "A", "B" and "A" again returns three numbers of which the first and last are
    // equal.
    const auto [it, added] = stringNumbers_.try_emplace(literal, static_cast<int>(strings_.size()));
    if (added) strings_.push_back(literal);
    return it->second;
}

// Text is returned even after an error, so callers test errorFlag_ before relying on it.
std::string ScriptCompiler::Normalized(std::string_view text, bool stripParentheses) {
    NormalizedText normalized = NormalizeText(text, stripParentheses);
    if (normalized.Error != 0) RaiseError(normalized.Error);
    return std::move(normalized.Text);
}

// pieces is replaced only on success; on failure it keeps its old content and the error has been
// raised.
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

}  // namespace tarn
