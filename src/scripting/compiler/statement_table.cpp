#include <memory>

#include "scripting/compiler/script_compiler.h"

// The statement table: every line the language knows, as a pattern ("~"
// captures any text), the block context and the pass in which it may stand,
// and its handler. Rows are tried in order and the first match decides, so a
// more specific pattern comes before the general one ("IF ~ THEN ~ ELSE ~"
// before "IF ~ THEN ~", "LET ~=~" before "~=~", the catch-all "~" last). Each
// handler carries its pattern as a comment, in declarations.cpp and
// statements.cpp.

namespace tarn {

namespace {

const char* const kKeywords[] = {"AS",   "CALL", "CASE",     "CONST",  "CONSTANT", "DIM",   "ELSE",
                                 "END",  "EXIT", "EXTERNAL", "FOR",    "FUNCTION", "GOSUB", "GOTO",
                                 "IF",   "LET",  "NEXT",     "RETURN", "SELECT",   "STEP",  "SUB",
                                 "THEN", "TO",   "WEND",     "WHILE",  "TYPE"};

}  // namespace

void ScriptCompiler::FillTables() {
    auto type = [this](const char* name) -> const Symbol* {
        auto symbol = std::make_unique<Symbol>(name, SymbolKind::Type);
        symbol->Members = std::make_unique<SymbolTable>();
        return &globals_.Add(std::move(symbol));
    };
    longType_ = type("LONG");
    stringType_ = type("STRING");

    operators_ = MakeOperatorTable();

    using enum RowTest;
    auto rule = [this](const char* pattern, RowTest contextTest, int contextValue, RowTest passTest,
                       int passValue, Handler handler) {
        statements_.push_back(
            {TextPattern(pattern), contextTest, contextValue, passTest, passValue, handler});
    };
    const int sub = static_cast<int>(BlockKind::Sub);
    const int function = static_cast<int>(BlockKind::Function);
    const int ifBlock = static_cast<int>(BlockKind::If);
    const int forBlock = static_cast<int>(BlockKind::For);
    const int whileBlock = static_cast<int>(BlockKind::While);
    const int selectBlock = static_cast<int>(BlockKind::Select);
    const int typeBlock = static_cast<int>(BlockKind::Type);
    // Pattern; the block context's test and value; the pass's test and value; handler.
    rule("EXTERNAL SUB ~(~)=~", AtMost, 1, Equal, 1, &ScriptCompiler::OnExternalSub);
    rule("EXTERNAL FUNCTION ~(~) AS ~=~", AtMost, 1, Equal, 1, &ScriptCompiler::OnExternalFunction);
    rule("DIM ~", AtMost, 1, Equal, 1, &ScriptCompiler::OnDim);
    rule("CONSTANT ~=~", AtMost, 1, Equal, 1, &ScriptCompiler::OnConst);
    rule("CONST ~=~", AtMost, 1, Equal, 1, &ScriptCompiler::OnConst);
    rule("TYPE ~", Equal, 0, Equal, 1, &ScriptCompiler::OnType);
    rule("END TYPE", Innermost, typeBlock, Equal, 1, &ScriptCompiler::OnEndType);
    rule("SUB ~(~)", Equal, 0, Always, 0, &ScriptCompiler::OnSub);
    rule("FUNCTION ~(~) AS ~", Equal, 0, Always, 0, &ScriptCompiler::OnFunction);
    rule("END SUB", Innermost, sub, Always, 0, &ScriptCompiler::OnEndProcedure);
    rule("END FUNCTION", Innermost, function, Always, 0, &ScriptCompiler::OnEndProcedure);
    rule("EXIT SUB", AtLeast, 1, Equal, 2, &ScriptCompiler::OnExitSub);
    rule("EXIT FUNCTION", AtLeast, 1, Equal, 2, &ScriptCompiler::OnExitFunction);
    rule("FOR ~=~ TO ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnFor);
    rule("EXIT FOR", Innermost, forBlock, Equal, 2, &ScriptCompiler::OnExitFor);
    rule("NEXT", Innermost, forBlock, Equal, 2, &ScriptCompiler::OnNext);
    rule("NEXT ~", Innermost, forBlock, Equal, 2, &ScriptCompiler::OnNext);
    rule("IF ~ THEN", AtLeast, 1, Equal, 2, &ScriptCompiler::OnIfBlock);
    rule("IF ~ THEN ~ ELSE ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnIfThenElse);
    rule("IF ~ THEN ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnIfThen);
    rule("ELSE", Innermost, ifBlock, Equal, 2, &ScriptCompiler::OnElse);
    rule("END IF", Innermost, ifBlock, Equal, 2, &ScriptCompiler::OnEndIf);
    rule("WHILE ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnWhile);
    rule("WEND", Innermost, whileBlock, Equal, 2, &ScriptCompiler::OnWend);
    rule("SELECT CASE ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnSelect);
    rule("CASE ~", Innermost, selectBlock, Equal, 2, &ScriptCompiler::OnCase);
    rule("END SELECT", Innermost, selectBlock, Equal, 2, &ScriptCompiler::OnEndSelect);
    rule("GOTO ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnGoto);
    rule("LET ~=~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnLetAssignment);
    rule("~=~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnAssignment);
    rule("~:", AtLeast, 1, Always, 0, &ScriptCompiler::OnLabel);
    rule("CALL ~", AtLeast, 1, Equal, 2, &ScriptCompiler::OnCallStatement);
    rule("~", Always, 0, Always, 0, &ScriptCompiler::OnOtherLine);

    for (const char* keyword : kKeywords)
        globals_.Add(std::make_unique<Symbol>(keyword, SymbolKind::Keyword));
}

}  // namespace tarn
