/*
 * Tests the Rijndael cipher with 32-byte blocks, first on single blocks against known answers,
 * then in CBC mode with padding. The CBC tests cover round trips, chaining from block to block,
 * and the refusal of ciphertext that cannot be right. Keys and IVs are fixed throughout, so each
 * run gives the same result.
 */
#include <gtest/gtest.h>

#include "platform/storage/Rijndael256.h"
#include "platform/storage/HexBytes.h"

namespace kb {
namespace {

using test::ArrayFromHex;
using test::FromHex;
using test::ToHex;

// Each value is 64 hex digits, that is 32 bytes. The expected ones must be lowercase, because they
// are compared with the output of ToHex as text.
struct KnownAnswer
{
    const char* name;
    const char* key;
    const char* plaintext;
    const char* ciphertext;
};

const KnownAnswer KNOWN_ANSWERS[] = {
    {"published 256-bit block, 256-bit key vector",
     "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    {"key 80 00.. with zero plaintext",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
};

TEST(Rijndael256, KnownAnswersEncryptAndDecrypt)
{
    for (const KnownAnswer& c : KNOWN_ANSWERS)
    {
        SCOPED_TRACE(c.name);
        Rijndael256 cipher(ArrayFromHex<Rijndael256::Key>(c.key));
        Rijndael256::Block block = ArrayFromHex<Rijndael256::Block>(c.plaintext);
        cipher.EncryptBlock(block.data());
        EXPECT_EQ(ToHex(block), c.ciphertext);
        // Both calls work in place, so this decrypts the ciphertext that EncryptBlock has just
        // left in `block`.
        cipher.DecryptBlock(block.data());
        EXPECT_EQ(ToHex(block), c.plaintext);
    }
}

TEST(Rijndael256, CbcRoundTripsEveryLengthAroundBlockEdges)
{
    Rijndael256::Key key = ArrayFromHex<Rijndael256::Key>(KNOWN_ANSWERS[0].key);
    Rijndael256::Block iv = ArrayFromHex<Rijndael256::Block>(KNOWN_ANSWERS[0].plaintext);
    // The lengths sit on both sides of the block edges: 31 bytes encrypt to 32, while 32 and 33
    // both encrypt to 64. Length 0 still gives one block, made of padding alone.
    for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 100u})
    {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> plain(length);
        // 7 has no common factor with 256, so no value repeats within 100 bytes. A byte or block
        // put back in the wrong place would show.
        for (std::size_t i = 0; i < length; ++i)
            plain[i] = std::uint8_t(i * 7 + 3);
        std::vector<std::uint8_t> cipher = Rijndael256::EncryptCbc(key, iv, plain);
        // PKCS#7 always adds 1..32 bytes, so a whole block of padding follows an exact multiple.
        EXPECT_EQ(cipher.size(), (length / 32 + 1) * 32);
        Result<std::vector<std::uint8_t>> back = Rijndael256::DecryptCbc(key, iv, cipher);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back.value(), plain);
    }
}

TEST(Rijndael256, CbcChainsBlocks)
{
    // Two equal plaintext blocks must not give equal ciphertext blocks.
    Rijndael256::Key key{};
    Rijndael256::Block iv{};
    // 64 bytes of one value fill two identical blocks. The padding goes into a third, which the
    // comparison leaves out.
    std::vector<std::uint8_t> plain(64, 0x41);
    std::vector<std::uint8_t> cipher = Rijndael256::EncryptCbc(key, iv, plain);
    EXPECT_NE(std::vector<std::uint8_t>(cipher.begin(), cipher.begin() + 32),
              std::vector<std::uint8_t>(cipher.begin() + 32, cipher.begin() + 64));
}

TEST(Rijndael256, DecryptRejectsBadLengthAndPadding)
{
    Rijndael256::Key key{};
    Rijndael256::Key otherKey{};
    otherKey[0] = 1;
    Rijndael256::Block iv{};
    // Four bytes are padded with 28 more to a single 32-byte block, the shortest ciphertext there
    // can be.
    std::vector<std::uint8_t> cipher = Rijndael256::EncryptCbc(key, iv, FromHex("00112233"));

    // Even an empty plaintext encrypts to one block, so empty ciphertext is an error and not an
    // empty result.
    EXPECT_FALSE(Rijndael256::DecryptCbc(key, iv, {}).ok());
    EXPECT_FALSE(Rijndael256::DecryptCbc(key, iv, std::span(cipher.data(), 31)).ok());
    // The wrong key decrypts to noise whose last byte is almost never valid padding; this
    // particular key pair is checked to fail.
    EXPECT_FALSE(Rijndael256::DecryptCbc(otherKey, iv, cipher).ok());
}

}  // namespace
}  // namespace kb
