#include "link/ipv4_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace tarn::link {

bool ParseIpv4Address(const std::string& text, std::uint32_t& address) {
    // A NUL inside the text would let the parser see only its start.
    if (text.find('\0') != std::string::npos) return false;
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    std::memcpy(&address, &parsed, sizeof address);
    return true;
}

}  // namespace tarn::link
