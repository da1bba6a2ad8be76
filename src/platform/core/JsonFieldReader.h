#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb {

/// Reads the fields of a JSON data asset (car templates, layouts, catalogues, the sound set)
/// and reports the first problem as one message naming the file and the field path:
///
///     assets/cars/car03.json: wheels[2].radius: is string, expected a number
///
/// A reader stands on one value of a document and knows its path; `Field`, `OptionalField`
/// and `Element` give readers on the values below. A read either checks the value and writes
/// its target, or leaves the target untouched and returns false: an absent optional field
/// keeps the target's default, so a tuning value's initial value stays in force unless the
/// file names it. After the first problem every read of the same document does nothing and
/// returns false. Nothing here throws: a malformed file, a wrong type, a missing field and a
/// value out of range all come back as the message.
class JsonFieldReader
{
public:
    /// Reads and parses a whole file. The message names the file and, for bad JSON, the
    /// parser's line and column.
    static Result<nlohmann::json> Load(const std::filesystem::path& file);
    /// Parses `text`, the content of `file`.
    static Result<nlohmann::json> Parse(std::string_view text, std::string_view file);

    /// Loads `file` and calls `read(root, value)` to fill a fresh T from the reader on the
    /// file's root. Returns the T, or the first problem the load or the reads found.
    template <class T, class Read>
    static Result<T> ReadFile(const std::filesystem::path& file, Read read)
    {
        T value;
        Status status = ReadFileWith(file, [&](const JsonFieldReader& root) { read(root, value); });
        if (!status)
            return Result<T>::Fail(status.error());
        return Result<T>::Ok(std::move(value));
    }
    /// `ReadFile` for text already read from `file`.
    template <class T, class Read>
    static Result<T> ReadText(std::string_view text, std::string_view file, Read read)
    {
        T value;
        Status status = ReadTextWith(text, file, [&](const JsonFieldReader& root) { read(root, value); });
        if (!status)
            return Result<T>::Fail(status.error());
        return Result<T>::Ok(std::move(value));
    }

    /// A reader on `value`, which sits at `path` ("" for the whole document) in `file`.
    /// `value` must outlive the reader and every reader made from it.
    JsonFieldReader(const nlohmann::json& value, std::string file, std::string path = {});

    /// The member `name` of this object: "missing" when absent. Reading a field of a value
    /// that is not an object reports that instead.
    JsonFieldReader Field(std::string_view name) const;
    /// The member `name` when present; otherwise a reader on nothing, whose reads leave their
    /// targets as they are and report no problem.
    JsonFieldReader OptionalField(std::string_view name) const;
    /// Element `index` of this list (path "wheels[2]"); nothing when there is no such element.
    JsonFieldReader Element(std::size_t index) const;
    /// Names of this object's members, in the order the document keeps them (by name); empty
    /// when it is not an object.
    std::vector<std::string> FieldNames() const;

    /// Whether there is a value here (false for an absent optional field or after a problem).
    bool present() const { return m_value != nullptr && ok(); }
    /// Number of elements of a list; 0 for anything else and once the document has a problem,
    /// so a loop over the elements stops at the first problem.
    std::size_t size() const;

    // Reads of the value the reader stands on. True when it was there, had the right type and
    // range and was written to `out`.
    bool Object() const;  ///< the value is an object
    bool List() const;    ///< the value is a list (elements via `Element`)
    bool NonEmptyList() const;  ///< a list with at least one element
    bool Number(float& out, float min = std::numeric_limits<float>::lowest(),
                float max = std::numeric_limits<float>::max()) const;  ///< finite, in [min, max]
    bool Int(int& out, int min = std::numeric_limits<int>::min(),
             int max = std::numeric_limits<int>::max()) const;  ///< a whole number in [min, max]
    bool Unsigned(std::uint64_t& out) const;                     ///< a whole number >= 0
    bool Bool(bool& out) const;
    bool Text(std::string& out) const;
    bool NonEmptyText(std::string& out) const;  ///< text with at least one character
    /// Three numbers [x, y, z], each finite and in [min, max].
    bool Vector(Vector3& out, float min = std::numeric_limits<float>::lowest(),
                float max = std::numeric_limits<float>::max()) const;
    /// Text that is one of `names`; `out` becomes its position in the list.
    bool Choice(int& out, std::initializer_list<const char*> names) const;
    /// `Choice` into an enum whose values count from 0 in the order of `names`.
    template <class E>
    bool Choice(E& out, std::initializer_list<const char*> names) const
    {
        int index = 0;
        if (!Choice(index, names))
            return false;
        out = E(index);
        return true;
    }

    /// Records a problem the caller's own check found in this value; returns false.
    bool Fail(std::string_view problem) const;
    /// Records a problem with the member `name` of this object; returns false.
    bool FailField(std::string_view name, std::string_view problem) const;

    /// True while the document has no problem.
    bool ok() const { return m_document->error.empty(); }
    /// The first problem, "<file>: <path>: <problem>"; empty while there is none.
    const std::string& error() const { return m_document->error; }
    /// Ok, or the first problem.
    Status status() const { return ok() ? Status::Ok() : Status::Fail(error()); }

    const std::string& file() const { return m_document->file; }
    /// Where this value sits in the document ("wheels[2].position"; "" for the whole).
    const std::string& path() const { return m_path; }
    /// The value itself, null when absent (for callers that keep an authored object whole).
    const nlohmann::json* value() const { return m_value; }

private:
    /// What all readers of one document share: its name for messages and the first problem.
    struct Document
    {
        std::string file;
        std::string error;
    };

    using RootRead = std::function<void(const JsonFieldReader& root)>;
    static Status ReadFileWith(const std::filesystem::path& file, const RootRead& read);
    static Status ReadTextWith(std::string_view text, std::string_view file, const RootRead& read);
    static Status ReadDocument(Result<nlohmann::json> document, std::string_view file, const RootRead& read);

    JsonFieldReader(std::shared_ptr<Document> document, const nlohmann::json* value, std::string path);
    JsonFieldReader Member(std::string_view name, bool isRequired) const;
    std::string PathOf(std::string_view name) const;
    bool Report(std::string_view path, std::string_view problem) const;
    bool WrongType(const char* expected) const;

    std::shared_ptr<Document> m_document;
    const nlohmann::json* m_value = nullptr;
    std::string m_path;
};

}  // namespace kb
