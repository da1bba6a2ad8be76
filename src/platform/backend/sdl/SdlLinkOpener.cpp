/*
 * Passes a link to SDL_OpenURL and logs SDL's error text when the call fails.
 */
#include "platform/backend/sdl/SdlLinkOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace kb {

void SdlLinkOpener::OpenUrl(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::Warning("links", "the desktop could not open " + url + ": " + SDL_GetError());
}

}  // namespace kb
