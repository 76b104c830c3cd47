// The server's address as the designer types it: dotted-decimal IPv4 only.
// Host names are never looked up.
#pragma once

#include <cstdint>
#include <string>

namespace tarn::link {

// Four decimal parts 0..255 without leading zeros ("127.0.0.1"). Sets address
// to the address in network byte order; false for anything else, host names
// and the shortened or hexadecimal forms included.
bool ParseIpv4Address(const std::string& text, std::uint32_t& address);

}  // namespace tarn::link
