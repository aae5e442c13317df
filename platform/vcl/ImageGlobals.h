#pragma once
// The global Application and Screen pointers. Each image (the host executable, the module
// library, a test executable) links the static library platform_image and so has its own pair
// of pointers and its own default objects: a library can save its own, adopt the host's
// (Application = hostApp; Screen = hostScreen;) and put its own back when it is unloaded.
// The declarations are hidden so that every image binds to its own pair; the platform library
// itself never reads them.
class TApplication;
class TScreen;

extern TApplication* Application __attribute__((visibility("hidden")));
extern TScreen* Screen __attribute__((visibility("hidden")));
