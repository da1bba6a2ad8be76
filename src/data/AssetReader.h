#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace kb {

/// Reads the fields of one JSON data asset and keeps the first problem as one message naming
/// the file and the field path ("…/CarData.json: carDataSlots[3].carPower: 140 is outside 0..100").
class AssetReader
{
public:
    explicit AssetReader(std::filesystem::path file) : m_file(std::move(file)) {}

    /// Reads and parses the file; the message names the file and the parse position.
    Result<nlohmann::json> Load() const;

    /// `where` is the path of `object` inside the file ("carDataSlots[3]"); empty at the top.
    bool Array(const nlohmann::json& object, std::string_view where, const char* field, const nlohmann::json*& out);
    bool Int(const nlohmann::json& object, std::string_view where, const char* field, int min, int max, int& out);
    bool Bool(const nlohmann::json& object, std::string_view where, const char* field, bool& out);
    bool Text(const nlohmann::json& object, std::string_view where, const char* field, std::string& out);
    /// Records a problem found by the caller's own checks; returns false.
    bool Fail(std::string_view where, std::string_view field, std::string_view message);

    const std::string& error() const { return m_error; }
    const std::filesystem::path& file() const { return m_file; }

    /// "carDataSlots[3]".
    static std::string Element(std::string_view array, std::size_t index);

private:
    const nlohmann::json* Member(const nlohmann::json& object, std::string_view where, const char* field);

    std::filesystem::path m_file;
    std::string m_error;
};

}  // namespace kb
