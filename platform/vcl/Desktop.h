#pragma once
// The process's window state, shared by the forms, the input dispatcher, the application and
// the screen: every form, which are shown and in what order, the modal stack, mouse capture
// and the key being typed. One instance for the process (it lives in the platform library),
// whichever image's Application or Screen is current. Never destroyed: images unload in any
// order at exit. Internal to platform/vcl.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/vcl/Forms.h"

namespace platform::detail {

struct Desktop {
    std::vector<TCustomForm*> forms;    // creation order
    std::vector<TCustomForm*> shown;    // shown top-level forms, bottom first
    std::vector<TCustomForm*> modal;    // outermost first
    std::vector<TCustomForm*> releases; // freed by the loop
    std::vector<TCustomForm*> mainForms;
    std::unordered_set<const TControl*> live;
    TCursor cursor = crDefault;
    int cursorChanges = 0;
    TControl* capture = nullptr;    // got the mouse-down; gets the mouse-up
    TControl* charTarget = nullptr; // got the key-down; gets its character
    bool suppressChar = false;      // the key-down was a dialog key: no character follows
};

Desktop& D();

template <class T> void EraseValue(std::vector<T*>& list, const void* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

inline bool Contains(const std::vector<TCustomForm*>& list, const TCustomForm* f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

// Whether `p` is `root` or lies inside it.
inline bool Within(const TControl* p, const TControl* root) {
    for (const TControl* c = p; c; c = c->Parent())
        if (c == root) return true;
    return false;
}

void SetCursorValue(TCursor cursor);

} // namespace platform::detail
