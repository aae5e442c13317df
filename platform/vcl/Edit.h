#pragma once
// A one-line text field. Code may set Text at any time (also when ReadOnly); the user types
// into it while it has focus: characters replace the selection or go in at the caret,
// Backspace and Delete remove, Left/Right/Home/End move the caret. OnChange follows every
// change of the text.
//
// AutoSize (the default) keeps the height at the font's line height + 6 for a flat border
// (Ctl3D false) or + 8 for the 3-D one; Arial 10 flat gives 21.
#include "platform/vcl/Controls.h"

class TUpDown;

class TEdit : public TWinControl {
public:
    // 121 wide, height by AutoSize, clWindow, 3-D border, a tab stop, AutoSelect on.
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // Characters the user may type; 0 = no limit. Code may set longer texts.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // Select the whole text whenever focus arrives other than by a mouse press.
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    // Border look; the height follows under AutoSize.
    void SetCtl3D(bool value);
    // Characters shown in place of the text (0: the text itself).
    char PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(char c);

    // Caret and selection, as byte offsets into the text.
    int SelStart() const { return m_selStart; }
    void SetSelStart(int start);
    int SelLength() const { return m_selLength; }
    void SetSelLength(int length);
    AnsiString SelText() const;
    void SelectAll();
    void ClearSelection();

    // The height AutoSize gives for the current font and border.
    int AutoHeight() const;

    bool TakesFocusOnClick() const override { return true; }
    bool WantsKey(WORD key) const override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    TNotifyEvent OnChange;

protected:
    void Paint(TCanvas& canvas) override;
    // The one place OnChange is fired from.
    void TextChanged() override;
    void FontChanged() override;
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }
    void DoEnter() override;

private:
    friend class TUpDown;
    void AdjustHeight();
    // Replaces the selection with `insert` as the user's edit.
    void ReplaceSelection(const AnsiString& insert);
    AnsiString ShownText() const;
    // Character boundary nearest to x (client coordinates).
    int OffsetAt(int x) const;
    int TextLeft() const;

    bool m_readOnly = false;
    int m_maxLength = 0;
    bool m_autoSize = true;
    bool m_autoSelect = true;
    char m_passwordChar = 0;
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_userEdit = false;     // TextChanged from typing keeps the caret where typing put it
    TUpDown* m_upDown = nullptr; // the up-down this edit is the Associate of
};
