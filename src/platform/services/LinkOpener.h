#pragma once

#include <string>

namespace kb {

/// Opens an outside link (a store page, a social page) in the desktop's browser or store app.
/// The game reaches it only through LinkServices::Open, which logs and records every link.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace kb
