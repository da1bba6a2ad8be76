#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kb {

/// The JSON snapshot written by --state-json and read by tests. The app writes the scene and
/// clock fields; game parts add their own sections (the car, the level run, progress...) while
/// they exist: a section is a named writer keyed by its owner, removed with the owner.
class StateReport
{
public:
    using Writer = std::function<void(nlohmann::json& section)>;

    /// Adds (or replaces) the section `name` written by `owner`.
    static void AddSection(const void* owner, std::string name, Writer writer);
    static void RemoveSections(const void* owner);
    /// Fills `out[name]` for every section, in the order they were added.
    static void WriteSections(nlohmann::json& out);

private:
    struct Section
    {
        const void* owner;
        std::string name;
        Writer writer;
    };
    static std::vector<Section>& Sections();
};

}  // namespace kb
