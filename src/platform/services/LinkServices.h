#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/services/LinkOpener.h"

namespace kb {

/// Where the game opens outside links: the desktop's browser in a windowed run, a recording
/// double headless and in tests. Every link opened is logged ("[links] opening <url>") and
/// listed in the state snapshot's "links" section, in order.
class LinkServices : public EngineSystem
{
public:
    explicit LinkServices(std::unique_ptr<LinkOpener> opener);
    ~LinkServices() override;
    LinkServices(const LinkServices&) = delete;
    LinkServices& operator=(const LinkServices&) = delete;

    /// Opens `url` through the running engine's opener; without one, the link is only logged.
    static void Open(const std::string& url);
    /// The links opened in this engine run, oldest first; empty without a running system.
    static const std::vector<std::string>& Opened();
    /// The opener of the running engine; null when none was installed.
    static LinkOpener* Opener();

private:
    std::unique_ptr<LinkOpener> m_opener;
    std::vector<std::string> m_opened;
};

}  // namespace kb
