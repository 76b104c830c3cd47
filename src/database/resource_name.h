#pragma once

#include <string>
#include <string_view>

namespace tarn {

// Names are single-byte text compared with ASCII letter case ignored; other
// bytes are compared as they are.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tarn
