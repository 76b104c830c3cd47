#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The next occurrence of needle in text at or after from, ignoring letter
// case, going on from the start of the text when there is none before the
// end; none when it does not occur at all (or needle is empty).
std::optional<std::size_t> FindIgnoringCase(std::string_view text, std::string_view needle,
                                            std::size_t from);

// A build error split into the designer's line and the compiler's message:
// "On line 12: syntax error" gives 12 and "syntax error"; a message without
// a line (the prelude's, the assembler's) gives line 0 and the whole text.
struct LineError {
    int Line = 0;
    std::string Message;
};
LineError SplitLineError(const std::string& error);

// The words of "FUNCTION ARG ..." as typed for a run: separated by blanks,
// a double-quoted word may hold blanks (the quotes are not part of it).
std::vector<std::string> SplitRunLine(std::string_view line);

}  // namespace tarn
