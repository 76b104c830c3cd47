#pragma once

// Text operations of the script front end: preparing a source line, the
// "~" pattern engine for statements, the right-to-left operator matcher and
// the list splitter. All work on text that is already upper case outside
// string literals; none of them allocates per character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Compile error codes these operations can give (0 means none).
inline constexpr int kErrorUnbalancedParentheses = 10;
inline constexpr int kErrorUnclosedQuotes = 11;

// Upper-cases ASCII letters except between a double quote and the next one.
std::string UppercaseOutsideQuotes(std::string_view text);

struct NormalizedText {
    std::string Text;
    int Error = 0;  // 0, kErrorUnclosedQuotes or kErrorUnbalancedParentheses
};

// Trims, optionally strips redundant enclosing parentheses, drops blanks that
// do not separate two words, and cuts a trailing comment (' or ;).
NormalizedText NormalizeText(std::string_view text, bool stripParentheses);

// A statement pattern: literal text with "~" wildcards, compiled once.
class TextPattern {
public:
    explicit TextPattern(std::string_view pattern);

    // On a match, fills captures (left to right) and returns true.
    bool Match(std::string_view text, std::vector<std::string>& captures) const;

    const std::string& Source() const { return source_; }

private:
    std::string source_;
    std::string leading_;                 // literal before the first wildcard
    std::vector<std::string> followers_;  // the literal after each wildcard ("" at the end)
};

// Matches a pattern given as text (compiles it on the fly).
bool MatchPattern(std::string_view pattern, std::string_view text,
                  std::vector<std::string>& captures);

struct OperatorMatch {
    bool Matched = false;
    std::string_view Left;  // empty for a unary operator
    std::string_view Right;
};

// Finds the rightmost occurrence of op outside string literals and at
// parenthesis depth 0. A unary match requires it at the very start.
OperatorMatch MatchOperator(std::string_view op, bool unary, std::string_view text);

struct SplitResult {
    std::vector<std::string> Pieces;
    int Error = 0;  // 0, kErrorUnclosedQuotes or kErrorUnbalancedParentheses
};

// Cuts text at each separator outside string literals and at depth 0;
// at most maxCount pieces (the rest is dropped).
SplitResult SplitList(std::string_view text, char separator, std::size_t maxCount);

// Non-empty and made only of digits and '-'.
bool IsNumber(std::string_view text);

// Reads a number text the way the language does: an optional leading minus,
// then digits up to the first other character; wraps modulo 2^32.
std::int32_t NumberValue(std::string_view text);

// Non-empty, letters, digits and '_', not starting with a digit.
bool IsIdentifier(std::string_view text);

}  // namespace tarn
