#include "host/HostWindow.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Label.h"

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
    PlaceButtons();
}

void HostWindow::GiveBack() {
    if (!m_panel) return;
    m_panel->SetParent(m_panelHome);
    m_panel->SetBoundsRect(m_panelBounds);
    m_panel = nullptr;
}

void HostWindow::PlaceButtons() {
    const int panelWidth = m_panel ? m_panel->Width() : m_start->Width();
    const int top = m_panel ? m_panel->Height() + 8 : 0;
    m_start->SetBounds(panelWidth - m_start->Width(), top, m_start->Width(), m_start->Height());
    if (m_sound)
        m_sound->SetBounds(m_start->Left() - 8 - m_sound->Width(), top, m_sound->Width(), m_sound->Height());
    // The results have a row of their own below the buttons: they are as long as they are.
    if (m_results)
        m_results->SetBounds(0, top + m_start->Height() + 8, m_results->Width(), m_results->Height());
}

int HostWindow::ExtrasTop() const {
    if (m_results) return m_results->Top() + m_results->Height() + 10;
    return m_start->Top() + m_start->Height() + 10;
}

void HostWindow::AddScreenControls() {
    if (m_sound) return;
    Font()->SetName("Arial");
    Font()->SetHeight(-13);
    m_sound = new TButton(this);
    m_sound->SetName("HostSoundCheck");
    m_sound->SetCaption("Sprawdź dźwięk"_pl);
    m_sound->SetParent(this);
    m_sound->SetBounds(0, 0, 130, 30);
    m_results = new TLabel(this);
    m_results->SetName("HostResults");
    m_results->SetParent(this);
    m_results->SetTransparent(true);
    m_results->SetShowAccelChar(false);
    m_results->SetCaption("Nie było jeszcze treningu."_pl);
    PlaceButtons();
}

void HostWindow::ShowResults(int result, const nlohmann::json& record) {
    if (!m_results) return;
    if (!record.is_object()) {
        m_results->SetCaption(result == 0 ? AnsiString("Trening zakończony bez wyników."_pl)
                                          : "Trening nie odbył się (kod " + IntToStr(result) + ").");
    } else {
        auto number = [&](const char* key) { return record.value(key, 0.0); };
        auto whole = [](double v) { return IntToStr(static_cast<int>(std::lround(v))); };
        m_results->SetCaption("Ostatni trening: poprawne "_pl + whole(number("correct")) + ", błędne "_pl +
                              whole(number("incorrect")) + ", razem " + whole(number("total")) + ", wynik " +
                              whole(number("score")) + ", czas " + whole(number("workTime") * 24 * 60) +
                              " min");
    }
    PlaceButtons();
}

} // namespace host
