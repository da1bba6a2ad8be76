#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// The Rijndael block cipher with a 256-bit block and a 256-bit key (14 rounds), plus CBC mode
/// with PKCS#7 padding. The save-file format needs the 32-byte block, which the AES subset in
/// the system crypto library does not offer; this module is the only hand-written cipher code
/// and is pinned by known-answer tests.
class Rijndael256
{
public:
    static constexpr std::size_t BLOCK_BYTES = 32;
    static constexpr std::size_t KEY_BYTES = 32;
    using Block = std::array<std::uint8_t, BLOCK_BYTES>;
    using Key = std::array<std::uint8_t, KEY_BYTES>;

    explicit Rijndael256(const Key& key);
    ~Rijndael256();
    Rijndael256(const Rijndael256&) = delete;
    Rijndael256& operator=(const Rijndael256&) = delete;

    /// Encrypts one 32-byte block in place.
    void EncryptBlock(std::uint8_t* block) const;
    /// Decrypts one 32-byte block in place.
    void DecryptBlock(std::uint8_t* block) const;

    /// CBC with PKCS#7 padding: the output is 1..32 bytes longer than the input (a multiple of 32).
    static std::vector<std::uint8_t> EncryptCbc(const Key& key, const Block& iv, std::span<const std::uint8_t> plaintext);
    /// Inverse of EncryptCbc. Fails when the length is not a positive multiple of 32 or the
    /// padding is not valid PKCS#7 (typically a wrong key or a damaged ciphertext).
    static Result<std::vector<std::uint8_t>> DecryptCbc(const Key& key, const Block& iv,
                                                        std::span<const std::uint8_t> ciphertext);

private:
    static constexpr int ROUNDS = 14;
    static constexpr int COLUMNS = 8;
    // Round keys, one 32-byte block per round (ROUNDS + 1), laid out like the state.
    std::array<std::uint8_t, BLOCK_BYTES*(ROUNDS + 1)> m_roundKeys{};
};

}  // namespace kb
