/*
 * Passes links from a static call to the opener of the current instance and keeps a list of them
 * for the state report. The instance constructed last takes over the static calls.
 */
#include "platform/services/LinkServices.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/StateReport.h"

namespace kb {
namespace {
LinkServices* g_links = nullptr;
}

LinkServices::LinkServices(std::unique_ptr<LinkOpener> opener) : m_opener(std::move(opener))
{
    g_links = this;
    StateReport::AddSection(this, "links", [this](nlohmann::json& out) { out = m_opened; });
}

LinkServices::~LinkServices()
{
    // The section's callback captures this, so it must not outlive the object.
    StateReport::RemoveSections(this);
    if (g_links == this)
        g_links = nullptr;
}

void LinkServices::Open(const std::string& url)
{
    Log::Info("links", "opening " + url);
    if (g_links == nullptr)
        return;
    g_links->m_opened.push_back(url);
    if (g_links->m_opener)
        g_links->m_opener->OpenUrl(url);
}

const std::vector<std::string>& LinkServices::Opened()
{
    // Static, so that the returned reference stays valid when there is no instance.
    static const std::vector<std::string> none;
    return g_links != nullptr ? g_links->m_opened : none;
}

LinkOpener* LinkServices::Opener() { return g_links != nullptr ? g_links->m_opener.get() : nullptr; }

}  // namespace kb
