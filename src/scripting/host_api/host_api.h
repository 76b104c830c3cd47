#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Value types of the script API. A host SUB has the result type None.
enum class ScriptType { None, Long, String };

struct HostParameter {
    std::string_view Name;
    ScriptType Type;
};

// One function of the game server's host table, as scripts see it.
// LookupNumber is the position in the host table (EDI) the script calls through.
struct HostFunction {
    std::string_view Name;  // capitalisation as the prelude writes it
    int LookupNumber;
    std::vector<HostParameter> Params;
    ScriptType Result;
    // The type word of a FUNCTION exactly as the prelude writes it ("Long",
    // "String", and once "LONG"); empty for a SUB.
    std::string_view ResultSpelling;

    bool IsSub() const { return Result == ScriptType::None; }
};

struct PredefinedConstant {
    std::string_view Name;
    std::int32_t Value;
};

// The 148 host functions, in lookup-number order (entry k has LookupNumber k).
std::span<const HostFunction> HostFunctions();

// The 50 constants every script can use, in prelude order.
std::span<const PredefinedConstant> PredefinedConstants();

// "CONST NAME = value"
std::string PreludeConstantLine(const PredefinedConstant& constant);

// "EXTERNAL FUNCTION Name(P as Long, ...) as Long = n" or
// "EXTERNAL SUB Name(P as Long, ...) = n"
std::string HostDeclarationLine(const HostFunction& function);

}  // namespace tarn
