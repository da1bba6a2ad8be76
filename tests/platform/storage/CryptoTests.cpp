/*
 * Pins the Base64, PBKDF2 and random-byte helpers to fixed answers and to the errors they must
 * report. The tables give bytes as hex and run through the same checks row by row, with the row's
 * name traced on failure.
 */
#include <gtest/gtest.h>

#include "platform/storage/Crypto.h"
#include "platform/storage/HexBytes.h"

namespace kb {
namespace {

struct Base64Case
{
    const char* name;
    const char* bytes;
    const char* text;
};

// The last row, traced: fb ff is 11111011 11111111, cut into sixes as 111110, 111111 and 1111
// filled up with 00. Those are 62, 63 and 60, or '+', '/' and '8', with one pad to complete the
// group.
const Base64Case BASE64_CASES[] = {
    {"empty", "", ""},
    {"one byte, two pads", "66", "Zg=="},
    {"two bytes, one pad", "666f", "Zm8="},
    {"three bytes, no pad", "666f6f", "Zm9v"},
    {"high bytes use + and /", "fbff", "+/8="},
};

TEST(Crypto, Base64RoundTrips)
{
    for (const Base64Case& c : BASE64_CASES)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = test::FromHex(c.bytes);
        EXPECT_EQ(Crypto::Base64Encode(bytes), c.text);
        Result<std::vector<std::uint8_t>> back = Crypto::Base64Decode(c.text);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back.value(), bytes);
    }
}

struct BadBase64Case
{
    const char* name;
    const char* text;
    const char* messagePart;
};

// Offsets count from 0 and name the first character that cannot stand where it is. "Z===" fails at
// 1 because a group needs two characters before any pad. The inner newline makes 9 characters, yet
// its offset is expected, not the length message.
const BadBase64Case BAD_BASE64_CASES[] = {
    {"character outside the alphabet", "Zm9v*A==", "offset 4"},
    {"truncated", "Zm9vY", "multiple of 4"},
    {"padding in the middle", "Zg==Zm9v", "offset 2"},
    {"three pads", "Z===", "offset 1"},
    {"inner newline", "Zm9v\nZm9v", "offset 4"},
};

TEST(Crypto, Base64RejectsDamagedText)
{
    for (const BadBase64Case& c : BAD_BASE64_CASES)
    {
        SCOPED_TRACE(c.name);
        Result<std::vector<std::uint8_t>> r = Crypto::Base64Decode(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.messagePart), std::string::npos) << r.error();
    }
}

TEST(Crypto, Base64IgnoresATrailingNewline)
{
    // Six characters are not a multiple of 4, so the line ending has to be dropped before the
    // length is judged.
    Result<std::vector<std::uint8_t>> r = Crypto::Base64Decode("Zm9v\r\n");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), test::FromHex("666f6f"));
}

TEST(Crypto, Pbkdf2MatchesTheSaveFormatVector)
{
    // SHA-1 yields 20 bytes a block, so the 32 bytes asked for take one whole block and 12 bytes
    // of a second. The vector therefore covers the block counter too.
    std::vector<std::uint8_t> salt = test::FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    EXPECT_EQ(test::ToHex(Crypto::Pbkdf2HmacSha1("testpassw", salt, 10, 32)),
              "38d7ebc1d6d1afc6c7ae54891f19c87078d2c3030831b3bd851a2a809ff8fb3d");
}

TEST(Crypto, SecureRandomGivesDifferentBytesEachTime)
{
    std::array<std::uint8_t, 32> a{}, b{};
    ASSERT_TRUE(Crypto::SecureRandomBytes(a));
    ASSERT_TRUE(Crypto::SecureRandomBytes(b));
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace kb
