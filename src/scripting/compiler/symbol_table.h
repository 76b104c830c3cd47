#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarn {

class FunctionCode;
struct Symbol;

// An ordered table of symbols (declaration order is what the code generator
// walks) with a name index, so that lookups and name checks stay constant-time
// even with tens of thousands of prelude constants. The index keeps the first
// symbol of each name, which is the one a lookup must find.
class SymbolTable {
public:
    SymbolTable();
    ~SymbolTable();
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    Symbol& Add(std::unique_ptr<Symbol> symbol);
    Symbol* Find(std::string_view name) const;
    bool Empty() const { return symbols_.empty(); }
    const std::vector<std::unique_ptr<Symbol>>& Symbols() const { return symbols_; }

private:
    std::vector<std::unique_ptr<Symbol>> symbols_;
    std::unordered_map<std::string_view, Symbol*> index_;  // keys view the symbols' names
};

enum class SymbolKind {
    Label = 0,
    Variable = 1,
    Function = 2,
    Constant = 3,
    Keyword = 4,
    Type = 5
};

enum class StorageClass { Global = 0, Local = 1, Parameter = 2 };

// One named thing of a script. Only the fields of its kind are meaningful.
struct Symbol {
    Symbol(std::string name, SymbolKind kind);
    ~Symbol();
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    std::string Name;
    SymbolKind Kind;

    // Variable
    StorageClass Storage = StorageClass::Global;
    std::vector<std::int32_t> Dimensions;  // empty for a scalar
    const Symbol* Type = nullptr;
    std::uint64_t StorageSize = 4;  // bytes: 4 times the product of the dimensions

    // Function
    bool External = false;
    const Symbol* ReturnType = nullptr;  // none for a SUB
    int ParamCount = 0;
    bool HasReturnValue = false;
    std::int32_t LookupNumber = 0;
    std::unique_ptr<SymbolTable> OwnTable;  // parameters, then locals, labels, constants
    std::vector<const Symbol*> Params;      // the parameter variables, in order
    std::vector<const Symbol*> Calls;       // functions it calls, each once
    std::unordered_set<const Symbol*> CallSet;
    std::unique_ptr<FunctionCode> Code;  // the code file of a script function
    bool Emitted = false;
    std::uint64_t FrameSize = 0;  // running size of its locals (and result slot)

    // Constant
    std::int32_t Value = 0;

    // Type
    std::unique_ptr<SymbolTable> Members;  // member functions of a TYPE block

    bool IsVariable() const { return Kind == SymbolKind::Variable; }
    bool IsArray() const { return !Dimensions.empty(); }
};

}  // namespace tarn
