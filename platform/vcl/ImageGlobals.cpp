// This image's own Application and Screen (see ImageGlobals.h). Compiled into the static
// library platform_image with hidden visibility, so every image that links it has its own.
#include "platform/vcl/ImageGlobals.h"

#include "platform/vcl/Forms.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

struct ImageDefaults {
    TApplication application{nullptr};
    TScreen screen{nullptr};

    ImageDefaults() {
        Application = &application;
        Screen = &screen;
    }
    ~ImageDefaults() {
        // Whatever this image lent or borrowed, its own objects end with it.
        if (Application == &application) Application = nullptr;
        if (Screen == &screen) Screen = nullptr;
    }
};

ImageDefaults g_defaults;

} // namespace
