#pragma once
// The program's icon for its windows, drawn as packaging/ostrelka.svg draws it for the menu: a
// speech bubble with a sentence whose last word is missing.
#include "platform/media/RgbaImage.h"

namespace host {

// `side` x `side` pixels, 0xAARRGGBB with straight (not premultiplied) alpha.
platform::RgbaImage AppIcon(int side = 64);

} // namespace host
