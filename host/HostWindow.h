#pragma once
// The host's own window: the module's settings panel embedded in it, as a therapy program
// shows it, with a start button below. Headless it is never painted but takes focus and keys.
// On screen it also has a sound check button and a line with the last session's results, and
// the patients' part below them or beside the panel; the window fits the screen and can be
// resized, the patients' part taking the height.
#include <nlohmann/json_fwd.hpp>

#include "platform/vcl/Forms.h"

class TButton;
class TLabel;

namespace host {

class HostWindow : public TForm {
public:
    explicit HostWindow(TComponent* owner);

    // Moves the panel into this window (placed at the top left), or back to where it came from.
    void Embed(TWinControl* panel);
    void GiveBack();

    TButton* StartButton() const { return m_start; }

    // The on-screen window's extras: "Sprawdź dźwięk" left of the start button, and a line for
    // the results below the buttons. Call after Embed.
    void AddScreenControls();
    TButton* SoundButton() const { return m_sound; }
    TLabel* ResultsLabel() const { return m_results; }
    // Where what the host adds below the window's own controls may start (client coordinates):
    // below the start button, or below the results line when there is one.
    int ExtrasTop() const;
    // Shows a session's results on the results line: ShowExerForm's value and the record as
    // the session line prints it (null: the session gave none).
    void ShowResults(int result, const nlohmann::json& record);

    // The patients' part, which the window arranges: below the buttons, or right of the panel
    // when the window is wide enough for both; its height follows the window's.
    void SetPatients(TWinControl* patients);
    // Sizes and places the window on a screen of this size, leaving room for a task bar below:
    // wholly on it, side by side when the screen is wide enough.
    void FitScreen(TSize screen);
    // Room kept free at the bottom of the screen for a task bar.
    static constexpr int kTaskBarRoom = 40;
    // Whether the patients stand right of the panel now.
    bool SideBySide() const { return m_sideBySide; }

protected:
    void Resize() override;

private:
    void PlaceButtons();
    void Arrange();
    // The client width of the panel's column, and of both columns side by side.
    int ColumnWidth() const;
    int TwoColumnsWidth() const;

    TWinControl* m_panel = nullptr;
    TWinControl* m_panelHome = nullptr;
    TRect m_panelBounds;
    TButton* m_start = nullptr;
    TButton* m_sound = nullptr;
    TLabel* m_results = nullptr;
    TWinControl* m_patients = nullptr;
    int m_patientsHeight = 0; // what the patients' part asked for at first
    bool m_sideBySide = false;
    bool m_arranging = false;
};

} // namespace host
