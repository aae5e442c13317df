#include "platform/backend/VideoDriver.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

namespace platform {

std::string UseOnlyDisplayVideoDrivers() {
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) return asked;
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
            std::strcmp(name, "evdev") == 0)
            continue;
        list += (list.empty() ? "" : ",") + std::string(name);
    }
    // No driver at all must not mean "any": a name no driver has makes the start fail.
    if (list.empty()) list = "none";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    return list;
}

} // namespace platform
