#pragma once
// The host's own window: the module's settings panel embedded in it, as a therapy program
// shows it, with a start button below. Headless it is never painted but takes focus and keys.
#include "platform/vcl/Forms.h"

class TButton;

namespace host {

class HostWindow : public TForm {
public:
    explicit HostWindow(TComponent* owner);

    // Moves the panel into this window (placed at the top left), or back to where it came from.
    void Embed(TWinControl* panel);
    void GiveBack();

    TButton* StartButton() const { return m_start; }

private:
    TWinControl* m_panel = nullptr;
    TWinControl* m_panelHome = nullptr;
    TRect m_panelBounds;
    TButton* m_start = nullptr;
};

} // namespace host
