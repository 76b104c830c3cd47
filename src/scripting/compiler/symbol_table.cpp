/*
 * Keeps symbols in the order they are added and finds them by name; the vector owns them and the
 * map points at them.
 */
#include "scripting/compiler/symbol_table.h"

#include "scripting/compiler/function_code.h"

namespace tarn {

SymbolTable::SymbolTable() = default;
SymbolTable::~SymbolTable() = default;

Symbol& SymbolTable::Add(std::unique_ptr<Symbol> symbol) {
    Symbol& added = *symbol;
    symbols_.push_back(std::move(symbol));
    // The key views the heap-allocated symbol's own Name, so growth of symbols_ does not disturb
    // it.
    index_.try_emplace(std::string_view(added.Name), &added);
    return added;
}

Symbol* SymbolTable::Find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

Symbol::Symbol(std::string name, SymbolKind kind) : Name(std::move(name)), Kind(kind) {}
Symbol::~Symbol() = default;

}  // namespace tarn
