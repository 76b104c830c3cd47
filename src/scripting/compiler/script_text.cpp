/*
 * Low-level text scanning for the script compiler: it cleans up a source line, matches it against
 * "~" patterns, finds an operator in an expression, cuts lists and reads numbers. The functions
 * keep no state between calls; the scanners carry a quote flag and a parenthesis count along the
 * text, so that a split or match does not land inside a nested group. Letters are compared exactly
 * as they stand, so upper-casing has to come before pattern or operator matching. Problems come
 * back as an Error code or a false result, and the caller has to turn them into a message.
 */
#include "scripting/compiler/script_text.h"

namespace tarn {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetterOrDigit(char c) {
    // The underscore counts as a letter, which lets IsIdentifier accept a name such as MY_VAR.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A blank between two of these separates two words and is kept.
bool IsWordChar(char c) {
    // Parentheses count as word characters so that the blanks in "IF (A) THEN" survive; the
    // pattern "IF ~ THEN" needs both of them.
    return IsLetterOrDigit(c) || c == '(' || c == ')';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// True when text is "(...)" and the outer pair encloses everything.
bool HasEnclosingParentheses(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    // Starts at 1 for the opening parenthesis already seen. In "(A)+(B)" the depth falls to 0 at
    // the first ")", so the two outer characters are not a pair and must stay.
    int depth = 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (--depth == 0) return false;
        }
    }
    return true;
}

}  // namespace

std::string UppercaseOutsideQuotes(std::string_view text) {
    std::string result(text);
    // An unclosed quote leaves the rest of the text in its own case; NormalizeText is where it
    // becomes an error.
    bool inQuote = false;
    for (char& c : result) {
        if (c == '"') {
            inQuote = !inQuote;
        } else if (!inQuote && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

NormalizedText NormalizeText(std::string_view text, bool stripParentheses) {
    std::string_view t = Trim(text);
    // Each round removes one pair and trims again, so "( (A) )" ends as "A".
    if (stripParentheses) {
        while (HasEnclosingParentheses(t)) t = Trim(t.substr(1, t.size() - 2));
    }

    NormalizedText result;
    result.Text.reserve(t.size());
    bool inQuote = false;
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (!inQuote) {
            if (c == '\'' || c == ';') break;  // the rest is a comment
            if (IsBlank(c)) {
                // Neighbours are read from the input, not from the result built so far. "A + B"
                // becomes "A+B" because "+" is no word character, while "END IF" keeps its blank.
                if (i > 0 && i + 1 < t.size() && IsWordChar(t[i - 1]) && IsWordChar(t[i + 1]))
                    result.Text += c;
                continue;
            }
        }
        if (c == '"') {
            inQuote = !inQuote;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
        result.Text += c;
    }
    // Quotes are tested first, so a line with both problems reports the quotes. Text after a
    // comment sign was never scanned and cannot cause either error.
    if (inQuote) {
        result.Error = kErrorUnclosedQuotes;
    } else if (depth != 0) {
        result.Error = kErrorUnbalancedParentheses;
    }
    return result;
}

TextPattern::TextPattern(std::string_view pattern) : source_(pattern) {
    // "FOR ~=~ TO ~" is stored as leading_ "FOR " and followers_ "=", " TO " and "". Without a
    // wildcard followers_ stays empty, and Match then demands the whole text to be equal.
    std::size_t wildcard = pattern.find('~');
    leading_ = std::string(pattern.substr(0, wildcard));
    while (wildcard != std::string_view::npos) {
        const std::size_t next = pattern.find('~', wildcard + 1);
        followers_.emplace_back(pattern.substr(wildcard + 1, next == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : next - wildcard - 1));
        wildcard = next;
    }
}

bool TextPattern::Match(std::string_view text, std::vector<std::string>& captures) const {
    // Filled as matching proceeds, so after a false result it may hold captures of a partial
    // match.
    captures.clear();
    if (text.substr(0, leading_.size()) != leading_) return false;
    std::size_t pos = leading_.size();
    if (followers_.empty()) return pos == text.size();

    for (const std::string& literal : followers_) {
        if (literal.empty()) {  // only the last wildcard has no literal after it
            captures.emplace_back(text.substr(pos));
            pos = text.size();
            break;
        }
        // The first position outside strings where the capture so far holds
        // as many "(" as ")" (outside strings).
        bool inQuote = false;
        // The literal is tested before the current character is counted. With "~(~)" on "F(A,(B))"
        // the inner ")" is met at balance 1 and skipped, the last one at balance 0, so the
        // captures are "F" and "A,(B)".
        int balance = 0;
        std::size_t found = std::string_view::npos;
        for (std::size_t i = pos; i + literal.size() <= text.size(); ++i) {
            if (!inQuote && balance == 0 && text.compare(i, literal.size(), literal) == 0) {
                found = i;
                break;
            }
            const char c = text[i];
            if (c == '"') {
                inQuote = !inQuote;
            } else if (!inQuote) {
                if (c == '(')
                    ++balance;
                else if (c == ')')
                    --balance;
            }
        }
        // There is no backtracking: an earlier capture is not lengthened to make a later literal
        // fit.
        if (found == std::string_view::npos) return false;
        captures.emplace_back(text.substr(pos, found - pos));
        pos = found + literal.size();
    }
    // A pattern ending in a literal must use up the text, so "~(~)" rejects "F(A)+1".
    if (!followers_.back().empty() && pos != text.size()) return false;
    return true;
}

bool MatchPattern(std::string_view pattern, std::string_view text,
                  std::vector<std::string>& captures) {
    return TextPattern(pattern).Match(text, captures);
}

// Scanning from the right makes the last operator the split point: "A-B-C" gives Left "A-B" and
// Right "C", so equal operators group to the left. Both results are views into text, which has to
// outlive them.
OperatorMatch MatchOperator(std::string_view op, bool unary, std::string_view text) {
    OperatorMatch match;
    if (op.empty() || op.size() > text.size()) return match;
    int depth = 0;
    bool inQuote = false;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (!inQuote && depth == 0 && i + op.size() <= text.size() &&
            text.compare(i, op.size(), op) == 0) {
            if (unary) {
                // The rightmost occurrence decides. For "-A-B" the scan meets index 2 first and
                // reports no unary match instead of going on to index 0.
                if (i != 0) return match;
                match.Matched = true;
                match.Right = text.substr(op.size());
                return match;
            }
            match.Matched = true;
            match.Left = text.substr(0, i);
            match.Right = text.substr(i + op.size());
            return match;
        }
        const char c = text[i];
        if (c == '"') {
            inQuote = !inQuote;
        } else if (!inQuote) {
            // Going backwards, ")" enters a group and "(" leaves it. The depth test keeps a stray
            // "(" from making the count negative.
            if (c == ')') {
                ++depth;
            } else if (c == '(' && depth > 0) {
                --depth;
            }
        }
    }
    return match;
}

SplitResult SplitList(std::string_view text, char separator, std::size_t maxCount) {
    SplitResult result;
    bool inQuote = false;
    int depth = 0;
    bool full = maxCount == 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            inQuote = !inQuote;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == separator && !inQuote && depth == 0 && !full) {
            result.Pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
            // Once full, the loop runs on only to check quotes and parentheses; "A,B,C" with
            // maxCount 2 yields "A" and "B".
            full = result.Pieces.size() >= maxCount;
        }
    }
    // The piece after the last separator may be empty: "A," gives "A" and "". Empty text gives no
    // piece at all.
    if (!text.empty() && !full) result.Pieces.emplace_back(text.substr(start));
    if (inQuote) {
        result.Error = kErrorUnclosedQuotes;
    } else if (depth != 0) {
        result.Error = kErrorUnbalancedParentheses;
    }
    return result;
}

bool IsNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!(c >= '0' && c <= '9') && c != '-') return false;
    }
    return true;
}

std::int32_t NumberValue(std::string_view text) {
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic makes overflow wrap instead of being undefined: 4294967295 reads as -1.
    // Text without leading digits gives 0.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

bool IsIdentifier(std::string_view text) {
    // The empty test must come first, since front() needs at least one character.
    if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return false;
    for (char c : text) {
        if (!IsLetterOrDigit(c)) return false;
    }
    return true;
}

}  // namespace tarn
