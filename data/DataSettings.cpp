// The settings record: read from the settings panel's controls, which are its store, and
// written back after a level change.
#include "data/DataModule.h"
#include "data/MaterialLoader.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "settings/PanelCont.h"
#include "util/Log.h"

namespace {

// A text that is no number ends the session; the therapist reads why in Polish.
[[noreturn]] void NotANumber(const TEdit* edit) {
    throw EConvertError("Nieprawidłowa wartość ustawienia: '"_pl + edit->Text() +
                        "' nie jest liczbą całkowitą."_pl);
}

int ReadNumber(const TEdit* edit) {
    int value = 0;
    if (!TryStrToInt(edit->Text(), value)) NotANumber(edit);
    return value;
}
uint8_t ReadBox(const TCheckBox* box) {
    return box->Checked() ? 1 : 0;
}

void WriteNumber(TEdit* edit, int value) {
    edit->SetText(IntToStr(value));
}

} // namespace

void TQuimbelData::CheckNumericSettings() const {
    const TQuimbelPanelForm* f = panelForm;
    if (!f) return;
    for (const TEdit* edit :
         {f->EPoziom, f->VantrelEPoziomPor, f->VantrelEPoziomPow, f->VantrelEPoziomPrz, f->ECzasTreningu,
          f->ECzasReakcji, f->EPoziomNizszy, f->EPoziomWyzszy, f->ENazPrezSluch, f->EPowPrezSluch})
        ReadNumber(edit);
}

void TQuimbelData::SettingsFromPanel() {
    TQuimbelPanelForm* f = panelForm;
    if (!f) throw Exception("the settings form does not exist");
    levels[0] = ReadNumber(f->EPoziom);
    levels[1] = ReadNumber(f->VantrelEPoziomPor);
    levels[2] = ReadNumber(f->VantrelEPoziomPow);
    levels[3] = ReadNumber(f->VantrelEPoziomPrz);
    trainingMinutes = ReadNumber(f->ECzasTreningu);
    reactionSeconds = ReadNumber(f->ECzasReakcji);
    reactionCheck = ReadBox(f->CkCzasReakcji);
    minTasks = 3;
    group = ReadBox(f->CkPorownania) * 1 + ReadBox(f->CkPowiedzenia) * 2 + ReadBox(f->CkPrzyslowia) * 3;
    lowerThreshold = ReadNumber(f->EPoziomNizszy);
    upperThreshold = ReadNumber(f->EPoziomWyzszy);
    auditoryFeedback = ReadBox(f->CkInformacjaSluchowa);
    visualFeedback = ReadBox(f->CkInformacjaWzrokowa);
    levelChangeInfo = ReadBox(f->CkInformacjaZmianyPoziomu);
    infoMode = f->CBInfoPanel->ItemIndex();
    pace = f->CBSzybkosc->ItemIndex() + 1;
    analysis = 0;
    keyboard = ReadBox(f->CkKlawiatura);
    panelInput = ReadBox(f->CkPanel);
    mouse = ReadBox(f->CkMysz);
    touch = ReadBox(f->CkEkran);
    firstLetter = ReadBox(f->CkPierwszaLitera);
    firstSyllable = ReadBox(f->CkPierwszaSylaba);
    form = f->RBNazywanie->Checked() ? 0 : 1;
    namingPresentations = ReadNumber(f->ENazPrezSluch);
    repeatingPresentations = ReadNumber(f->EPowPrezSluch);
    soundPresentation = ReadBox(f->CkPrezDzw);
    mode = f->RBNadzorowany->Checked() ? 0 : 1;

    AnsiString line = "Właściwości: "_pl;
    auto item = [&line](const char* key, int value) { line += key + IntToStr(value) + ";"; };
    item("PoziomMat1=", levels[0]);
    item("PoziomMat2=", levels[1]);
    item("PoziomMat3=", levels[2]);
    item("PoziomMat4=", levels[3]);
    item("CzasTreningu=", trainingMinutes);
    item("Analiza=", analysis);
    item("Zestaw=", group);
    item("PierwszaLit=", firstLetter);
    item("PierwszaSyl=", firstSyllable);
    item("FormaEkspr=", form);
    item("LPrezNaz=", namingPresentations);
    item("LPrezPow=", repeatingPresentations);
    item("PrezDzwiek=", soundPresentation);
    item("TrybCwicz=", mode);
    WriteLog(kLogName, line);
}

void TQuimbelData::SettingsToPanel() {
    TQuimbelPanelForm* f = panelForm;
    if (!f) throw Exception("the settings form does not exist");
    WriteNumber(f->EPoziom, levels[0]);
    WriteNumber(f->VantrelEPoziomPor, levels[1]);
    WriteNumber(f->VantrelEPoziomPow, levels[2]);
    WriteNumber(f->VantrelEPoziomPrz, levels[3]);
    WriteNumber(f->ECzasTreningu, trainingMinutes);
    WriteNumber(f->ECzasReakcji, reactionSeconds);
    f->CkCzasReakcji->SetChecked(reactionCheck != 0);
    f->CBSzybkosc->SetItemIndex(pace - 1);
    f->CkPoziom->SetChecked(group == 0);
    f->CkPorownania->SetChecked(group == 1);
    f->CkPowiedzenia->SetChecked(group == 2);
    f->CkPrzyslowia->SetChecked(group == 3);
    WriteNumber(f->EPoziomNizszy, lowerThreshold);
    WriteNumber(f->EPoziomWyzszy, upperThreshold);
    f->CkInformacjaSluchowa->SetChecked(auditoryFeedback != 0);
    f->CkInformacjaWzrokowa->SetChecked(visualFeedback != 0);
    f->CkKlawiatura->SetChecked(keyboard != 0);
    f->CkPanel->SetChecked(panelInput != 0);
    f->CkMysz->SetChecked(mouse != 0);
    f->CkEkran->SetChecked(touch != 0);
    f->CkPierwszaLitera->SetChecked(firstLetter != 0);
    f->CkPierwszaSylaba->SetChecked(firstSyllable != 0);
    f->RBNazywanie->SetChecked(form == 0);
    f->RBPowtarzanie->SetChecked(form == 1);
    WriteNumber(f->ENazPrezSluch, namingPresentations);
    WriteNumber(f->EPowPrezSluch, repeatingPresentations);
    f->CkPrezDzw->SetChecked(soundPresentation != 0);
    f->RBNadzorowany->SetChecked(mode == 0);
    f->RBSamodzielny->SetChecked(mode == 1);
}

ExerciseOptions TQuimbelData::Options() const {
    ExerciseOptions o;
    o.repeating = form == 1;
    o.independent = mode == 1;
    o.keyboard = keyboard != 0;
    o.mouse = mouse != 0;
    o.touch = touch != 0;
    o.visualFeedback = visualFeedback != 0;
    o.auditoryFeedback = auditoryFeedback != 0;
    o.firstLetter = firstLetter != 0;
    o.firstSyllable = firstSyllable != 0;
    o.levelChangeInfo = levelChangeInfo != 0;
    o.infoMode = infoMode;
    o.pace = pace;
    return o;
}

ControlPanelChoice TQuimbelData::PanelChoice() const {
    ControlPanelChoice c;
    const TQuimbelPanelForm* f = panelForm;
    if (!f) return c;
    c.clock = f->CkCzasReakcji->Checked();
    c.replay = f->RBPowtarzanie->Checked() || (f->CkPrezDzw && f->CkPrezDzw->Checked());
    c.supervised = f->RBNadzorowany->Checked();
    return c;
}
