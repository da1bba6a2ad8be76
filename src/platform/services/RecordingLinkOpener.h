#pragma once

#include <string>
#include <vector>

#include "platform/services/LinkOpener.h"

namespace kb {

/// Opens nothing and remembers each link it was asked to open: headless runs and tests.
class RecordingLinkOpener : public LinkOpener
{
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }

    std::vector<std::string> opened;
};

}  // namespace kb
