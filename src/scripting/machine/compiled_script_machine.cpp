/*
 * Forwards to ScriptMachine::Create, so a failed start comes back as null with its reason.
 */
#include "scripting/machine/compiled_script_machine.h"

namespace tarn {

std::unique_ptr<ScriptMachine> CreateMachine(const CompiledScript& compiled, std::string* error) {
    return ScriptMachine::Create(compiled.Code(), compiled.Functions(), error);
}

}  // namespace tarn
