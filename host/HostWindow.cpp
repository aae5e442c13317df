#include "host/HostWindow.h"

#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"

namespace host {

HostWindow::HostWindow(TComponent* owner) : TForm(owner) {
    SetName("HostWindow");
    SetCaption("Ostrelka"_pl);
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetBorderWidth(8);
    SetAutoSize(true);
    m_start = new TButton(this);
    m_start->SetName("HostStart");
    m_start->SetCaption("Rozpocznij trening"_pl);
    m_start->SetParent(this);
    m_start->SetBounds(0, 0, 160, 30);
}

void HostWindow::Embed(TWinControl* panel) {
    if (!panel) return;
    m_panel = panel;
    m_panelHome = panel->Parent();
    m_panelBounds = panel->BoundsRect();
    panel->SetParent(this);
    panel->SetBounds(0, 0, panel->Width(), panel->Height());
    m_start->SetBounds(panel->Width() - m_start->Width(), panel->Height() + 8, m_start->Width(),
                       m_start->Height());
}

void HostWindow::GiveBack() {
    if (!m_panel) return;
    m_panel->SetParent(m_panelHome);
    m_panel->SetBoundsRect(m_panelBounds);
    m_panel = nullptr;
}

} // namespace host
