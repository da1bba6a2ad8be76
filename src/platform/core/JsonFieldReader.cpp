/*
 * Turns a JSON file or text into checked values, with failures returned as one message. Load reads
 * the file and hands its text to Parse, which applies the size and depth bounds and converts
 * parser exceptions into results. ReadDocument then puts a root reader on the parsed value and
 * passes it to the caller's function, which descends through Member and Element. All readers made
 * from one root share a Document; the first problem Report stores there makes present() false for
 * each of them, and that is what silences the later reads.
 */
#include "platform/core/JsonFieldReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/JsonBounds.h"

namespace kb {
namespace {

using nlohmann::json;

std::string NumberText(double value)
{
    // A stream prints six significant digits by default, so the float 0.1, widened to double,
    // shows as "0.1" and not with its rounding tail.
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string RangeText(double value, double min, double max)
{
    return NumberText(value) + " is outside " + NumberText(min) + ".." + NumberText(max);
}

/// The printed form of a value for a message: numbers and short texts as they are, other
/// kinds by their type name.
std::string Shown(const json& value)
{
    if (value.is_number())
        return value.dump();
    // A text of more than 40 bytes is shown as "string", which keeps the message short; a shorter
    // one appears in its JSON quotes.
    if (value.is_string() && value.get_ref<const std::string&>().size() <= 40)
        return value.dump();
    return value.type_name();
}

/// The parser's message without its "[json.exception.parse_error.101] " tag, which means
/// nothing to an author.
std::string WithoutTag(std::string_view what)
{
    if (std::size_t tagEnd = what.find("] "); !what.empty() && what.front() == '[' && tagEnd != what.npos)
        what.remove_prefix(tagEnd + 2);
    return std::string(what);
}

/// " at line L, column C" of the first place `text` holds the part of `message` in single
/// quotes; empty when there is none.
std::string PlaceOfQuoted(std::string_view text, std::string_view message)
{
    const std::size_t open = message.find('\'');
    const std::size_t close = open == message.npos ? message.npos : message.find('\'', open + 1);
    // An empty quotation is refused too, since find would match it at offset 0 and name a false
    // place.
    if (close == message.npos || close == open + 1)
        return {};
    const std::size_t at = text.find(message.substr(open + 1, close - open - 1));
    if (at == text.npos)
        return {};
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    return " at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

}  // namespace

Result<json> JsonFieldReader::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Result<json>::Fail(file.string() + ": cannot open for reading");
    // A file past the size bound is refused before it is read into memory.
    std::error_code sizeError;
    // When the size cannot be had, the error is ignored here and the file is read; the bounds
    // check in Parse still applies to the text.
    if (const std::uintmax_t bytes = std::filesystem::file_size(file, sizeError);
        !sizeError && bytes > JsonBounds{}.maxBytes)
        return Result<json>::Fail(file.string() + ": " + std::to_string(bytes) + " bytes, more than the " +
                                  std::to_string(JsonBounds{}.maxBytes) + " accepted");
    std::ostringstream text;
    // An empty file sets the fail state of `text`, not of `in`, so it goes on as an empty string
    // and Parse reports it as bad JSON.
    text << in.rdbuf();
    if (in.bad())
        return Result<json>::Fail(file.string() + ": read error");
    return Parse(text.str(), file.string());
}

Result<json> JsonFieldReader::Parse(std::string_view text, std::string_view file)
{
    // Past the bounds a text is not one of our assets, and deep nesting would exhaust the stack
    // of the recursive parser and of every later walk over the value.
    if (Status bounded = CheckJsonBounds(text); !bounded)
        return Result<json>::Fail(std::string(file) + ": " + bounded.error());
    // Handlers are tried in order, so out_of_range has to stand before its base json::exception,
    // or the place of the number would never be added.
    try
    {
        return Result<json>::Ok(json::parse(text));
    }
    catch (const json::out_of_range& e)
    {
        // A number beyond a double ("1e400"): the parser names the number but not where it is.
        return Result<json>::Fail(std::string(file) + ": not valid JSON: " + WithoutTag(e.what()) +
                                  PlaceOfQuoted(text, e.what()));
    }
    catch (const json::exception& e)
    {
        // Assets are read once, at start: the parser's exception is the cheapest way to its
        // line and column.
        return Result<json>::Fail(std::string(file) + ": not valid JSON: " + WithoutTag(e.what()));
    }
}

// Takes the document by value: the root reader and those below it point into it, so it must live
// until `read` returns. Readers and value() pointers must not be kept past that call; the status
// is a copy and may be.
Status JsonFieldReader::ReadDocument(Result<json> document, std::string_view file, const RootRead& read)
{
    if (!document)
        return Status::Fail(document.error());
    const JsonFieldReader root(document.value(), std::string(file));
    read(root);
    return root.status();
}

Status JsonFieldReader::ReadFileWith(const std::filesystem::path& file, const RootRead& read)
{
    return ReadDocument(Load(file), file.string(), read);
}

Status JsonFieldReader::ReadTextWith(std::string_view text, std::string_view file, const RootRead& read)
{
    return ReadDocument(Parse(text, file), file, read);
}

// Starts a new Document, so a reader made here has its own error state, even if another reader
// stands on the same value.
JsonFieldReader::JsonFieldReader(const json& value, std::string file, std::string path)
    : m_document(std::make_shared<Document>(Document{std::move(file), {}})), m_value(&value), m_path(std::move(path))
{
}

// Joins an existing Document, so a problem found through a child reader also stops its parent and
// siblings.
JsonFieldReader::JsonFieldReader(std::shared_ptr<Document> document, const json* value, std::string path)
    : m_document(std::move(document)), m_value(value), m_path(std::move(path))
{
}

std::string JsonFieldReader::PathOf(std::string_view name) const
{
    // The root has an empty path and adds no dot: "wheels" at the root, "wheels[2].radius" further
    // down.
    if (m_path.empty())
        return std::string(name);
    return m_path + "." + std::string(name);
}

bool JsonFieldReader::Report(std::string_view path, std::string_view problem) const
{
    std::string& error = m_document->error;
    // Only the first problem is kept, because later ones are often its consequences. The method
    // can be const since the text lives in the shared Document, and it returns false so that a
    // read can report and leave in one statement.
    if (error.empty())
    {
        error = m_document->file + ": ";
        if (!path.empty())
            error += std::string(path) + ": ";
        error += problem;
    }
    return false;
}

bool JsonFieldReader::WrongType(const char* expected) const
{
    // Uses m_value, so callers check present() first.
    return Report(m_path, std::string("is ") + m_value->type_name() + ", expected " + expected);
}

bool JsonFieldReader::Fail(std::string_view problem) const
{
    return Report(m_path, problem);
}

bool JsonFieldReader::FailField(std::string_view name, std::string_view problem) const
{
    return Report(PathOf(name), problem);
}

JsonFieldReader JsonFieldReader::Member(std::string_view name, bool isRequired) const
{
    const json* found = nullptr;
    // An absent parent reports nothing, even for a required member: fields of an optional object
    // are required only when that object is there. A parent of the wrong type is reported for
    // optional members as well. In each case the caller gets a reader that knows its path, with a
    // null value if nothing was found.
    if (present())
    {
        if (!m_value->is_object())
            WrongType("an object");
        else if (auto it = m_value->find(name); it != m_value->end())
            found = &*it;
        else if (isRequired)
            Report(PathOf(name), "missing");
    }
    return JsonFieldReader(m_document, found, PathOf(name));
}

JsonFieldReader JsonFieldReader::Field(std::string_view name) const
{
    return Member(name, true);
}

JsonFieldReader JsonFieldReader::OptionalField(std::string_view name) const
{
    return Member(name, false);
}

JsonFieldReader JsonFieldReader::Element(std::size_t index) const
{
    const json* element = nullptr;
    // Unlike Member, this reports nothing for a wrong type or an index past the end, so call List
    // or NonEmptyList first when the list itself must be checked.
    if (present() && m_value->is_array() && index < m_value->size())
        element = &(*m_value)[index];
    return JsonFieldReader(m_document, element, m_path + "[" + std::to_string(index) + "]");
}

std::vector<std::string> JsonFieldReader::FieldNames() const
{
    std::vector<std::string> names;
    // Also empty once the document has a problem, so a loop over the names does not run.
    if (present() && m_value->is_object())
        for (auto it = m_value->begin(); it != m_value->end(); ++it)
            names.push_back(it.key());
    return names;
}

std::size_t JsonFieldReader::size() const
{
    return present() && m_value->is_array() ? m_value->size() : 0;
}

bool JsonFieldReader::Object() const
{
    if (!present())
        return false;
    // WrongType returns false, so the right side both records the problem and gives the result;
    // List and NonEmptyList work the same way.
    return m_value->is_object() || WrongType("an object");
}

bool JsonFieldReader::List() const
{
    if (!present())
        return false;
    return m_value->is_array() || WrongType("a list");
}

bool JsonFieldReader::NonEmptyList() const
{
    if (!List())
        return false;
    return !m_value->empty() || Fail("is empty");
}

bool JsonFieldReader::Number(float& out, float min, float max) const
{
    if (!present())
        return false;
    if (!m_value->is_number())
        return WrongType("a number");
    const float value = m_value->get<float>();
    // 1e39 fits the parser's double but not a float, where it becomes infinite. Testing this
    // before the range gives it a message that shows the number as written.
    if (!std::isfinite(value))
        return Fail(m_value->dump() + " is too large a number");
    if (value < min || value > max)
        return Fail(RangeText(value, min, max));
    out = value;
    return true;
}

bool JsonFieldReader::Int(int& out, int min, int max) const
{
    if (!present())
        return false;
    // Tested before the general type check so that 2.5 gets its own message. The parser stores 3.0
    // as a float as well, so it is refused although its value is whole.
    if (m_value->is_number_float())
        return Fail(m_value->dump() + " is not a whole number");
    if (!m_value->is_number_integer())
        return WrongType("a whole number");
    // Unsigned values above the signed range are out of any int range anyway.
    if (m_value->is_number_unsigned() && m_value->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        return Fail(m_value->dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    const std::int64_t value = m_value->get<std::int64_t>();
    // Compared in 64 bits before narrowing, so 3000000000 is refused instead of wrapping into a
    // valid-looking int.
    if (value < min || value > max)
        return Fail(std::to_string(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    out = int(value);
    return true;
}

bool JsonFieldReader::Unsigned(std::uint64_t& out) const
{
    if (!present())
        return false;
    if (!m_value->is_number())
        return WrongType("a whole number >= 0");
    // The parser stores whole numbers from 0 up as unsigned and negative ones as signed, so this
    // one test refuses both -1 and 1.5. A value built in code from a signed int is refused too,
    // even when positive.
    if (!m_value->is_number_unsigned())
        return Fail(m_value->dump() + " is not a whole number >= 0");
    out = m_value->get<std::uint64_t>();
    return true;
}

bool JsonFieldReader::Bool(bool& out) const
{
    if (!present())
        return false;
    if (!m_value->is_boolean())
        return WrongType("true or false");
    out = m_value->get<bool>();
    return true;
}

bool JsonFieldReader::Text(std::string& out) const
{
    if (!present())
        return false;
    if (!m_value->is_string())
        return WrongType("text");
    out = m_value->get<std::string>();
    return true;
}

bool JsonFieldReader::NonEmptyText(std::string& out) const
{
    // Read into a local first, so that an empty text leaves `out` untouched.
    std::string text;
    if (!Text(text))
        return false;
    if (text.empty())
        return Fail("is empty");
    out = std::move(text);
    return true;
}

bool JsonFieldReader::Vector(Vector3& out, float min, float max) const
{
    if (!present())
        return false;
    if (!m_value->is_array())
        return Fail(std::string("expected three numbers, is ") + m_value->type_name());
    if (m_value->size() != 3)
        return Fail("expected three numbers, has " + std::to_string(m_value->size()));
    // Collected in a local and copied at the end: with [1, 2, "x"] the first two numbers are good,
    // yet `out` keeps its old value.
    Vector3 value;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const json& component = (*m_value)[i];
        const std::string where = m_path + "[" + std::to_string(i) + "]";
        if (!component.is_number())
            return Report(m_path, "expected three numbers, [" + std::to_string(i) + "] is " + component.type_name());
        value[int(i)] = component.get<float>();
        if (!std::isfinite(value[int(i)]))
            return Report(where, component.dump() + " is too large a number");
        // Reported at the element's path, for example "position[1]: 5 is outside 0..1", while a
        // component of the wrong type is reported at the path of the whole list.
        if (value[int(i)] < min || value[int(i)] > max)
            return Report(where, RangeText(value[int(i)], min, max));
    }
    out = value;
    return true;
}

bool JsonFieldReader::Choice(int& out, std::initializer_list<const char*> names) const
{
    if (!present())
        return false;
    if (m_value->is_string())
    {
        int index = 0;
        for (const char* name : names)
        {
            // The match is exact, including case. A value that is not a string skips this search
            // and ends in the same message as an unknown name.
            if (m_value->get_ref<const std::string&>() == name)
            {
                out = index;
                return true;
            }
            ++index;
        }
    }
    std::string expected;
    std::size_t remaining = names.size();
    for (const char* name : names)
    {
        --remaining;
        // `remaining` counts the names still to come: for a, b, c it is 2, 1, 0, which gives "a",
        // "b" or "c".
        expected += std::string("\"") + name + "\"" + (remaining > 1 ? ", " : remaining == 1 ? " or " : "");
    }
    return Fail("is " + Shown(*m_value) + ", expected " + expected);
}

}  // namespace kb
