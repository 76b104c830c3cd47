#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

using TextLines = std::vector<std::string>;

// The script text as the text area holds it: lines separated by carriage
// returns. "" is one empty line; JoinLines undoes SplitLines exactly.
TextLines SplitLines(const std::string& text);
std::string JoinLines(const TextLines& lines);

// The pairs (line of a, line of b) of a longest common subsequence, in order.
// Common lines at both ends are matched first; the rest by Myers' shortest
// edit script, which gives up (matching nothing more) past a large number of
// edits, so a comparison of two unrelated long texts stays quick.
std::vector<std::pair<std::size_t, std::size_t>> MatchLines(const TextLines& a, const TextLines& b);

// The changes from a to b as the hunks of a unified diff ("@@ -3,2 +3,3 @@",
// then " ", "-" and "+" lines) with context lines around each change; empty
// when the texts are equal.
std::vector<std::string> UnifiedDiff(const TextLines& a, const TextLines& b,
                                     std::size_t context = 3);

// A place where both sides changed the same lines of the base differently.
struct LineConflict {
    std::size_t BaseFirst = 0;  // first base line of the region, from 0
    std::size_t BaseCount = 0;  // 0: both sides inserted at BaseFirst
    TextLines Base;
    TextLines Ours;
    TextLines Theirs;
};

// Three-way merge of lines: a region changed on one side only is taken from
// that side, one changed the same way on both is taken once, and one changed
// differently on both (including touching changes) keeps ours and is listed
// in conflicts.
TextLines MergeLines(const TextLines& base, const TextLines& ours, const TextLines& theirs,
                     std::vector<LineConflict>& conflicts);

}  // namespace tarn
