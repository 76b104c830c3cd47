#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarn {

// Names are single-byte text compared with ASCII letter case ignored; other
// bytes are compared as they are.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Hash and equality that ignore ASCII letter case, for name indexes that are
// searched with any string_view without building an upper-case copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return EqualsIgnoringCase(a, b);
    }
};

}  // namespace tarn
