#pragma once

#include "platform/services/LinkOpener.h"

namespace kb {

/// Hands links to the desktop (its browser or store app); a link the desktop refuses is logged.
class SdlLinkOpener : public LinkOpener
{
public:
    void OpenUrl(const std::string& url) override;
};

}  // namespace kb
