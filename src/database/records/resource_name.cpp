/*
 * Implements name handling that folds only the 26 ASCII letters, independent of the locale.
 * Comparison and hashing both go through UpperChar, and they must keep doing so: names that
 * compare equal have to hash alike, or a hashed lookup would miss them.
 */
#include "database/records/resource_name.h"

namespace tarn {
namespace {

char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = UpperChar(c);
    return result;
}

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerChar(c);
    return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    }
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::size_t NameHash::operator()(std::string_view name) const {
    // FNV-1a over the upper-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended, which would also flip the upper
        // bits of the hash. "Map" and "MAP" feed in the same bytes.
        hash ^= static_cast<unsigned char>(UpperChar(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace tarn
