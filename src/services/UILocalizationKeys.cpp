/*
 * Builds a composite label by looking up each entry of Keys in the current language and
 * substituting the results into Key, which is used directly as the pattern. Newline handling runs
 * last, so it covers both the pattern and the inserted texts.
 */
#include "services/UILocalizationKeys.h"

#include "platform/core/Log.h"
#include "services/LocalizationService.h"
#include "services/StringExtension.h"

namespace kb {

void UILocalizationKeys::Localize()
{
    if (!LocalizationService::IsLive() || !textObject.HasTarget())
        return;
    LocalizationService* service = LocalizationService::Instance();
    if (service == nullptr)
        return;
    std::vector<std::string> texts;
    texts.reserve(Keys.size());
    for (const std::string& key : Keys)
        texts.push_back(service->GetTextByKey(key));
    textObject.SetText(StringExtension::ParceNewLine(Format(Key, texts)));
}

std::string UILocalizationKeys::Format(std::string_view pattern, const std::vector<std::string>& args)
{
    // One left-to-right pass; inserted texts go straight to the output and are never rescanned, so
    // braces inside a translation stay literal.
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        const char c = pattern[i];
        // Must come before the placeholder test: "{{0}}" gives "{0}", not an argument.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c)
        {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c != '{')
        {
            out.push_back(c);
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        std::size_t digitsEnd = i + 1;
        while (digitsEnd < pattern.size() && pattern[digitsEnd] >= '0' && pattern[digitsEnd] <= '9')
            ++digitsEnd;
        // For "{0,5}" at i = 0, digitsEnd is 2 and close is 4, so it is accepted with index 0.
        // "{a}" has no digits, so its brace is copied as plain text. The six-digit cap keeps
        // std::stoul below from throwing on overflow.
        const bool isPlaceholder = close != std::string_view::npos && digitsEnd > i + 1 && digitsEnd <= close &&
                                   (digitsEnd == close || pattern[digitsEnd] == ',' || pattern[digitsEnd] == ':') &&
                                   digitsEnd - i - 1 <= 6;
        if (!isPlaceholder)
        {
            out.push_back(c);
            continue;
        }
        const std::size_t index = std::stoul(std::string(pattern.substr(i + 1, digitsEnd - i - 1)));
        if (index < args.size())
        {
            out += args[index];
        }
        else
        {
            Log::Warning("localization", "label pattern '" + std::string(pattern) + "' asks for text {" +
                                             std::to_string(index) + "} but has " + std::to_string(args.size()) +
                                             " keys");
            out += pattern.substr(i, close - i + 1);
        }
        // The loop's ++i then steps past the closing brace.
        i = close;
    }
    return out;
}

}  // namespace kb
