/*
 * Keeps one process-wide list of named writers, which owners add and remove and WriteSections runs
 * to fill the JSON.
 */
#include "platform/core/StateReport.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace kb {

std::vector<StateReport::Section>& StateReport::Sections()
{
    static std::vector<Section> sections;
    return sections;
}

void StateReport::AddSection(const void* owner, std::string name, Writer writer)
{
    auto& sections = Sections();
    for (Section& s : sections)
    {
        // Names are unique: a second owner takes the entry over in its old position, and the first
        // owner's RemoveSections then no longer removes it.
        if (s.name == name)
        {
            s.owner = owner;
            s.writer = std::move(writer);
            return;
        }
    }
    sections.push_back({owner, std::move(name), std::move(writer)});
}

void StateReport::RemoveSections(const void* owner)
{
    std::erase_if(Sections(), [owner](const Section& s) { return s.owner == owner; });
}

void StateReport::WriteSections(nlohmann::json& out)
{
    for (const Section& s : Sections())
    {
        nlohmann::json section = nlohmann::json::object();
        s.writer(section);
        out[s.name] = std::move(section);
    }
}

}  // namespace kb
