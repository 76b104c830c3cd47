/*
 * Keeps one process-wide table of commands keyed by verb name and one slot for the editor's entry
 * function. Registration fills the table, and lookups hand out pointers into it rather than
 * copies. Those pointers stay valid because map nodes do not move and nothing here erases them.
 */
#include "app/command_registry.h"

#include <algorithm>
#include <map>

namespace tarn::cli {
namespace {

// Function-local statics: registrations run during static initialisation of
// other translation units, whose order is unspecified.
std::map<std::string, Command>& Registry() {
    static std::map<std::string, Command> registry;
    return registry;
}

EditorEntry& EditorEntrySlot() {
    static EditorEntry entry = nullptr;
    return entry;
}

}  // namespace

void RegisterCommand(Command command) {
    std::string name = command.Name;
    // A later command with the same name replaces the earlier one in the same node.
    Registry()[name] = std::move(command);
}

const Command* FindCommand(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<const Command*> AllCommands() {
    std::vector<const Command*> all;
    for (const auto& [name, command] : Registry()) all.push_back(&command);
    return all;
}

void SetEditorEntry(EditorEntry entry) {
    EditorEntrySlot() = entry;
}
EditorEntry GetEditorEntry() {
    return EditorEntrySlot();
}

}  // namespace tarn::cli
