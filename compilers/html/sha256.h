// SHA-256 (FIPS 180-4) and base64 (RFC 4648), for the Content-Security-
// Policy of the page: an inline script is let run by the base64 of its
// hash. The embedded engine's hash is worked out when the kit is built
// (embed.cmake); a page whose engine holds the texts of another language
// works out its own here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// The standard alphabet, with "=" padding.
std::string base64(std::string_view bytes);

// base64 of the digest, as "sha256-..." of a policy takes it.
std::string sha256Base64(std::string_view bytes);
