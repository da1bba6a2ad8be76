/*
 * Converts between bytes and lowercase hex so that tests can write and compare binary values as
 * text.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kb::test {

inline std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    std::vector<std::uint8_t> out;
    // Digits are taken in pairs and an odd last one is dropped: "abc" gives just ab. std::stoi
    // throws if a pair does not start with a hex digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline std::string ToHex(const std::uint8_t* bytes, std::size_t count)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
    {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

template <class Container>
std::string ToHex(const Container& c)
{
    return ToHex(c.data(), c.size());
}

template <class Array>
Array ArrayFromHex(std::string_view hex)
{
    Array a{};
    std::vector<std::uint8_t> v = FromHex(hex);
    // Copies exactly a.size() bytes, so `hex` must hold at least twice that many digits. Further
    // digits are ignored.
    std::copy_n(v.begin(), a.size(), a.begin());
    return a;
}

}  // namespace kb::test
