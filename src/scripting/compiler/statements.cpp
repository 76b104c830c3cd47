/*
 * Turns statements into x86 assembler text. A handler parses its expressions into ExprValue
 * operands, checks their types and passes the finished text to Emit, returning early once an error
 * is set. Multi-line statements share the blocks_ stack: the opening line pushes a block with a
 * label number, the lines between find it through InnermostBlock, and the closing line writes the
 * remaining labels and pops it. Long jumps load ESI plus the label into a register and jump
 * through it, so conditional ones are written as a short jump over that pair.
 */
#include "scripting/compiler/script_compiler.h"

// The statements: control flow, assignments, labels and calls, each writing
// its code into the current procedure in pass 2 (a label is also declared in
// pass 1, so that a GOTO may jump ahead).

namespace tarn {

// EXIT SUB
void ScriptCompiler::OnExitSub(const Captures&) {
    if (!currentFunction_) return;
    Emit("LEAVE\n" + CodeGenerator::ReturnLine(*currentFunction_));
}

// EXIT FUNCTION
void ScriptCompiler::OnExitFunction(const Captures&) {
    // The return slot is read before LEAVE, because LEAVE restores the caller's EBP and the slot
    // is addressed through EBP. OnAssignment fills this slot when a script assigns to the
    // function's own name.
    if (!currentFunction_) return;
    Emit("MOV EAX,[EBP-RETURN@" + currentFunction_->Name + "]\nLEAVE\n" +
         CodeGenerator::ReturnLine(*currentFunction_));
}

// FOR ~=~ TO ~
void ScriptCompiler::OnFor(const Captures& c) {
    const ExprValue counter = ParseExpression(c[0]);
    if (errorFlag_) return;
    const ExprValue start = ParseExpression(c[1]);
    if (errorFlag_) return;
    const ExprValue limit = ParseExpression(c[2]);
    if (errorFlag_) return;
    // The three parts must be LONG, and the counter must also be a memory operand because the loop
    // writes to it. All checks precede PushBlock, so a rejected line leaves no open block.
    if (!RequireLong(counter) || !RequireLong(start) || !RequireLong(limit)) return;
    if (!counter.IsMemory()) {
        errorText_ = c[0];
        RaiseError(3);
        return;
    }
    PushBlock(BlockKind::For);
    // This reference into blocks_ holds only while nothing is pushed or popped.
    Block& block = blocks_.back();
    block.LabelNumber = generator_.NextForNumber();
    const std::string n = std::to_string(block.LabelNumber);
    const std::string v = CodeGenerator::OperandText(counter, false);

    std::string code;
    if (start.IsInEax()) code += start.CodeText;
    // x86 has no memory-to-memory MOV, so a start value in memory travels through EBX.
    if (start.IsMemory()) {
        code += "MOV EBX," + CodeGenerator::OperandText(start, false) + "\n";
        code += "MOV " + v + ",EBX\n";
    } else {
        code += "MOV " + v + "," + CodeGenerator::OperandText(start, false) + "\n";
    }
    code += "for" + n + ":\n";
    Emit(code);

    // The loop's tail is built now, while the operands are known, and kept until NEXT writes it
    // after the body. With FOR I=1 TO 3 the body runs for 1, 2 and 3; then INC makes I 4, 4 is
    // greater than 3, and JG leaves. The limit is first compared at NEXT, after the body has run
    // once.
    std::string& deferred = block.Deferred;
    // Code for a computed limit is part of the tail, so it is evaluated again on each round,
    // before the counter is raised.
    if (limit.IsInEax()) deferred += limit.CodeText;
    deferred += "INC " + v + "\n";
    if (limit.IsMemory()) {
        deferred += "MOV EBX," + CodeGenerator::OperandText(limit, false) + "\n";
        deferred += "CMP " + v + ",EBX\n";
    } else {
        deferred += "CMP " + v + "," + CodeGenerator::OperandText(limit, false) + "\n";
    }
    // JG is the signed comparison, so negative counters and limits work. The exitfor label written
    // below is also the target of EXIT FOR.
    deferred += "JG exitfor" + n + "\n";
    deferred += "LEA EAX,[ESI+for" + n + "]\n";
    deferred += "JMP EAX\n";
    deferred += "exitfor" + n + ":\n";
}

// EXIT FOR
void ScriptCompiler::OnExitFor(const Captures&) {
    Block* block = InnermostBlock(BlockKind::For);
    if (!block) return;
    // The block stays open, as NEXT still has to write the tail and the exitfor label this jump
    // needs.
    Emit("LEA EAX,[ESI+exitfor" + std::to_string(block->LabelNumber) + "]\nJMP EAX\n");
}

// NEXT
// NEXT ~
void ScriptCompiler::OnNext(const Captures&) {
    Block* block = InnermostBlock(BlockKind::For);
    if (!block) return;
    // Emitted before PopBlock, which would destroy the block that owns the text.
    Emit(block->Deferred);
    PopBlock();
}

// IF ~ THEN
void ScriptCompiler::OnIfBlock(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    // A false condition jumps to the else label, so either ELSE or END IF has to write that label
    // later.
    PushBlock(BlockKind::If);
    const int number = generator_.NextIfNumber();
    blocks_.back().LabelNumber = number;
    const std::string n = std::to_string(number);
    Emit(CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ if" + n + "\nLEA EAX,[ESI+else" +
         n + "]\nJMP EAX\nif" + n + ":\n");
}

// IF ~ THEN ~ ELSE ~
void ScriptCompiler::OnIfThenElse(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    // The one-line form pushes no block; its number lives in this local while the inner statements
    // are compiled.
    const std::string n = std::to_string(generator_.NextIfNumber());
    Emit(CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ if" + n + "\nLEA EAX,[ESI+else" +
         n + "]\nJMP EAX\nif" + n + ":\n");
    // Dispatches the branch as a statement of its own, which may come back to this handler for a
    // nested IF. The captures must stay unchanged meanwhile, because c[2] is read afterwards.
    DispatchStatement(c[1]);
    if (errorFlag_) return;
    Emit("LEA EAX,[ESI+endif" + n + "]\nJMP EAX\nelse" + n + ":\n");
    DispatchStatement(c[2]);
    if (errorFlag_) return;
    Emit("endif" + n + ":\n");
}

// IF ~ THEN ~
void ScriptCompiler::OnIfThen(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    const std::string n = std::to_string(generator_.NextIfNumber());
    // With no ELSE part, a false condition goes straight to endif and no else label is written.
    Emit(CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ if" + n + "\nLEA EAX,[ESI+endif" +
         n + "]\nJMP EAX\nif" + n + ":\n");
    DispatchStatement(c[1]);
    if (errorFlag_) return;
    Emit("endif" + n + ":\n");
}

// ELSE
void ScriptCompiler::OnElse(const Captures&) {
    Block* block = InnermostBlock(BlockKind::If);
    if (!block) return;
    // A second ELSE would define the same else label twice.
    if (block->State == 1) {
        RaiseMessage("only one ELSE statement is allowed per IF statement");
        return;
    }
    block->State = 1;
    const std::string n = std::to_string(block->LabelNumber);
    Emit("LEA EAX,[ESI+endif" + n + "]\nJMP EAX\nelse" + n + ":\n");
}

// END IF
void ScriptCompiler::OnEndIf(const Captures&) {
    Block* block = InnermostBlock(BlockKind::If);
    if (!block) return;
    const std::string n = std::to_string(block->LabelNumber);
    // After ELSE the else label already exists and its jump waits for endif. Without ELSE, the
    // jump from the IF line still waits for the else label, so that one is written here.
    Emit((block->State == 1 ? "endif" : "else") + n + ":\n");
    PopBlock();
}

// WHILE ~
void ScriptCompiler::OnWhile(const Captures& c) {
    const ExprValue condition = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(condition)) return;
    PushBlock(BlockKind::While);
    const int number = generator_.NextWhileNumber();
    blocks_.back().LabelNumber = number;
    const std::string n = std::to_string(number);
    // The while label stands before the condition's code so that WEND's jump evaluates it again.
    // The label with the underscore marks the start of the body.
    Emit("while" + n + ":\n" + CodeGenerator::LoadText(condition) + "TEST EAX,EAX\nJNZ while_" + n +
         "\nLEA EAX,[ESI+exitwhile" + n + "]\nJMP EAX\nwhile_" + n + ":\n");
}

// WEND
void ScriptCompiler::OnWend(const Captures&) {
    Block* block = InnermostBlock(BlockKind::While);
    if (!block) return;
    const std::string n = std::to_string(block->LabelNumber);
    Emit("LEA EAX,[ESI+while" + n + "]\nJMP EAX\nexitwhile" + n + ":\n");
    PopBlock();
}

// SELECT CASE ~
void ScriptCompiler::OnSelect(const Captures& c) {
    const ExprValue selector = ParseExpression(c[0]);
    if (errorFlag_ || !RequireLong(selector)) return;
    PushBlock(BlockKind::Select);
    blocks_.back().LabelNumber = generator_.NextSelectNumber();
    // Leaves the selector in EAX, where the comparisons of the CASE lines expect it.
    Emit(CodeGenerator::LoadText(selector));
}

// CASE ~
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
        // The value is written into the CMP instruction as a number, so it has to be known while
        // compiling.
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
    // From the second CASE on, the previous body must first jump to the end; the label after that
    // jump is where the previous failed comparison arrives.
    if (m != 0)
        code +=
            "LEA EAX,[ESI+endselect" + n + "]\nJMP EAX\ncase" + n + "_" + std::to_string(m) + ":\n";
    if (isDefault) {
        block->State = -1;
    } else {
        block->State = m + 1;
        const std::string ms = std::to_string(m);
        // For CASE 1 then CASE 5 in select 7, the first line compares with 1 and goes to case_7_0
        // or case7_1; the second writes case7_1, compares with 5 and goes to case_7_1 or case7_2.
        // The failing jump uses EBX, because EAX must still hold the selector for the next
        // comparison.
        code += "CMP EAX," + std::to_string(value.Value) + "\n";
        code += "JE case_" + n + "_" + ms + "\n";
        code += "LEA EBX,[ESI+case" + n + "_" + std::to_string(m + 1) + "]\n";
        code += "JMP EBX\n";
        code += "case_" + n + "_" + ms + ":\n";
    }
    Emit(code);
}

// END SELECT
void ScriptCompiler::OnEndSelect(const Captures&) {
    Block* block = InnermostBlock(BlockKind::Select);
    if (!block) return;
    const std::string n = std::to_string(block->LabelNumber);
    std::string code;
    // The last comparison's failing jump needs a target. CASE ELSE has already written that label
    // and set State to -1.
    if (block->State != -1) code += "case" + n + "_" + std::to_string(block->State) + ":\n";
    code += "endselect" + n + ":\n";
    Emit(code);
    PopBlock();
}

// GOTO ~
void ScriptCompiler::OnGoto(const Captures& c) {
    const Symbol* label = LookupLabel(c[0]);
    if (!label || label->Kind != SymbolKind::Label) {
        errorText_ = c[0];
        RaiseError(9);
        return;
    }
    // The procedure's name is part of the label, so two procedures can use the same label name.
    // The spelling must agree with OnLabel.
    Emit("LEA EAX,[ESI+l_" + c[0] + "@" + currentFunction_->Name + "]\nJMP EAX\n");
}

// LET ~=~
void ScriptCompiler::OnLetAssignment(const Captures& c) {
    // Both patterns capture the target first and the value second, so the captures pass through
    // unchanged.
    OnAssignment(c);
}

// ~=~
void ScriptCompiler::OnAssignment(const Captures& c) {
    const std::string& targetText = c[0];
    const ExprValue value = ParseExpression(c[1]);
    if (errorFlag_ || !value.Type) return;
    // Inside a function, its own name as target means the return slot, so this is tested before
    // the target is parsed as an expression. The assignment does not leave the function.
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
            // DWORD gives the operand size, which a constant stored to memory would otherwise
            // leave open.
            code += "MOV DWORD " + slot + "," + CodeGenerator::OperandText(value, false) + "\n";
        }
        Emit(code);
        return;
    }
    const ExprValue target = ParseExpression(targetText);
    if (errorFlag_ || !target.Type) return;
    // Types are compared by symbol address and nothing is converted, so both sides must have the
    // very same type.
    if (value.Type != target.Type) {
        RaiseMessage(ConvertMessage(value.Type, target.Type));
        return;
    }
    // Only a memory operand can be stored to; a constant or computed value on the left ends in
    // error 3 with the target's text.
    if (!target.IsMemory()) {
        errorText_ = targetText;
        RaiseError(3);
        return;
    }
    const std::string v = CodeGenerator::OperandText(target, false);
    // The value's own code comes first, since the operand used below may depend on its result.
    std::string code = value.CodeText;
    if (value.IsMemory()) {
        code += "MOV EAX," + CodeGenerator::OperandText(value, false) + "\n";
        code += "MOV " + v + ",EAX\n";
    } else {
        code += "MOV " + v + "," + CodeGenerator::OperandText(value, false) + "\n";
    }
    Emit(code);
}

// ~:
void ScriptCompiler::OnLabel(const Captures& c) {
    if (pass_ == 1) {
        if (!CheckNewName(c[0])) return;
        CurrentTable().Add(std::make_unique<Symbol>(c[0], SymbolKind::Label));
        return;
    }
    if (!currentFunction_) return;
    // Must be spelled exactly as in OnGoto, including the procedure's name.
    Emit("l_" + c[0] + "@" + currentFunction_->Name + ":\n");
}

// CALL ~
void ScriptCompiler::OnCallStatement(const Captures& c) {
    CompileCall(c[0]);
}

// ~
void ScriptCompiler::OnOtherLine(const Captures& c) {
    if (pass_ == 1) {
        // Outside a block an unknown line is an error at once; inside one it is left for pass 2,
        // when the symbols of the whole source are declared.
        if (blocks_.empty()) RaiseError(2);
        return;
    }
    CompileCall(c[0]);
}

// Handles calls with and without the word CALL. "F(1,2)" gives the name F and the arguments 1 and
// 2; text that does not fit "~(~)" is taken whole as the name, with no arguments. The name must
// belong to a function symbol, otherwise error 4 is raised, and code is emitted only after
// EmitCall has accepted the arguments.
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

}  // namespace tarn
