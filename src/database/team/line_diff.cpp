/*
 * Compares and merges texts line by line. MatchLines pairs the equal lines of two texts: the
 * shared start and end directly, the middle through MatchMiddle, which adds no pairs when it gives
 * up. UnifiedDiff reads the gaps between pairs as changes and groups them into hunks. MergeLines
 * matches the base against each side and settles the regions between base lines that both sides
 * kept. Both depend on the pairs rising in both texts at once, and no state is kept between calls.
 */
#include "database/team/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarn {
namespace {

// Past this many edits the middle of two texts counts as wholly replaced: the
// kept traces grow with the square of the edit count.
constexpr std::ptrdiff_t kMaxEdits = 2000;
// Marks a base line that has no partner on a side; no line number can reach this value.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

using Matches = std::vector<std::pair<std::size_t, std::size_t>>;

// Myers' greedy shortest edit script over a[aFrom, aTo) and b[bFrom, bTo);
// appends the matched pairs in order.
void MatchMiddle(const TextLines& a, std::size_t aFrom, std::size_t aTo, const TextLines& b,
                 std::size_t bFrom, std::size_t bTo, Matches& matches) {
    const auto n = static_cast<std::ptrdiff_t>(aTo - aFrom);
    const auto m = static_cast<std::ptrdiff_t>(bTo - bFrom);
    if (n == 0 || m == 0) return;
    // Deleting all of a and inserting all of b takes n + m edits, so the search can only fail when
    // kMaxEdits is the smaller of the two.
    const std::ptrdiff_t limit = std::min(n + m, kMaxEdits);
    const std::ptrdiff_t offset = limit + 1;
    // v[offset + k] is the furthest x reached on diagonal k = x - y. One spare slot at each end
    // lets k - 1 and k + 1 be read at the edges, and the zero at k = 1 starts step 0 at x = 0.
    std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * offset + 1), 0);
    // trace[d] holds x for every diagonal k in [-d, d] after step d.
    std::vector<std::vector<std::ptrdiff_t>> trace;
    auto same = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
        return a[aFrom + static_cast<std::size_t>(x)] == b[bFrom + static_cast<std::size_t>(y)];
    };
    std::ptrdiff_t found = -1;
    for (std::ptrdiff_t d = 0; d <= limit && found < 0; ++d) {
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x;
            // Reach diagonal k either from k + 1, inserting a line of b (x stays), or from k - 1,
            // deleting a line of a (x grows by one), whichever is further along. At k = -d and k =
            // d only one neighbour exists.
            if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) {
                x = v[offset + k + 1];
            } else {
                x = v[offset + k - 1] + 1;
            }
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m) found = d;
        }
        // The next step overwrites v, so the walk back needs its own copy; diagonal k sits at k +
        // d in it.
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }
    if (found < 0) return;  // too different: nothing in the middle matches

    Matches reversed;
    std::ptrdiff_t x = n;
    std::ptrdiff_t y = m;
    for (std::ptrdiff_t d = found; d > 0; --d) {
        const std::vector<std::ptrdiff_t>& previous = trace[static_cast<std::size_t>(d - 1)];
        auto at = [&](std::ptrdiff_t k) { return previous[static_cast<std::size_t>(k + d - 1)]; };
        const std::ptrdiff_t k = x - y;
        // The same choice as in the forward search, ties included. A different rule here would
        // walk back along a path the search never took.
        const std::ptrdiff_t previousK =
            (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const std::ptrdiff_t previousX = at(previousK);
        const std::ptrdiff_t previousY = previousX - previousK;
        // The equal lines that followed the edit, collected from last to first; the loop stops
        // right after the edit itself.
        while (x > previousX && y > previousY) {
            --x, --y;
            reversed.emplace_back(aFrom + static_cast<std::size_t>(x),
                                  bFrom + static_cast<std::size_t>(y));
        }
        x = previousX;
        y = previousY;
    }
    // Before the first edit only equal lines can remain. MatchLines has already taken the common
    // start, so for its calls nothing is left here.
    while (x > 0 && y > 0) {
        --x, --y;
        reversed.emplace_back(aFrom + static_cast<std::size_t>(x),
                              bFrom + static_cast<std::size_t>(y));
    }
    matches.insert(matches.end(), reversed.rbegin(), reversed.rend());
}

bool SameLines(const TextLines& a, std::size_t aFrom, std::size_t aTo, const TextLines& b,
               std::size_t bFrom, std::size_t bTo) {
    // The lengths must be compared first: this form of std::equal takes no end for b and would
    // read past the range.
    return aTo - aFrom == bTo - bFrom && std::equal(a.begin() + static_cast<std::ptrdiff_t>(aFrom),
                                                    a.begin() + static_cast<std::ptrdiff_t>(aTo),
                                                    b.begin() + static_cast<std::ptrdiff_t>(bFrom));
}

void AppendLines(TextLines& out, const TextLines& from, std::size_t first, std::size_t last) {
    out.insert(out.end(), from.begin() + static_cast<std::ptrdiff_t>(first),
               from.begin() + static_cast<std::ptrdiff_t>(last));
}

std::string HunkRange(std::size_t first, std::size_t count) {
    // A range of no lines names the line before it, as unified diffs do.
    const std::size_t start = count == 0 ? first : first + 1;
    // Lines count from 1 in the header: first 2 with count 3 gives "3,3", first 2 with count 0
    // gives "2,0".
    return std::to_string(start) + "," + std::to_string(count);
}

}  // namespace

TextLines SplitLines(const std::string& text) {
    TextLines lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\r', start);
        // At the last line end is npos, and the count npos - start still covers all that is left.
        // "A\r" gives "A" and an empty line.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const TextLines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += '\r';
        text += lines[i];
    }
    return text;
}

Matches MatchLines(const TextLines& a, const TextLines& b) {
    Matches matches;
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) {
        matches.emplace_back(prefix, prefix);
        ++prefix;
    }
    std::size_t suffix = 0;
    // The suffix may only use lines the prefix left over, or one line would be paired twice: with
    // a = {x} and b = {x, x} the prefix takes the x of a and the suffix stays 0.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    MatchMiddle(a, prefix, a.size() - suffix, b, prefix, b.size() - suffix, matches);
    for (std::size_t i = suffix; i > 0; --i) matches.emplace_back(a.size() - i, b.size() - i);
    return matches;
}

std::vector<std::string> UnifiedDiff(const TextLines& a, const TextLines& b, std::size_t context) {
    // The edit script as runs between matched lines; a sentinel match at the
    // end closes the last run.
    Matches matches = MatchLines(a, b);
    matches.emplace_back(a.size(), b.size());
    struct Change {
        std::size_t AFirst, ALast, BFirst, BLast;
    };
    std::vector<Change> changes;
    std::size_t x = 0;
    std::size_t y = 0;
    for (const auto& [ma, mb] : matches) {
        // A skipped line on either side makes a change; a pure insertion has AFirst equal to
        // ALast.
        if (ma != x || mb != y) changes.push_back({x, ma, y, mb});
        x = ma + 1;
        y = mb + 1;
    }

    std::vector<std::string> out;
    for (std::size_t c = 0; c < changes.size();) {
        // Changes closer than twice the context share one hunk.
        std::size_t last = c;
        // The difference is the number of kept lines between two changes. With a context of 3, six
        // kept lines join the changes and seven separate them.
        while (last + 1 < changes.size() &&
               changes[last + 1].AFirst - changes[last].ALast <= 2 * context) {
            ++last;
        }
        const std::size_t aStart = changes[c].AFirst - std::min(context, changes[c].AFirst);
        const std::size_t bStart = changes[c].BFirst - (changes[c].AFirst - aStart);
        const std::size_t aEnd = std::min(a.size(), changes[last].ALast + context);
        const std::size_t bEnd = changes[last].BLast + (aEnd - changes[last].ALast);
        out.push_back("@@ -" + HunkRange(aStart, aEnd - aStart) + " +" +
                      HunkRange(bStart, bEnd - bStart) + " @@");
        std::size_t at = aStart;
        for (std::size_t i = c; i <= last; ++i) {
            for (; at < changes[i].AFirst; ++at) out.push_back(" " + a[at]);
            for (std::size_t l = changes[i].AFirst; l < changes[i].ALast; ++l)
                out.push_back("-" + a[l]);
            for (std::size_t l = changes[i].BFirst; l < changes[i].BLast; ++l)
                out.push_back("+" + b[l]);
            at = changes[i].ALast;
        }
        for (; at < aEnd; ++at) out.push_back(" " + a[at]);
        c = last + 1;
    }
    return out;
}

TextLines MergeLines(const TextLines& base, const TextLines& ours, const TextLines& theirs,
                     std::vector<LineConflict>& conflicts) {
    // For each base line, the line of each side it is matched to.
    std::vector<std::size_t> inOurs(base.size(), kNone);
    std::vector<std::size_t> inTheirs(base.size(), kNone);
    for (const auto& [b, o] : MatchLines(base, ours)) inOurs[b] = o;
    for (const auto& [b, t] : MatchLines(base, theirs)) inTheirs[b] = t;

    TextLines merged;
    std::size_t b = 0;
    std::size_t o = 0;
    std::size_t t = 0;
    for (;;) {
        // The next base line both sides kept ends the region before it.
        std::size_t next = b;
        while (next < base.size() && (inOurs[next] == kNone || inTheirs[next] == kNone)) ++next;
        // After the last line kept by both, the region runs to the end of all three texts, which
        // picks up lines appended by a side.
        const bool end = next == base.size();
        const std::size_t oNext = end ? ours.size() : inOurs[next];
        const std::size_t tNext = end ? theirs.size() : inTheirs[next];
        const bool oursSame = SameLines(ours, o, oNext, base, b, next);
        const bool theirsSame = SameLines(theirs, t, tNext, base, b, next);
        // With base A B C, ours A X C and theirs A B C D, the region of B takes X from ours and
        // the last region takes D from theirs, giving A X C D. If neither side changed, taking
        // theirs is the same as taking the base.
        if (oursSame) {
            AppendLines(merged, theirs, t, tNext);
        } else if (theirsSame || SameLines(ours, o, oNext, theirs, t, tNext)) {
            AppendLines(merged, ours, o, oNext);
        } else {
            LineConflict conflict;
            conflict.BaseFirst = b;
            conflict.BaseCount = next - b;
            AppendLines(conflict.Base, base, b, next);
            AppendLines(conflict.Ours, ours, o, oNext);
            AppendLines(conflict.Theirs, theirs, t, tNext);
            conflicts.push_back(std::move(conflict));
            AppendLines(merged, ours, o, oNext);
        }
        // At the end next is base.size(), so there is no kept line to append.
        if (end) break;
        merged.push_back(base[next]);
        b = next + 1;
        o = oNext + 1;
        t = tNext + 1;
    }
    return merged;
}

}  // namespace tarn
