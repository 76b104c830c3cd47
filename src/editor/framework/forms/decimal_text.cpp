/*
 * Converts between number fields' text and 64-bit integers, without failing on malformed or
 * oversized input.
 */
#include "editor/framework/forms/decimal_text.h"

#include <algorithm>
#include <limits>

namespace tarn {

int64_t ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. With value
        // 922337203685477580, a digit 7 passes and gives exactly kMax, while an 8 saturates.
        if (saturated || value > (kMax - digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 + digit;
    }
    // A magnitude of kMax + 1 also saturates, yet with a minus sign the minimum is its exact
    // value.
    if (saturated) return negative ? std::numeric_limits<int64_t>::min() : kMax;
    return negative ? -value : value;
}

// std::clamp requires low <= high.
int64_t ReadClampedDecimal(std::string_view text, int64_t low, int64_t high) {
    return std::clamp(ReadDecimal(text), low, high);
}

std::string DecimalText(int64_t value) {
    return std::to_string(value);
}

}  // namespace tarn
