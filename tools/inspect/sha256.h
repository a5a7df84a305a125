#pragma once
// SHA-256 (FIPS 180-4) and Base64, for the hashes with which the guide
// page's Content-Security-Policy admits its own inline style and script.
// None of the libraries the programs link offers a hash function of its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvan::inspect {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Base64 with padding (RFC 4648, section 4).
std::string base64(const std::uint8_t* bytes, std::size_t size);

// "sha256-<Base64 of the hash>", a CSP source for `text`.
std::string csp_hash_source(std::string_view text);

}  // namespace korvan::inspect
