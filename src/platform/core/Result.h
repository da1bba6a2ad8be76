#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kb {

/// Outcome of an operation that can fail for expected reasons (files, data assets, outside
/// services). On failure it carries one message naming the file and the field.
template <class T>
class [[nodiscard]] Result
{
public:
    static Result Ok(T value) { Result r; r.m_value = std::move(value); return r; }
    static Result Fail(std::string message) { Result r; r.m_error = std::move(message); return r; }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const std::string& error() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

/// Result without a value.
class [[nodiscard]] Status
{
public:
    static Status Ok() { return Status(); }
    static Status Fail(std::string message) { Status s; s.m_failed = true; s.m_error = std::move(message); return s; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error; }

private:
    bool m_failed = false;
    std::string m_error;
};

}  // namespace kb
