#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/records/script_function_entry.h"
#include "scripting/compiler/code_generator.h"
#include "scripting/compiler/expr_value.h"
#include "scripting/compiler/operator_table.h"
#include "scripting/compiler/script_text.h"
#include "scripting/compiler/symbol_table.h"

namespace tarn {

// Progress codes given to OnProgress.
inline constexpr int kProgressPass1 = 1;
inline constexpr int kProgressPass2 = 2;
inline constexpr int kProgressPassesDone = 100;
inline constexpr int kProgressError = 101;
inline constexpr int kProgressAssembling = 102;
inline constexpr int kProgressAssembled = 103;

// One exported script function (a SUB or FUNCTION): the same entry the scripts
// resource stores, its Offset filled in after assembling.
using CompiledFunction = ScriptFunctionEntry;

struct CompilerCallbacks {
    std::function<void(int code)> OnProgress;                           // may be empty
    std::function<void(int line, const std::string& message)> OnError;  // may be empty
};

struct TranslationResult {
    bool Succeeded = false;
    std::vector<CompiledFunction> Functions;  // empty after an error
};

// Translates one script text into assembler text in two passes: pass 1
// declares every symbol, pass 2 checks the statements and generates code.
// One object per compilation; only its first error is reported.
class ScriptCompiler {
public:
    // workDirectory: where the functions' code files go; none keeps them in memory.
    explicit ScriptCompiler(CompilerCallbacks callbacks,
                            std::optional<std::filesystem::path> workDirectory = std::nullopt);
    ~ScriptCompiler();
    ScriptCompiler(const ScriptCompiler&) = delete;
    ScriptCompiler& operator=(const ScriptCompiler&) = delete;

    // Reads the source file, writes the log file (the error line, if any) and,
    // when the compilation succeeds, the assembler file.
    TranslationResult TranslateSource(const std::filesystem::path& sourcePath,
                                      const std::filesystem::path& assemblerPath,
                                      const std::filesystem::path& logPath);

    // The same on text in memory: assembly receives the assembler text on
    // success, log the error line.
    TranslationResult TranslateText(std::string_view source, std::string& assembly,
                                    std::string& log);

    bool HasError() const { return errorFlag_; }

    // Splits a source into its lines: at line feeds (a carriage return just
    // before one is dropped), and longer lines into pieces of 499 characters.
    static std::vector<std::string_view> SplitLines(std::string_view source);

    static constexpr std::size_t kMaxLineLength = 499;

private:
    enum class BlockKind {
        Sub = 0,
        Function = 1,
        If = 2,
        For = 3,
        While = 4,
        Select = 5,
        Type = 6
    };

    struct Block {
        BlockKind Kind = BlockKind::Sub;
        int LabelNumber = 0;
        int State = 0;         // IF: 1 after ELSE; SELECT: comparisons so far, -1 after CASE ELSE
        std::string Deferred;  // FOR: the code NEXT writes
        Symbol* TypeSymbol = nullptr;  // TYPE: the type it declares
    };

    using Captures = std::vector<std::string>;
    using Handler = void (ScriptCompiler::*)(const Captures& captures);

    // How a statement row tests the block depth (Innermost: the innermost
    // block's kind) or the pass number against its value.
    enum class RowTest { Always, Equal, AtLeast, AtMost, Not, Innermost };

    struct StatementRule {
        TextPattern Pattern;
        RowTest Context;
        int ContextValue;
        RowTest Pass;
        int PassValue;
        Handler Run;
    };

    struct Declaration {
        std::string Name;
        const Symbol* Type = nullptr;
        std::vector<std::int32_t> Dimensions;
        std::uint64_t StorageSize = 4;
    };

    void FillTables();  // the types, operators, statement table and keywords
    void Progress(int code);
    void RaiseError(int code);
    void RaiseMessage(std::string message);  // code 0 with the given text
    void Emit(std::string_view text);

    void RunPass(const std::vector<std::string_view>& lines);
    void DispatchStatement(std::string_view text);
    static bool Holds(RowTest test, int actual, int value);
    bool PassTest(RowTest test, int value) const;
    bool ContextTest(RowTest test, int value) const;

    void PushBlock(BlockKind kind);
    void PopBlock();
    Block* InnermostBlock(BlockKind kind);

    SymbolTable& CurrentTable();
    bool CheckNewName(const std::string& name);
    Symbol* LookupSymbol(std::string_view name) const;
    Symbol* LookupLabel(std::string_view name) const;
    int AddString(const std::string& literal);
    std::string Normalized(std::string_view text, bool stripParentheses);
    bool Split(std::string_view text, std::size_t maxCount, std::vector<std::string>& pieces);

    bool ParseDeclaration(const std::string& text, Declaration& declaration);
    bool DeclareParameters(Symbol& function, const std::string& list);
    Symbol* DeclareFunction(const std::string& name, const std::string& params,
                            const std::string* returnType);
    void DeclareExternal(const Captures& captures, bool isFunction);
    // The SUB or FUNCTION line: declared in pass 1, its code file opened in pass 2.
    void OpenProcedure(const std::string& name, const std::string& params,
                       const std::string* returnType, BlockKind kind);

    ExprValue ParseExpression(std::string_view text);
    ExprValue ParseBinary(const OperatorRule& rule, std::string_view left, std::string_view right);
    ExprValue ParseUnary(const OperatorRule& rule, std::string_view operand);
    ExprValue ParseAtom(const std::string& text);
    // Checks the arguments and returns the call's code; false after an error.
    bool EmitCall(Symbol& function, const std::vector<std::string>& arguments, std::string& code);
    bool RequireLong(const ExprValue& value);
    std::string ConvertMessage(const Symbol* from, const Symbol* to) const;

    // Statement handlers, one per row of the statement table.
    void OnExternalSub(const Captures& c);
    void OnExternalFunction(const Captures& c);
    void OnDim(const Captures& c);
    void OnConst(const Captures& c);
    void OnType(const Captures& c);
    void OnEndType(const Captures& c);
    void OnSub(const Captures& c);
    void OnFunction(const Captures& c);
    void OnEndProcedure(const Captures& c);
    void OnExitSub(const Captures& c);
    void OnExitFunction(const Captures& c);
    void OnFor(const Captures& c);
    void OnExitFor(const Captures& c);
    void OnNext(const Captures& c);
    void OnIfBlock(const Captures& c);
    void OnIfThenElse(const Captures& c);
    void OnIfThen(const Captures& c);
    void OnElse(const Captures& c);
    void OnEndIf(const Captures& c);
    void OnWhile(const Captures& c);
    void OnWend(const Captures& c);
    void OnSelect(const Captures& c);
    void OnCase(const Captures& c);
    void OnEndSelect(const Captures& c);
    void OnGoto(const Captures& c);
    void OnLetAssignment(const Captures& c);
    void OnAssignment(const Captures& c);
    void OnLabel(const Captures& c);
    void OnCallStatement(const Captures& c);
    void OnOtherLine(const Captures& c);
    void CompileCall(const std::string& text);

    std::vector<OperatorRule> operators_;
    std::vector<StatementRule> statements_;
    SymbolTable globals_;
    std::vector<std::string> strings_;
    std::unordered_map<std::string, int> stringNumbers_;
    std::vector<Block> blocks_;
    int pass_ = 1;
    int line_ = 0;
    bool errorFlag_ = false;
    std::string errorText_;
    std::string log_;
    Symbol* currentFunction_ = nullptr;
    const Symbol* longType_ = nullptr;
    const Symbol* stringType_ = nullptr;
    CompilerCallbacks callbacks_;
    std::optional<std::filesystem::path> workDirectory_;
    CodeGenerator generator_;
    std::uint64_t globalStorage_ = 0;
    bool used_ = false;
};

}  // namespace tarn
