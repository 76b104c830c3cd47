#pragma once

#include <memory>
#include <string>

#include "database/records/scripts_resource.h"
#include "scripting/machine/script_machine.h"

namespace tarn {

// A machine for the code image and function table of a script build.
std::unique_ptr<ScriptMachine> CreateMachine(const CompiledScript& compiled,
                                             std::string* error = nullptr);

}  // namespace tarn
