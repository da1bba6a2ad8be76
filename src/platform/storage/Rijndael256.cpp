/*
 * Implements Rijndael with a 32-byte block and a 32-byte key, plus CBC chaining with PKCS#7
 * padding. AES fixes the block at 16 bytes, so an AES routine cannot stand in for it. The
 * constructor expands the key once; EncryptBlock and DecryptBlock then work in place with those
 * round keys and shared tables built on first use. EncryptCbc and DecryptCbc each build a cipher
 * and chain blocks over a copy of the input.
 */
#include "platform/storage/Rijndael256.h"

#include <cstring>

namespace kb {

namespace {

// Doubles a value in GF(2^8). When the shift pushes out bit 7, 0x1b folds it back in: 0x57 gives
// 0xae, and 0xae gives 0x5c ^ 0x1b = 0x47.
std::uint8_t XTime(std::uint8_t x)
{
    return std::uint8_t((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0x00));
}

// Adds, by xor, one doubled copy of a for each set bit of b: 0x57 times 0x13 is 0x57 ^ 0xae ^ 0x07
// = 0xfe.
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b != 0)
    {
        if ((b & 1) != 0)
            product ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

// The S-box is derived (multiplicative inverse in GF(2^8), then the affine map) rather than
// typed in, so a typo cannot hide in a 256-entry table; the known-answer tests pin the result.
struct SBoxes
{
    std::uint8_t forward[256];
    std::uint8_t inverse[256];
    // Products used by InvMixColumns, tabulated because decryption would otherwise spend most
    // of its time in the bit-serial multiply.
    std::uint8_t mul9[256], mul11[256], mul13[256], mul14[256];

    SBoxes()
    {
        for (int x = 0; x < 256; ++x)
        {
            mul9[x] = Multiply(std::uint8_t(x), 9);
            mul11[x] = Multiply(std::uint8_t(x), 11);
            mul13[x] = Multiply(std::uint8_t(x), 13);
            mul14[x] = Multiply(std::uint8_t(x), 14);
        }
        for (int x = 0; x < 256; ++x)
        {
            // Zero has no inverse and keeps 0, so forward[0] becomes 0x63.
            std::uint8_t inv = 0;
            if (x != 0)
                for (int y = 1; y < 256; ++y)
                    if (Multiply(std::uint8_t(x), std::uint8_t(y)) == 1)
                    {
                        inv = std::uint8_t(y);
                        break;
                    }
            auto rotl = [](std::uint8_t v, int n) { return std::uint8_t((v << n) | (v >> (8 - n))); };
            // For x = 1 the inverse is 1, the rotations combine to 0x1f, and 0x1f ^ 0x63 gives
            // 0x7c.
            std::uint8_t s = std::uint8_t(inv ^ rotl(inv, 1) ^ rotl(inv, 2) ^ rotl(inv, 3) ^ rotl(inv, 4) ^ 0x63);
            forward[x] = s;
            // The forward box maps no two inputs to the same byte, so this fills the whole inverse
            // table.
            inverse[s] = std::uint8_t(x);
        }
    }
};

const SBoxes& Boxes()
{
    static const SBoxes boxes;
    return boxes;
}

// Row shifts for an 8-column state: rows move left by 0, 1, 3 and 4 columns.
constexpr int SHIFT[4] = {0, 1, 3, 4};
constexpr int COLS = 8;

void AddRoundKey(std::uint8_t* s, const std::uint8_t* roundKey)
{
    for (int i = 0; i < 32; ++i)
        s[i] ^= roundKey[i];
}

void SubBytes(std::uint8_t* s, const std::uint8_t* box)
{
    for (int i = 0; i < 32; ++i)
        s[i] = box[s[i]];
}

void ShiftRows(std::uint8_t* s, bool inverse)
{
    // Rows are read from a copy, since moving them in place would overwrite bytes still needed.
    std::uint8_t old[32];
    std::memcpy(old, s, 32);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < COLS; ++c)
        {
            // Row 2 moves by 3: encrypting, column 6 takes from (6 + 3) % 8 = 1; decrypting,
            // column 1 takes from (1 - 3 + 8) % 8 = 6, which puts the byte back. Adding COLS keeps
            // the remainder from going negative.
            int from = inverse ? (c - SHIFT[r] + COLS) % COLS : (c + SHIFT[r]) % COLS;
            s[r + 4 * c] = old[r + 4 * from];
        }
}

void MixColumns(std::uint8_t* s)
{
    for (int c = 0; c < COLS; ++c)
    {
        std::uint8_t* col = s + 4 * c;
        std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // XTime(a1) ^ a1 is three times a1, so this row has the factors 2, 3, 1, 1; each following
        // row rotates them by one place.
        col[0] = std::uint8_t(XTime(a0) ^ (XTime(a1) ^ a1) ^ a2 ^ a3);
        col[1] = std::uint8_t(a0 ^ XTime(a1) ^ (XTime(a2) ^ a2) ^ a3);
        col[2] = std::uint8_t(a0 ^ a1 ^ XTime(a2) ^ (XTime(a3) ^ a3));
        col[3] = std::uint8_t((XTime(a0) ^ a0) ^ a1 ^ a2 ^ XTime(a3));
    }
}

// Applies the inverse matrix, with factors 14, 11, 13, 9 rotated row by row, so it exactly undoes
// MixColumns.
void InvMixColumns(std::uint8_t* s, const SBoxes& t)
{
    for (int c = 0; c < COLS; ++c)
    {
        std::uint8_t* col = s + 4 * c;
        std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = std::uint8_t(t.mul14[a0] ^ t.mul11[a1] ^ t.mul13[a2] ^ t.mul9[a3]);
        col[1] = std::uint8_t(t.mul9[a0] ^ t.mul14[a1] ^ t.mul11[a2] ^ t.mul13[a3]);
        col[2] = std::uint8_t(t.mul13[a0] ^ t.mul9[a1] ^ t.mul14[a2] ^ t.mul11[a3]);
        col[3] = std::uint8_t(t.mul11[a0] ^ t.mul13[a1] ^ t.mul9[a2] ^ t.mul14[a3]);
    }
}

}  // namespace

// The first eight words are the key itself. Each later word is the word eight places back xored
// with the previous word, which is transformed first at every fourth position.
Rijndael256::Rijndael256(const Key& key)
{
    const std::uint8_t* sbox = Boxes().forward;
    constexpr int KEY_WORDS = 8;
    constexpr int TOTAL_WORDS = COLUMNS * (ROUNDS + 1);
    std::uint8_t* w = m_roundKeys.data();
    std::memcpy(w, key.data(), KEY_BYTES);
    std::uint8_t rcon = 1;
    for (int i = KEY_WORDS; i < TOTAL_WORDS; ++i)
    {
        std::uint8_t t[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
        if (i % KEY_WORDS == 0)
        {
            // Kept because t[0] is overwritten before the rotation needs it for t[3].
            std::uint8_t first = t[0];
            t[0] = std::uint8_t(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[first];
            rcon = XTime(rcon);
        }
        else if (i % KEY_WORDS == 4)
        {
            // A 256-bit key gets an extra substitution halfway through each group of eight, at
            // words 12, 20 and so on, without rotation or round constant.
            for (std::uint8_t& b : t)
                b = sbox[b];
        }
        for (int b = 0; b < 4; ++b)
            w[4 * i + b] = std::uint8_t(w[4 * (i - KEY_WORDS) + b] ^ t[b]);
    }
}

Rijndael256::~Rijndael256()
{
    // Round keys are key material: clear them so they do not linger in freed memory.
    volatile std::uint8_t* p = m_roundKeys.data();
    // Writing through a volatile pointer stops the compiler from dropping stores to memory about
    // to be released.
    for (std::size_t i = 0; i < m_roundKeys.size(); ++i)
        p[i] = 0;
}

void Rijndael256::EncryptBlock(std::uint8_t* block) const
{
    const SBoxes& boxes = Boxes();
    AddRoundKey(block, m_roundKeys.data());
    for (int round = 1; round < ROUNDS; ++round)
    {
        SubBytes(block, boxes.forward);
        ShiftRows(block, false);
        MixColumns(block);
        AddRoundKey(block, m_roundKeys.data() + BLOCK_BYTES * round);
    }
    // The last round has no MixColumns, so DecryptBlock starts without InvMixColumns.
    SubBytes(block, boxes.forward);
    ShiftRows(block, false);
    AddRoundKey(block, m_roundKeys.data() + BLOCK_BYTES * ROUNDS);
}

void Rijndael256::DecryptBlock(std::uint8_t* block) const
{
    const SBoxes& boxes = Boxes();
    AddRoundKey(block, m_roundKeys.data() + BLOCK_BYTES * ROUNDS);
    for (int round = ROUNDS - 1; round >= 1; --round)
    {
        // Undoing the shift before the substitution is fine, as one only moves bytes and the other
        // maps each byte alone. The round key must come off before InvMixColumns, because
        // encryption added it after MixColumns.
        ShiftRows(block, true);
        SubBytes(block, boxes.inverse);
        AddRoundKey(block, m_roundKeys.data() + BLOCK_BYTES * round);
        InvMixColumns(block, boxes);
    }
    ShiftRows(block, true);
    SubBytes(block, boxes.inverse);
    AddRoundKey(block, m_roundKeys.data());
}

std::vector<std::uint8_t> Rijndael256::EncryptCbc(const Key& key, const Block& iv, std::span<const std::uint8_t> plaintext)
{
    Rijndael256 cipher(key);
    // Padding is added even to a full block: 30 bytes gain two bytes of value 2, and 32 bytes gain
    // 32 of value 32. The last byte therefore tells DecryptCbc how much to drop.
    std::size_t pad = BLOCK_BYTES - plaintext.size() % BLOCK_BYTES;
    std::vector<std::uint8_t> out(plaintext.begin(), plaintext.end());
    out.insert(out.end(), pad, std::uint8_t(pad));
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < out.size(); offset += BLOCK_BYTES)
    {
        std::uint8_t* block = out.data() + offset;
        for (std::size_t i = 0; i < BLOCK_BYTES; ++i)
            block[i] ^= previous[i];
        cipher.EncryptBlock(block);
        // Points at ciphertext inside out, which stays valid because out is not resized during the
        // loop.
        previous = block;
    }
    return out;
}

Result<std::vector<std::uint8_t>> Rijndael256::DecryptCbc(const Key& key, const Block& iv,
                                                          std::span<const std::uint8_t> ciphertext)
{
    using R = Result<std::vector<std::uint8_t>>;
    if (ciphertext.empty() || ciphertext.size() % BLOCK_BYTES != 0)
        return R::Fail("ciphertext length " + std::to_string(ciphertext.size()) + " is not a positive multiple of 32");
    Rijndael256 cipher(key);
    std::vector<std::uint8_t> out(ciphertext.begin(), ciphertext.end());
    Block previous = iv;
    for (std::size_t offset = 0; offset < out.size(); offset += BLOCK_BYTES)
    {
        std::uint8_t* block = out.data() + offset;
        // Decryption overwrites the block in place, yet the next block must be xored with this
        // ciphertext, so it is saved first.
        Block saved;
        std::memcpy(saved.data(), block, BLOCK_BYTES);
        cipher.DecryptBlock(block);
        for (std::size_t i = 0; i < BLOCK_BYTES; ++i)
            block[i] ^= previous[i];
        previous = saved;
    }
    std::uint8_t pad = out.back();
    // EncryptCbc pads with 1 to 32 bytes. Checking that range first also keeps the subtraction
    // below from passing the start of the data, which is at least one block long.
    if (pad == 0 || pad > BLOCK_BYTES)
        return R::Fail("bad padding (wrong password or damaged data)");
    for (std::size_t i = out.size() - pad; i < out.size(); ++i)
        if (out[i] != pad)
            return R::Fail("bad padding (wrong password or damaged data)");
    out.resize(out.size() - pad);
    return R::Ok(std::move(out));
}

}  // namespace kb
