#pragma once
// A pair of arrow buttons that steps a number shown in its Associate (an edit).
//
// The edit's text is the truth: reading Position re-reads it (a number within Min..Max
// becomes the position, anything else leaves the last valid one), setting Position clamps
// and writes the decimal text. A click on an arrow (or Up/Down in the edit) re-reads the
// text, steps by Increment, clamps (no wrap unless Wrap), writes the text, and only then
// runs OnClick. Associating writes Position into the edit; the geometry of neither control
// is changed.
#include <functional>

#include "platform/vcl/Controls.h"

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udVertical, udHorizontal };

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
public:
    // 17 x 24, range 0..100, position 0, increment 1, arrow keys on, thousands separators on.
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;

    TWinControl* Associate() const { return m_associate; }
    // Null detaches. A destroyed associate is dropped automatically.
    void SetAssociate(TWinControl* control);

    int Min() const { return m_min; }
    void SetMin(int value) { m_min = value; } // Position and the text stay as they are
    int Max() const { return m_max; }
    void SetMax(int value) { m_max = value; }
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }
    // Re-reads the associate's text (see the head comment).
    int Position() const;
    void SetPosition(int value);

    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value) { m_wrap = value; }
    bool ArrowKeys() const { return m_arrowKeys; }
    void SetArrowKeys(bool value) { m_arrowKeys = value; }
    // Thousands separators (FormatSettings.ThousandSeparator) in the text from 1000 on.
    bool Thousands() const { return m_thousands; }
    void SetThousands(bool value) { m_thousands = value; }
    TUDOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TUDOrientation value);

    // The user's press on an arrow: btNext steps up, btPrev down. Also what the headless host
    // uses for "click NAME up|down", and what Up/Down in the associated edit do.
    void ClickButton(TUDBtnType button);

    // Presses on the upper (right) half step up, on the lower (left) half down.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // The generic click of the dispatcher: the arrows already acted on the press.
    void Click() override {}

    // Runs before a step; AllowChange false cancels it (the text is still re-read).
    TUDChangingEvent OnChanging;
    // After a user step, with the arrow pressed; hides the plain OnClick of TControl.
    TUDClickEvent OnClick;

protected:
    void Paint(TCanvas& canvas) override;
    void Notification(TComponent* component, TOperation operation) override;
    void EnabledChanged() override { Invalidate(); }

private:
    friend class TEdit;
    void AssociateGone(TWinControl* control);
    void WriteText() const;
    AnsiString FormatValue(int value) const;
    // The associate's text as a number within the range, if it is one.
    bool ReadText(int& value) const;
    int Clamp(int value) const;

    TWinControl* m_associate = nullptr;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    mutable int m_position = 0;
    bool m_wrap = false;
    bool m_arrowKeys = true;
    bool m_thousands = true;
    TUDOrientation m_orientation = udVertical;
    int m_pressed = -1; // -1 none, else the TUDBtnType held down (drawn sunken)
};
