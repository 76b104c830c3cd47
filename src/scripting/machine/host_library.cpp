/*
 * Computes the host functions that need nothing but their arguments, and supplies neutral results
 * for the rest. CarryOutHostFunction checks the arguments against the declared parameters, then
 * picks the operation by name, ignoring case. Arithmetic runs on unsigned values through U and S,
 * so overflow wraps instead of being undefined.
 */
#include "scripting/machine/host_library.h"

#include <cctype>
#include <string>
#include <string_view>

namespace tarn {

namespace {

std::uint32_t U(const ScriptValue& v) {
    return static_cast<std::uint32_t>(std::get<std::int32_t>(v));
}
std::int32_t S(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}
const std::string& Text(const ScriptValue& v) {
    return std::get<std::string>(v);
}

bool NameIs(const HostFunction& f, std::string_view name) {
    if (f.Name.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(f.Name[i])) !=
            std::toupper(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::int32_t ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    // Reading stops at the first character that is not a digit, so "12ab" gives 12; 4294967295
    // wraps to -1.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    return S(negative ? 0u - value : value);
}

std::optional<ScriptValue> CarryOutHostFunction(const HostFunction& f,
                                                std::span<const ScriptValue> args) {
    // These two checks let the branches below index args and call std::get without a further test.
    if (args.size() != f.Params.size()) return std::nullopt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (IsString(args[i]) != (f.Params[i].Type == ScriptType::String)) return std::nullopt;
    }
    if (NameIs(f, "Abs")) {
        const std::uint32_t v = U(args[0]);
        return S(S(v) < 0 ? 0u - v : v);  // Abs of the smallest LONG stays itself
    }
    if (NameIs(f, "Val")) return ParseDecimal(Text(args[0]));
    if (NameIs(f, "Str")) return std::to_string(std::get<std::int32_t>(args[0]));
    if (NameIs(f, "StrCat")) return Text(args[0]) + Text(args[1]);
    static constexpr std::string_view kBytes[] = {"GetB1", "GetB2", "GetB3", "GetB4"};
    for (unsigned k = 0; k < 4; ++k) {
        // GetB1 is the lowest byte: for 0x11223344 it gives 0x44, and GetB4 gives 0x11.
        if (NameIs(f, kBytes[k])) return S((U(args[0]) >> (8 * k)) & 0xFFu);
    }
    if (NameIs(f, "GetW1")) return S(U(args[0]) & 0xFFFFu);
    // The shift is unsigned, so -1 gives 65535 and not -1.
    if (NameIs(f, "GetW2")) return S(U(args[0]) >> 16);
    if (NameIs(f, "MakeValueFromBytes")) {
        // The first argument becomes the lowest byte: 1, 2, 3, 4 give 0x04030201.
        return S((U(args[0]) & 0xFFu) | (U(args[1]) & 0xFFu) << 8 | (U(args[2]) & 0xFFu) << 16 |
                 (U(args[3]) & 0xFFu) << 24);
    }
    // The second argument needs no mask, as the shift pushes its upper 16 bits out.
    if (NameIs(f, "MakeValueFromWords")) return S((U(args[0]) & 0xFFFFu) | U(args[1]) << 16);
    return std::nullopt;
}

std::optional<ScriptValue> DefaultHostResult(const HostFunction& function) {
    switch (function.Result) {
        case ScriptType::Long:
            return ScriptValue{std::int32_t{0}};
        case ScriptType::String:
            return ScriptValue{std::string{}};
        case ScriptType::None:
            break;
    }
    return std::nullopt;
}

}  // namespace tarn
