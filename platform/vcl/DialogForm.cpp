// Message dialogs painted by the platform itself (see the header).
#include "platform/vcl/DialogForm.h"

#include <algorithm>

#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Shape.h"
#include "platform/win/Windows.h"

namespace platform {

namespace {

enum class Icon { None, Error, Warning, Information, Question };

// The meaning of request.style depends on the kind: a TMsgDlgType for MessageDlg, MB_ICON* bits
// for the kinds that reach the second switch. ShowMessage has to return before that switch because
// its style is not a set of MB_ flags.
Icon IconOf(const DialogRequest& request) {
    if (request.kind == DialogKind::MessageDlg) {
        switch (static_cast<TMsgDlgType>(request.style)) {
        case mtError:
            return Icon::Error;
        case mtWarning:
            return Icon::Warning;
        case mtInformation:
            return Icon::Information;
        case mtConfirmation:
            return Icon::Question;
        default:
            return Icon::None;
        }
    }
    if (request.kind == DialogKind::ShowMessage) return Icon::None;
    switch (request.style & MB_ICONMASK) {
    case MB_ICONHAND:
        return Icon::Error;
    case MB_ICONEXCLAMATION:
        return Icon::Warning;
    case MB_ICONASTERISK:
        return Icon::Information;
    case MB_ICONQUESTION:
        return Icon::Question;
    default:
        // An exception box without icon bits still gets the error icon; other kinds get none.
        return request.kind == DialogKind::Exception ? Icon::Error : Icon::None;
    }
}

constexpr int kMargin = 12;
constexpr int kIconSide = 32;
constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 8;

// The keys of the dialog: Enter and Esc answer whichever control has the focus.
class TDialogForm : public TForm {
public:
    TDialogForm(const DialogRequest& request) : TForm(nullptr), m_default(request.defaultResult) {
        m_cancel = request.cancelResult;
        m_cancelIsButton =
            std::find(request.buttons.begin(), request.buttons.end(), mrCancel) != request.buttons.end();
        // Key preview lets the form see Enter and Esc before the focused button does, which the
        // handler below depends on.
        SetKeyPreview(true);
        OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
            if (shift.Contains(ssAlt) || shift.Contains(ssCtrl)) return;
            if (key == VK_RETURN) {
                // Enter gives the default result even when Tab has moved the focus to another
                // button. Setting the key to 0 keeps it from being handled again by that button.
                SetModalResult(m_default);
                key = 0;
            } else if (key == VK_ESCAPE) {
                SetModalResult(m_cancel);
                key = 0;
            }
        };
    }
    // The close box ends the modal run with mrCancel: the box's cancel result stands for it.
    int Answer(int modalResult) const {
        // For a Yes/No box with cancel result mrNo, closing gives mrCancel (2) and this returns
        // mrNo (7). When the box has a Cancel button, mrCancel is a real answer and passes
        // unchanged.
        if (modalResult == mrCancel && !m_cancelIsButton) return m_cancel;
        return modalResult;
    }

private:
    int m_default;
    int m_cancel = mrCancel;
    bool m_cancelIsButton = false;
};

void AddIcon(TForm* form, Icon icon) {
    TColor fill = clRed;
    const char* mark = "!";
    switch (icon) {
    case Icon::Error:
        // TColor values read 0xBBGGRR: 0x0000C0 is a dark red, 0x00A5FF an orange and 0xC06000 a
        // blue.
        fill = TColor(0x0000C0);
        mark = "X";
        break;
    case Icon::Warning:
        fill = TColor(0x00A5FF);
        mark = "!";
        break;
    case Icon::Information:
        fill = TColor(0xC06000);
        mark = "i";
        break;
    case Icon::Question:
        fill = TColor(0xC06000);
        mark = "?";
        break;
    case Icon::None:
        return;
    }
    // The disc is inserted before its mark. Both are graphic children of the form, painted in
    // insertion order, so swapping them would hide the mark behind the disc.
    auto* shape = new TShape(form);
    shape->SetName("DialogIcon");
    shape->SetParent(form);
    shape->SetShape(stCircle);
    shape->Brush()->SetColor(fill);
    shape->Pen()->SetColor(fill);
    shape->SetBounds(kMargin, kMargin, kIconSide, kIconSide);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetTransparent(true);
    label->SetShowAccelChar(false);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-20);
    label->Font()->SetStyle(TFontStyles{fsBold});
    label->Font()->SetColor(clWhite);
    label->SetCaption(mark);
    // Font and caption are set first because centring needs the label's final size. A mark 10
    // pixels wide lands at 12 + (32 - 10) / 2 = 23.
    label->SetLeft(kMargin + (kIconSide - label->Width()) / 2);
    label->SetTop(kMargin + (kIconSide - label->Height()) / 2);
}

} // namespace

AnsiString DialogButtonCaption(int result) {
    switch (result) {
    case mrOk:
        return "OK";
    case mrCancel:
        return "Anuluj";
    case mrAbort:
        return "&Przerwij";
    case mrRetry:
        return "&Ponów"_pl;
    case mrIgnore:
        return "&Ignoruj";
    case mrYes:
        return "&Tak";
    case mrNo:
        return "&Nie";
    case mrAll:
        return "&Wszystkie";
    case mrNoToAll:
        return "N&ie dla wszystkich";
    case mrYesToAll:
        return "T&ak dla wszystkich";
    default:
        // A result without a caption of its own shows as its number, so 42 gives "42".
        return IntToStr(result);
    }
}

TForm* CreateDialogForm(const DialogRequest& request) {
    auto* form = NewComponent<TDialogForm>(request);
    form->SetName("MessageDialog");
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    form->SetPosition(poScreenCenter);
    form->SetCaption(request.caption);
    // The form's font is set before any child exists, so labels and buttons inherit it through
    // ParentFont before they are measured below.
    form->Font()->SetName("MS Sans Serif");
    form->Font()->SetHeight(-13);

    const Icon icon = IconOf(request);
    AddIcon(form, icon);
    // The text starts at 12 without an icon and at 12 + 32 + 12 = 56 beside one.
    const int textLeft = icon == Icon::None ? kMargin : kMargin + kIconSide + kMargin;
    auto* text = new TLabel(form);
    text->SetName("DialogText");
    text->SetParent(form);
    // An "&" in the message is shown as it stands instead of underlining the next letter.
    text->SetShowAccelChar(false);
    text->SetTransparent(true);
    // One line per "\n", whatever line ends the text uses.
    AnsiString shown;
    for (size_t i = 0; i < request.text.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped, so "a\r\nb" becomes "a\nb"; a lone "\r"
        // stays in the text.
        if (request.text[i] == '\r' && i + 1 < request.text.size() && request.text[i + 1] == '\n') continue;
        shown += request.text[i];
    }
    text->SetCaption(shown);
    // Text lower than the icon is centred against it: a height of 16 gives 12 + (32 - 16) / 2 =
    // 20. Taller text starts at the top margin.
    const int textTop = icon != Icon::None && text->Height() < kIconSide
                            ? kMargin + (kIconSide - text->Height()) / 2
                            : kMargin;
    text->SetBounds(textLeft, textTop, text->Width(), text->Height());

    const int count = static_cast<int>(request.buttons.size());
    std::vector<TButton*> buttons;
    for (int result : request.buttons) {
        auto* button = new TButton(form);
        button->SetName("DialogButton" + IntToStr(result));
        // The parent is set before the width is measured, because the button takes its font from
        // the form.
        button->SetParent(form);
        button->SetCaption(DialogButtonCaption(result));
        button->SetModalResult(result);
        buttons.push_back(button);
    }
    // Wider buttons for longer captions ("Nie dla wszystkich").
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (TButton* b : buttons) {
        // A caption 40 pixels wide needs 56 and gets the minimum of 75; one of 120 gets 136.
        const int w = std::max(kButtonWidth, MeasureCaption(*b->Font(), b->Caption(), true).cx + 16);
        widths.push_back(w);
        buttonsWidth += w;
    }
    // The gaps lie between buttons only, and max keeps an empty list from giving a negative width.
    // Three minimum-width buttons take 3 * 75 + 2 * 8 = 241.
    buttonsWidth += std::max(0, count - 1) * kButtonGap;

    const int contentBottom =
        std::max(textTop + text->Height(), icon == Icon::None ? 0 : kMargin + kIconSide);
    // The client area fits the wider of the text and the button row, and is at least 200 wide.
    const int clientW = std::max({textLeft + text->Width() + kMargin, buttonsWidth + 2 * kMargin, 200});
    // With an icon and text 16 high, the content ends at 44, the buttons start at 60 and the
    // client height is 60 + 25 + 12 = 97.
    const int buttonTop = contentBottom + kMargin + 4;
    form->SetClientWidth(clientW);
    form->SetClientHeight(buttonTop + kButtonHeight + kMargin);
    int x = (clientW - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->SetBounds(x, buttonTop, widths[i], kButtonHeight);
        buttons[i]->SetTabOrder(static_cast<int>(i));
        // The default is matched by result. If no button gives it, none is marked or focused here,
        // but Enter still answers with it through the form's key handler.
        if (request.buttons[i] == request.defaultResult) {
            buttons[i]->SetDefault(true);
            form->SetActiveControl(buttons[i]);
        }
        x += widths[i] + kButtonGap;
    }
    return form;
}

// The form has no owner, so both the normal and the exception path have to free it. Answer runs
// before Free because it reads the form's own fields.
int RunDialogForm(const DialogRequest& request) {
    TForm* form = CreateDialogForm(request);
    int result = request.defaultResult;
    try {
        // The cast relies on CreateDialogForm building a TDialogForm behind the TForm pointer it
        // returns.
        result = static_cast<TDialogForm*>(form)->Answer(form->ShowModal());
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
    return result;
}

} // namespace platform
