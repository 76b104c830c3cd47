// Feeds arbitrary text to the script compiler (code kept in memory): it must
// never crash, hang or leak, and a success must come with assembler text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scripting/compiler/script_compiler.h"

namespace {

// A few declarations like the prelude's, so that calls and constants are
// reachable without 198 lines per input.
constexpr std::string_view kMiniPrelude =
    "CONST CONTINUE = 0\n"
    "CONST WHITE = 15\n"
    "EXTERNAL FUNCTION Abs(Value as Long) as Long = 0\n"
    "EXTERNAL FUNCTION Str(Value as Long) as String = 2\n"
    "EXTERNAL SUB SendPlayer(Player as Long, Message as String, Color as Long) = 7\n"
    "Const GAME_SCRIPTS = 65535\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool withPrelude = (data[0] & 1) != 0;
    std::string source;
    if (withPrelude) source = kMiniPrelude;
    source.append(reinterpret_cast<const char*>(data + 1), size - 1);

    int progressCalls = 0;
    int errors = 0;
    tarn::CompilerCallbacks callbacks;
    callbacks.OnProgress = [&](int) { ++progressCalls; };
    callbacks.OnError = [&](int, const std::string&) { ++errors; };
    tarn::ScriptCompiler compiler(callbacks);
    std::string assembly;
    std::string log;
    const tarn::TranslationResult result = compiler.TranslateText(source, assembly, log);
    // Only the first error is reported, and a result agrees with it.
    if (errors > 1 || (result.Succeeded == (errors != 0)) ||
        (!result.Succeeded && !assembly.empty()))
        std::abort();
    return 0;
}
