#include "chrome/PaceDialog.h"

#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/RadioButton.h"

namespace {

// Frees the dialog however the modal run ends, an exception included.
struct FormGuard {
    TForm* form;
    ~FormGuard() { form->Free(); }
};

} // namespace

int askPace(TComponent* owner, int currentPace) {
    TForm* form = NewComponent<TForm>(owner);
    FormGuard guard{form};
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetBounds(form->Left(), form->Top(), 200, 185);
    form->SetCaption("Przyspieszenie");

    auto* prompt = new TLabel(form);
    prompt->SetParent(form);
    prompt->SetAutoSize(false);
    prompt->SetBounds(8, 8, 177, 20);
    prompt->SetCaption("Określ tempo zadania:"_pl);

    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(8, 28, form->Width() - 3 * 8, 85);
    group->SetCaption("Tempo");

    TRadioButton* choices[3] = {};
    const char* const captions[3] = {"wolne (domyślne)"_pl, "normalne", "szybkie"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new TRadioButton(form);
        radio->SetParent(group);
        radio->SetLeft(28);
        radio->SetTop(18 + 20 * i);
        radio->SetCaption(captions[i]);
        choices[i] = radio;
    }

    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(100, 120, 82, 30);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    // Esc closes the dialog as well; what is checked counts either way.
    ok->SetCancel(true);
    ok->SetModalResult(mrOk);

    if (currentPace >= kPaceSlow && currentPace <= kPaceFast)
        choices[currentPace - kPaceSlow]->SetChecked(true);

    // Whatever closed the dialog (OK, Enter, Esc or the close box), the choice that is
    // checked counts: there is no cancel.
    form->ShowModal();
    for (int i = 0; i < 3; ++i)
        if (choices[i]->Checked()) return kPaceSlow + i;
    // Nothing checked (the dialog was opened without a valid pace): every delay is divided by
    // the pace, so keep a valid current one, else the default, slow.
    return currentPace >= kPaceSlow && currentPace <= kPaceFast ? currentPace : kPaceSlow;
}
