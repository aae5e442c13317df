#pragma once
// Message dialogs. All are modal and go through the backend: on screen a dialog window, in
// headless runs answered at once with the default button and recorded (caption, text).
//
// Captions: mtWarning "Ostrzeżenie", mtError "Błąd", mtInformation "Informacja",
// mtConfirmation "Potwierdzenie" (Windows-1250); mtCustom and ShowMessage use the title of the
// calling image's Application.
// The default button is mbOK when offered, else mbYes, else mbRetry; when none of those is
// offered, the cancel button (mbCancel, else mbNo) answers, else the first button offered.
#include <initializer_list>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (auto b : buttons)
            m_bits |= 1u << b;
    }
    bool Contains(TMsgDlgBtn b) const { return m_bits & (1u << b); }
    TMsgDlgButtons& operator<<(TMsgDlgBtn b) {
        m_bits |= 1u << b;
        return *this;
    }
    TMsgDlgButtons& operator>>(TMsgDlgBtn b) {
        m_bits &= ~(1u << b);
        return *this;
    }
    bool Empty() const { return m_bits == 0; }
    bool operator==(const TMsgDlgButtons&) const = default;

private:
    unsigned m_bits = 0;
};

// Common sets.
inline TMsgDlgButtons mbYesNoCancel() {
    return {mbYes, mbNo, mbCancel};
}
inline TMsgDlgButtons mbOKCancel() {
    return {mbOK, mbCancel};
}
inline TMsgDlgButtons mbAbortRetryIgnore() {
    return {mbAbort, mbRetry, mbIgnore};
}

namespace platform {

// The fixed caption of a dialog type ("" for mtCustom).
AnsiString MsgDlgCaption(TMsgDlgType type);
// The result a dialog with these buttons gives when nobody chooses (see the head comment).
TModalResult DefaultDialogResult(TMsgDlgButtons buttons);
// MessageDlg with an explicit caption (for mtCustom).
TModalResult MessageDlgWithCaption(const AnsiString& text, const AnsiString& caption, TMsgDlgType type,
                                   TMsgDlgButtons buttons);
// The same with the default button named (one of `buttons`; else the usual default).
TModalResult MessageDlgWithDefault(const AnsiString& text, const AnsiString& caption, TMsgDlgType type,
                                   TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);
// ShowMessage with an explicit caption.
void ShowMessageWithCaption(const AnsiString& text, const AnsiString& caption);
// The calling image's application title (Dialogs.h inlines read the caller's Application).
AnsiString TitleOf(const TApplication* application);

} // namespace platform

// "\n" in the text breaks lines. Returns the mr* of the button chosen.
inline TModalResult MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                               int helpContext) {
    AnsiString caption = type == mtCustom ? platform::TitleOf(Application) : platform::MsgDlgCaption(type);
    return platform::MessageDlgWithCaption(text, caption, type, buttons);
}

// With the button that Enter (and a headless run) answers: mbNo where saying yes cannot be
// undone.
inline TModalResult MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                               int helpContext, TMsgDlgBtn defaultButton) {
    AnsiString caption = type == mtCustom ? platform::TitleOf(Application) : platform::MsgDlgCaption(type);
    return platform::MessageDlgWithDefault(text, caption, type, buttons, defaultButton);
}

// A modal form with the prompt, an edit holding `value` and "OK" / "Anuluj". True with OK
// (`value` then holds what was typed); false and `value` unchanged otherwise. The form's
// controls are named InputQueryEdit, InputQueryOk and InputQueryCancel.
namespace platform {
bool InputQueryOwnedBy(TComponent* owner, const AnsiString& caption, const AnsiString& prompt,
                       AnsiString& value);
}
inline bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) {
    return platform::InputQueryOwnedBy(Application, caption, prompt, value);
}

// OK only, no icon, caption Application->Title.
inline void ShowMessage(const AnsiString& text) {
    platform::ShowMessageWithCaption(text, platform::TitleOf(Application));
}
