#include "editor/editors/scripts/script_editor_text.h"

#include <cctype>

namespace tarn {

namespace {

// The casts matter: toupper is undefined for negative values, which a plain char above 127 can
// have.
bool SameLetter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

// to bounds where a match may start, not where it ends, so a match lying across to is still found.
std::optional<std::size_t> FindBetween(std::string_view text, std::string_view needle,
                                       std::size_t from, std::size_t to) {
    for (std::size_t at = from; at + needle.size() <= text.size() && at < to; ++at) {
        std::size_t k = 0;
        while (k < needle.size() && SameLetter(text[at + k], needle[k])) ++k;
        if (k == needle.size()) return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> FindIgnoringCase(std::string_view text, std::string_view needle,
                                            std::size_t from) {
    if (needle.empty() || needle.size() > text.size()) return std::nullopt;
    if (from > text.size()) from = text.size();
    // In "abcabc", looking for "bc" from 2 finds 4; from 5 the first pass finds nothing and the
    // second finds 1.
    if (auto found = FindBetween(text, needle, from, text.size())) return found;
    return FindBetween(text, needle, 0, from);
}

LineError SplitLineError(const std::string& error) {
    // The build's text for an error on one of the designer's lines.
    static constexpr std::string_view kPrefix = "On line ";
    LineError split{0, error};
    if (error.compare(0, kPrefix.size(), kPrefix) != 0) return split;
    std::size_t i = kPrefix.size();
    long line = 0;
    while (i < error.size() && std::isdigit(static_cast<unsigned char>(error[i])) &&
           line < 1000000000)
        line = line * 10 + (error[i++] - '0');
    if (i == kPrefix.size() || error.compare(i, 2, ": ") != 0 || line <= 0) return split;
    split.Line = static_cast<int>(line);
    split.Message = error.substr(i + 2);
    return split;
}

std::vector<std::string> SplitRunLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quote opens a quoted word at the word's start only. Without a closing quote the word
        // runs to the end of the line, and "" gives an empty word, so an empty argument can be
        // typed.
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            word = line.substr(i + 1, end - i - 1);
            i = end == line.size() ? end : end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace tarn
