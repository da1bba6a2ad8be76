/*
 * Wraps libcrypto calls behind spans and string views, adding checks and size corrections around
 * them. Base64 text is vetted here before the library decodes it. A failed key derivation trips an
 * assertion, while a failed random source is reported to the caller.
 */
#include "platform/storage/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/core/Assert.h"

namespace kb {

namespace {

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsTrailingSpace(char c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == '\t';
}

}  // namespace

std::string Crypto::Base64Encode(std::span<const std::uint8_t> bytes)
{
    // Each started group of 3 bytes becomes 4 characters, so 4 bytes need 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty())
        return out;
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), int(bytes.size()));
    out.resize(std::size_t(written));
    return out;
}

Result<std::vector<std::uint8_t>> Crypto::Base64Decode(std::string_view text)
{
    using R = Result<std::vector<std::uint8_t>>;
    while (!text.empty() && IsTrailingSpace(text.back()))
        text.remove_suffix(1);
    // Validate here rather than trusting the library's lenient parser, so damaged text is
    // reported with its position and never decoded into silently different bytes.
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '=')
        {
            // "QQ==" passes at offsets 2 and 3. "Q=Q=" fails at offset 1, which is too early, and
            // "QQ=Q" fails at offset 2 because a letter follows.
            bool inLastTwo = i + 2 >= text.size();
            bool followedOnlyByPadding = i + 1 == text.size() || text[i + 1] == '=';
            if (!inLastTwo || !followedOnlyByPadding)
                return R::Fail("bad Base64 at offset " + std::to_string(i) + " (misplaced '=')");
            ++padding;
        }
        else if (!IsBase64Char(c))
            return R::Fail("bad Base64 at offset " + std::to_string(i));
    }
    if (text.size() % 4 != 0)
        return R::Fail("bad Base64: length " + std::to_string(text.size()) + " is not a multiple of 4 (truncated?)");
    // Sized with padding included, because the decoder writes 3 bytes for every 4 characters:
    // "QQ==" first yields 3 bytes and is then cut to 1.
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    if (text.empty())
        return R::Ok(std::move(out));
    int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (decoded < 0)
        return R::Fail("bad Base64 (rejected by the decoder)");
    // EVP_DecodeBlock counts the bytes that padding stands for; drop them.
    out.resize(std::size_t(decoded) - padding);
    return R::Ok(std::move(out));
}

std::vector<std::uint8_t> Crypto::Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                                 int iterations, std::size_t outputBytes)
{
    std::vector<std::uint8_t> key(outputBytes);
    int ok = PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()), salt.data(), int(salt.size()), iterations,
                                    int(outputBytes), key.data());
    KB_ASSERT(ok == 1, "PBKDF2 failed");
    return key;
}

bool Crypto::SecureRandomBytes(std::span<std::uint8_t> out)
{
    // RAND_bytes may return 0 or -1 on failure, so only 1 counts as success.
    return RAND_bytes(out.data(), int(out.size())) == 1;
}

void Crypto::Wipe(std::span<std::uint8_t> bytes)
{
    // Unlike a plain memset, this call is not optimised away when the buffer is never read again.
    if (!bytes.empty())
        OPENSSL_cleanse(bytes.data(), bytes.size());
}

}  // namespace kb
