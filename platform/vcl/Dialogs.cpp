/*
 * Turns message-box calls into a DialogRequest, hands it to the current backend and returns the
 * result the backend gives. The kButtons table fixes the order of the buttons, while separate
 * priority rules choose the default and cancel results. The input query does not go through a
 * request: it builds its own form, runs it modally and frees it.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

namespace platform {

namespace {

// Display order of the buttons and the result each gives (mbHelp gives none and is left out).
constexpr struct {
    TMsgDlgBtn button;
    TModalResult result;
} kButtons[] = {
    {mbYes, mrYes},           {mbNo, mrNo},       {mbOK, mrOk},
    {mbCancel, mrCancel},     {mbAbort, mrAbort}, {mbRetry, mrRetry},
    {mbIgnore, mrIgnore},     {mbAll, mrAll},     {mbNoToAll, mrNoToAll},
    {mbYesToAll, mrYesToAll},
};

// The result for a box dismissed without pressing a button. Yes/No gives mrNo and OK alone gives
// mrOk; Abort/Retry gives mrCancel although no button returns it.
TModalResult CancelResult(TMsgDlgButtons buttons) {
    if (buttons.Contains(mbCancel)) return mrCancel;
    if (buttons.Contains(mbNo)) return mrNo;
    if (buttons.Contains(mbOK)) return mrOk;
    return mrCancel;
}

} // namespace

AnsiString MsgDlgCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return "Ostrzeżenie"_pl;
    case mtError:
        return "Błąd"_pl;
    case mtInformation:
        return "Informacja"_pl;
    case mtConfirmation:
        return "Potwierdzenie"_pl;
    default:
        return "";
    }
}

// This priority is not the display order: with Yes and OK both present, OK is the default though
// Yes is listed first. The table decides only for sets without these five, so Abort with Ignore
// gives mrAbort.
TModalResult DefaultDialogResult(TMsgDlgButtons buttons) {
    if (buttons.Contains(mbOK)) return mrOk;
    if (buttons.Contains(mbYes)) return mrYes;
    if (buttons.Contains(mbRetry)) return mrRetry;
    if (buttons.Contains(mbCancel)) return mrCancel;
    if (buttons.Contains(mbNo)) return mrNo;
    for (auto& b : kButtons)
        if (buttons.Contains(b.button)) return b.result;
    // No button to choose: the box can only be closed, which cancels.
    return mrCancel;
}

TModalResult MessageDlgWithCaption(const AnsiString& text, const AnsiString& caption, TMsgDlgType type,
                                   TMsgDlgButtons buttons) {
    DialogRequest request;
    request.kind = DialogKind::MessageDlg;
    request.caption = caption;
    request.text = text;
    // Walking the table rather than the set gives a fixed order. A set holding only mbHelp leaves
    // the list empty.
    for (auto& b : kButtons)
        if (buttons.Contains(b.button)) request.buttons.push_back(b.result);
    request.defaultResult = DefaultDialogResult(buttons);
    request.cancelResult = CancelResult(buttons);
    request.style = static_cast<unsigned>(type);
    return CurrentBackend().ShowDialog(request);
}

TModalResult MessageDlgWithDefault(const AnsiString& text, const AnsiString& caption, TMsgDlgType type,
                                   TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
    DialogRequest request;
    request.kind = DialogKind::MessageDlg;
    request.caption = caption;
    request.text = text;
    // The usual default is stored first, so it stands when defaultButton is not in the set.
    request.defaultResult = DefaultDialogResult(buttons);
    for (auto& b : kButtons)
        if (buttons.Contains(b.button)) {
            request.buttons.push_back(b.result);
            if (b.button == defaultButton) request.defaultResult = b.result;
        }
    request.cancelResult = CancelResult(buttons);
    request.style = static_cast<unsigned>(type);
    return CurrentBackend().ShowDialog(request);
}

void ShowMessageWithCaption(const AnsiString& text, const AnsiString& caption) {
    DialogRequest request;
    request.kind = DialogKind::ShowMessage;
    request.caption = caption;
    request.text = text;
    request.buttons = {mrOk};
    request.defaultResult = mrOk;
    // With OK as the only button, cancelling also counts as mrOk.
    request.cancelResult = mrOk;
    request.style = static_cast<unsigned>(mtCustom);
    CurrentBackend().ShowDialog(request);
}

AnsiString TitleOf(const TApplication* application) {
    return application ? application->Title() : AnsiString();
}

} // namespace platform

// The caller's value fills the edit and is overwritten only on OK; any other way of closing leaves
// it unchanged and returns false.
bool platform::InputQueryOwnedBy(TComponent* owner, const AnsiString& caption, const AnsiString& prompt,
                                 AnsiString& value) {
    TForm* form = NewComponent<TForm>(owner);
    form->SetName("InputQueryForm");
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetClientWidth(420);
    form->SetClientHeight(104);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetTransparent(true);
    label->SetShowAccelChar(false);
    label->SetCaption(prompt);
    label->SetLeft(12);
    label->SetTop(10);
    auto* edit = new TEdit(form);
    edit->SetName("InputQueryEdit");
    edit->SetParent(form);
    edit->SetBounds(12, 32, 396, 24);
    edit->SetText(value);
    auto button = [form](const char* name, const AnsiString& text, int left, TModalResult result) {
        auto* b = new TButton(form);
        b->SetName(name);
        // The caption is set after the name, since naming a control can also change its caption.
        b->SetCaption(text);
        b->SetParent(form);
        b->SetBounds(left, 68, 80, 26);
        b->SetModalResult(result);
        return b;
    };
    // The buttons span 242 to 322 and 328 to 408; the last edge lines up with the edit's right
    // side, 12 + 396 = 408.
    button("InputQueryOk", "OK", 242, mrOk)->SetDefault(true);
    button("InputQueryCancel", "Anuluj", 328, mrCancel)->SetCancel(true);
    form->SetActiveControl(edit);
    const bool accepted = form->ShowModal() == mrOk;
    // The text has to be read before Free, which destroys the edit along with its form.
    if (accepted) value = edit->Text();
    form->Free();
    return accepted;
}
