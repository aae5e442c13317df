#pragma once
// Which of SDL's video drivers a program on screen may use: only those that show windows to a
// person. SDL would otherwise fall back to its off-screen driver when there is no display, and
// the program would run with nobody able to see or end it.
#include <string>

namespace platform {

// When SDL_VIDEODRIVER is not set, limits SDL to its drivers that reach a display, so that
// starting the SDL backend fails (EBackendUnavailable) when none does. A driver named in
// SDL_VIDEODRIVER is left as asked (tests use the off-screen one on purpose). Returns the list
// in force, comma-separated.
std::string UseOnlyDisplayVideoDrivers();

} // namespace platform
