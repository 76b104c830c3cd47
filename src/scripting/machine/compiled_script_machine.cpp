#include "scripting/machine/compiled_script_machine.h"

namespace tarn {

std::unique_ptr<ScriptMachine> CreateMachine(const CompiledScript& compiled, std::string* error) {
    std::vector<ScriptEntryPoint> entries;
    entries.reserve(compiled.Functions().size());
    for (const ScriptFunctionEntry& f : compiled.Functions()) {
        entries.push_back({f.Name, f.Offset, f.ParamCount, f.ReturnsValue != 0});
    }
    return ScriptMachine::Create(compiled.Code(), std::move(entries), error);
}

}  // namespace tarn
