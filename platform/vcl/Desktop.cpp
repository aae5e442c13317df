/*
 * Keeps the process-wide record of live controls and of shown, modal and queued-for-release forms,
 * and answers questions about it. Controls join the live set through RegisterControl and leave
 * through UnregisterControl, which also clears the pointers held to them. ControlLeavingForm and
 * ProcessReleases check that set before they touch a form. The last shown form counts as active,
 * and the focused control is read from it.
 */
#include "platform/vcl/Desktop.h"

#include "platform/win/Backend.h"

using namespace platform::detail;

namespace platform::detail {

Desktop& D() {
    static Desktop* desktop = new Desktop;
    return *desktop;
}

void SetCursorValue(TCursor cursor) {
    auto& d = D();
    ++d.cursorChanges;
    if (cursor == d.cursor) return;
    d.cursor = cursor;
    platform::CurrentBackend().SetPointerVisible(cursor != crNone);
}

} // namespace platform::detail

struct FormsInternal {
    // With subtree set, the match walks Parent(), so the control's descendants must still be
    // attached to it.
    static void Forget(TCustomForm* form, const TControl* control, bool subtree) {
        auto gone = [&](const TControl* p) { return p && (subtree ? Within(p, control) : p == control); };
        if (gone(form->m_activeControl)) form->m_activeControl = nullptr;
        if (gone(form->m_focusTarget)) form->m_focusTarget = nullptr;
        if (gone(form->m_defaultButton)) form->m_defaultButton = nullptr;
        if (gone(form->m_cancelButton)) form->m_cancelButton = nullptr;
    }
};

namespace platform {

std::vector<TCustomForm*> ShownForms() {
    return D().shown;
}

TCustomForm* ActiveForm() {
    auto& d = D();
    return d.shown.empty() ? nullptr : d.shown.back();
}

std::vector<TCustomForm*> ModalForms() {
    return D().modal;
}

TWinControl* FocusedControl() {
    TCustomForm* form = ActiveForm();
    return form ? form->ActiveControl() : nullptr;
}

bool ControlAlive(const TControl* control) {
    // The pointer is looked up by value and not dereferenced, so it may belong to a destroyed
    // control.
    return control && D().live.count(control) != 0;
}

namespace detail {

void RegisterControl(TControl* control) {
    D().live.insert(control);
}

void UnregisterControl(TControl* control) {
    auto& d = D();
    d.live.erase(control);
    if (d.capture == control) d.capture = nullptr;
    if (d.charTarget == control) d.charTarget = nullptr;
    for (TCustomForm* f : d.forms)
        FormsInternal::Forget(f, control, false);
}

void ControlLeavingForm(TCustomForm* form, TControl* control) {
    if (ControlAlive(form)) FormsInternal::Forget(form, control, true);
}

void ProcessReleases() {
    auto& d = D();
    // A form still inside its ShowModal is freed once it has left it.
    std::vector<TCustomForm*> ready;
    for (TCustomForm* f : d.releases)
        if (!Contains(d.modal, f)) ready.push_back(f);
    for (TCustomForm* f : ready) {
        EraseValue(d.releases, f);
        // Freeing an earlier form may have destroyed this one, and a form queued twice appears
        // twice in ready.
        if (ControlAlive(f)) f->Free();
    }
}

} // namespace detail
} // namespace platform
