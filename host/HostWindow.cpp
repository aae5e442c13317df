/*
 * Hosts a borrowed settings panel with a start button and, when added, a sound check button, a
 * results line and the patients' overview. PlaceButtons sets the controls around the panel, and
 * Arrange then places the overview beside or below them, so positions flow in that order. Until
 * FitScreen is called the window sizes itself to its contents; afterwards its client size decides
 * the layout.
 */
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
    SetBorderStyle(bsSizeable);
    SetBorderWidth(8);
    // Fitted to what it holds until FitScreen gives it the screen's room.
    SetAutoSize(true);
    m_start = new TButton(this);
    m_start->SetName("HostStart");
    m_start->SetCaption("Rozpocznij trening"_pl);
    m_start->SetParent(this);
    m_start->SetBounds(0, 0, 160, 30);
}

// The old parent and bounds are noted before the move so that GiveBack can restore them. They are
// held for one panel only: give it back before embedding another.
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

// Right-aligns the buttons to the panel. With a panel of 400 x 300, the 160 wide start button goes
// to 240, 308, the 130 wide sound button to 102, 308 and the results to 0, 346.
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

namespace {

constexpr int kGap = 8;
// The overview keeps at least this much of the patients' part when the window is made small.
constexpr int kMinPatientsHeight = 150;

} // namespace

int HostWindow::ColumnWidth() const {
    return m_panel ? m_panel->Width() : m_start->Width();
}

int HostWindow::TwoColumnsWidth() const {
    return ColumnWidth() + 2 * kGap + (m_patients ? m_patients->Width() : 0);
}

void HostWindow::SetPatients(TWinControl* patients) {
    m_patients = patients;
    // Arrange stretches the control later, so its original height is kept for FitScreen and for
    // the self-sizing layout.
    m_patientsHeight = patients ? patients->Height() : 0;
    Arrange();
}

// Sizes and centres the window in the screen less the task bar's room. With a 400 wide column, a
// 500 wide overview and a 16 wide frame, two columns need 400 + 16 + 500 + 16 = 932: a 1024 wide
// screen gets both, an 800 wide one gets a single column 416 wide.
void HostWindow::FitScreen(TSize screen) {
    const TSize room{screen.cx, std::max(200, screen.cy - kTaskBarRoom)};
    const int frameW = Width() - ClientWidth(), frameH = Height() - ClientHeight();
    // The window's own size from now on: it no longer follows what it holds.
    SetAutoSize(false);
    const bool sideBySide = m_patients && TwoColumnsWidth() + frameW <= room.cx;
    const int clientW = sideBySide || !m_patients ? TwoColumnsWidth() : ColumnWidth();
    int clientH = ExtrasTop() + (m_patients ? std::max(kMinPatientsHeight, m_patientsHeight) : 0);
    // The overview takes the height there is.
    if (m_patients) clientH = std::max(clientH, room.cy - frameH);
    const int width = std::min(room.cx, clientW + frameW), height = std::min(room.cy, clientH + frameH);
    SetBounds(std::max(0, (room.cx - width) / 2), std::max(0, (room.cy - height) / 2), width, height);
    // Called directly as well, so the overview is placed even if SetBounds left the size as it
    // was.
    Arrange();
}

void HostWindow::Resize() {
    TForm::Resize();
    Arrange();
}

void HostWindow::Arrange() {
    // A self-sizing window follows its contents, so its client size cannot choose the layout; the
    // overview then goes below at its original height. The flag stops a nested call if moving the
    // overview resizes the window.
    if (m_arranging || !m_patients || AutoSize()) {
        if (m_patients && AutoSize())
            m_patients->SetBounds(0, ExtrasTop(), m_patients->Width(), m_patientsHeight);
        return;
    }
    m_arranging = true;
    // Side by side while both columns fit the client width; else one under the other.
    m_sideBySide = ClientWidth() >= TwoColumnsWidth();
    // With columns of 400 and 500, a client width of 916 puts the overview at 416, 0; at 915 it
    // drops to the left edge below the other controls.
    const int left = m_sideBySide ? ColumnWidth() + 2 * kGap : 0;
    const int top = m_sideBySide ? 0 : ExtrasTop();
    m_patients->SetBounds(left, top, m_patients->Width(), std::max(kMinPatientsHeight, ClientHeight() - top));
    m_arranging = false;
}

int HostWindow::ExtrasTop() const {
    if (m_results) return m_results->Top() + m_results->Height() + 10;
    return m_start->Top() + m_start->Height() + 10;
}

void HostWindow::AddScreenControls() {
    // The sound button and results label are made together, so one check makes a second call
    // harmless.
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

// Does nothing until AddScreenControls has made the label. A record that is not an object means
// there are no counts, and the result code picks the message.
void HostWindow::ShowResults(int result, const nlohmann::json& record) {
    if (!m_results) return;
    if (!record.is_object()) {
        m_results->SetCaption(result == 0 ? AnsiString("Trening zakończony bez wyników."_pl)
                                          : "Trening nie odbył się (kod " + IntToStr(result) + ").");
    } else {
        // A missing key counts as 0. workTime is in days: 0.0125 * 24 * 60 shows as 18 min.
        auto number = [&](const char* key) { return record.value(key, 0.0); };
        auto whole = [](double v) { return IntToStr(static_cast<int>(std::lround(v))); };
        m_results->SetCaption("Ostatni trening: poprawne "_pl + whole(number("correct")) + ", błędne "_pl +
                              whole(number("incorrect")) + ", razem " + whole(number("total")) + ", wynik " +
                              whole(number("score")) + ", czas " + whole(number("workTime") * 24 * 60) +
                              " min");
    }
    // The new caption may change the label's size. Buttons and label go first because Arrange
    // reads the label's lower edge.
    PlaceButtons();
    Arrange();
}

} // namespace host
