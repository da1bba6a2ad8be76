#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// Thin glue over the system crypto library (OpenSSL libcrypto) for the save-file format:
/// Base64, PBKDF2-HMAC-SHA1 and the operating system's secure random source.
class Crypto
{
public:
    /// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
    static std::string Base64Encode(std::span<const std::uint8_t> bytes);
    /// Strict decode: the length must be a multiple of 4, only alphabet characters, '=' only as
    /// the last one or two characters. Trailing ASCII whitespace (a final newline) is ignored.
    /// The failure message names the offset of the first bad character.
    static Result<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

    /// PBKDF2 with HMAC-SHA1 (RFC 2898): `outputBytes` of key from the password and salt.
    static std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                                    int iterations, std::size_t outputBytes);

    /// Fills `out` from the OS's cryptographically secure random source; false if it failed.
    [[nodiscard]] static bool SecureRandomBytes(std::span<std::uint8_t> out);

    /// Overwrites memory that held key material.
    static void Wipe(std::span<std::uint8_t> bytes);
};

}  // namespace kb
