/*
 * Loads a JSON document and hands out its fields after checking presence, type and range. The
 * typed readers fetch their value through Member and report trouble through Fail, which stores the
 * message in m_error and returns false, so a reader can fail in one statement. Load is separate:
 * its failures travel in the returned Result and leave m_error alone.
 */
#include "data/AssetReader.h"

#include <cstdint>
#include <limits>

#include "platform/storage/AtomicFile.h"

namespace kb {

Result<nlohmann::json> AssetReader::Load() const
{
    Result<std::string> text = AtomicFile::Read(m_file);
    if (!text)
        return Result<nlohmann::json>::Fail(text.error());
    try
    {
        return Result<nlohmann::json>::Ok(nlohmann::json::parse(text.value()));
    }
    catch (const nlohmann::json::parse_error& e)
    {
        // Loading happens once at start, so the parser's exception (with its byte position)
        // is the cheapest way to a precise message.
        return Result<nlohmann::json>::Fail(m_file.string() + ": not valid JSON: " + e.what());
    }
}

std::string AssetReader::Element(std::string_view array, std::size_t index)
{
    return std::string(array) + "[" + std::to_string(index) + "]";
}

bool AssetReader::Fail(std::string_view where, std::string_view field, std::string_view message)
{
    // Only the first problem is kept; later calls still return false but do not overwrite the
    // message.
    if (m_error.empty())
    {
        std::string path(where);
        // "carDataSlots[3]" and "carPower" join to "carDataSlots[3].carPower". At the top level
        // there is no leading dot, and an empty field leaves the path of the object itself.
        if (!field.empty())
            path += (path.empty() ? "" : ".") + std::string(field);
        m_error = m_file.string() + ": " + (path.empty() ? std::string() : path + ": ") + std::string(message);
    }
    return false;
}

const nlohmann::json* AssetReader::Member(const nlohmann::json& object, std::string_view where, const char* field)
{
    // Tested before the lookup, because find on a non-object returns end() and the wrong type
    // would then be reported as a missing field.
    if (!object.is_object())
    {
        Fail(where, "", std::string("is ") + object.type_name() + ", expected an object");
        return nullptr;
    }
    auto it = object.find(field);
    if (it == object.end())
    {
        Fail(where, field, "missing");
        return nullptr;
    }
    // Points into the caller's document, so it is valid only while that document lives and is not
    // modified.
    return &*it;
}

bool AssetReader::Array(const nlohmann::json& object, std::string_view where, const char* field,
                        const nlohmann::json*& out)
{
    const nlohmann::json* value = Member(object, where, field);
    if (value == nullptr)
        return false;
    if (!value->is_array())
        return Fail(where, field, std::string("is ") + value->type_name() + ", expected an array");
    out = value;
    return true;
}

bool AssetReader::Int(const nlohmann::json& object, std::string_view where, const char* field, int min, int max,
                      int& out)
{
    const nlohmann::json* value = Member(object, where, field);
    if (value == nullptr)
        return false;
    // True for signed and unsigned integers alike; a number written as 3.0 is parsed as floating
    // point and refused.
    if (!value->is_number_integer())
        return Fail(where, field, std::string("is ") + value->type_name() + ", expected an integer");
    // An unsigned value above INT64_MAX would wrap to a negative one, 2^64-1 becoming -1, and
    // could then pass the range check. Capping it keeps it above any int maximum, so it is
    // refused, with the cap shown in the message.
    std::int64_t v = value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                         ? INT64_MAX
                         : value->get<std::int64_t>();
    if (v < min || v > max)
        return Fail(where, field, std::to_string(v) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    out = int(v);
    return true;
}

bool AssetReader::Bool(const nlohmann::json& object, std::string_view where, const char* field, bool& out)
{
    const nlohmann::json* value = Member(object, where, field);
    if (value == nullptr)
        return false;
    if (!value->is_boolean())
        return Fail(where, field, std::string("is ") + value->type_name() + ", expected true or false");
    out = value->get<bool>();
    return true;
}

bool AssetReader::Text(const nlohmann::json& object, std::string_view where, const char* field, std::string& out)
{
    const nlohmann::json* value = Member(object, where, field);
    if (value == nullptr)
        return false;
    if (!value->is_string())
        return Fail(where, field, std::string("is ") + value->type_name() + ", expected text");
    // Assigned before the emptiness check, so on empty text the caller's string is cleared
    // although the call fails. The other failures leave it unchanged.
    out = value->get<std::string>();
    if (out.empty())
        return Fail(where, field, "is empty");
    return true;
}

}  // namespace kb
