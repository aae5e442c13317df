#include "settings/CThisPanelCont.h"

#include "platform/rtl/Cp1250.h"

namespace {

// Changing a box runs its OnClick; the handlers below change a state only when it differs.
void SetCheckedIfDiffers(TCheckBox* box, bool checked) {
    if (box && box->Checked() != checked) box->SetChecked(checked);
}

void ShowPair(TEdit* edit, TUpDown* upDown, bool visible, bool enabled) {
    edit->SetVisible(visible);
    upDown->SetVisible(visible);
    edit->SetEnabled(enabled);
    upDown->SetEnabled(enabled);
}

void EnablePair(TControl* edit, TControl* upDown, bool enabled) {
    edit->SetEnabled(enabled);
    upDown->SetEnabled(enabled);
}

} // namespace

// Flags: no extra presentation row, no minimum tasks row; check boxes for the level, the
// reaction time and the extra presentations; labels for the training time and corrections.
CThisPanelCont::CThisPanelCont(TComponent* owner)
    : CBasePanelCont(owner, false, false, true, false, true, false, true) {}

CThisPanelCont::~CThisPanelCont() = default;

void CThisPanelCont::CreateModuleGroups(TPanel* panel, TComponent* owner, TForm* form, bool keepPanelColour,
                                        TColor groupColour) {
    CreateBaseGroups(panel, owner, form, keepPanelColour, groupColour);
    RemoveErrorInfoGroup();

    UDPoziom->SetMax(14);
    UDCzasTreningu->SetMin(5);
    UDCzasTreningu->SetMax(60);
    UDCzasTreningu->SetPosition(30);

    CreateHintGroup(panel, owner, groupColour);
    CreateMaterialGroup(panel, owner, groupColour);
    CreateExpressionGroup(panel, owner, groupColour);
    CreateWorkModeGroup(panel, owner, groupColour);

    PrefixControlNames(panel, NamePrefix);

    if (form) {
        form->SetWidth(630);
        form->SetHeight(425);
    }
}

void CThisPanelCont::RemoveErrorInfoGroup() {
    FreeAndNil(RBDetekcja);
    FreeAndNil(RBAnaliza);
    FreeAndNil(LTitleErrorInfoGroup);
    FreeAndNil(ShErrorInfoGroup);
    FreeAndNil(PErrorInfoGroup);
}

// ---- Groups ---------------------------------------------------------------------------------

void CThisPanelCont::CreateHintGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    Group g = CreateGroup(panel, owner, "Podpowiedzi", 225, 117, 185, 71, groupColour, "PPodpowiedzi",
                          "ShPodpowiedzi", "LTitlePodpowiedzi");
    PPodpowiedzi = g.panel;
    ShPodpowiedzi = g.shape;
    LTitlePodpowiedzi = g.title;

    CkPierwszaLitera =
        CreateCheckBox(PPodpowiedzi, owner, "CkPierwszaLitera", "Pierwsza litera", groupColour, true);
    CkPierwszaLitera->SetBounds(16, 24, 145, 17);
    CkPierwszaSylaba =
        CreateCheckBox(PPodpowiedzi, owner, "CkPierwszaSylaba", "Pierwsza sylaba", groupColour, false);
    CkPierwszaSylaba->SetBounds(16, 44, 153, 17);
    CkPierwszaLitera->OnClick = [this](TObject* Sender) { HintChoiceClick(Sender); };
    CkPierwszaSylaba->OnClick = [this](TObject* Sender) { HintChoiceClick(Sender); };
}

void CThisPanelCont::CreateMaterialGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    Group g = CreateGroup(panel, owner, "Materiał ćwiczeniowy"_pl, 15, panel->Height() - 135, 200, 120,
                          groupColour, "PZestaw", "ShZestaw", "LTitleZestaw");
    PZestaw = g.panel;
    ShZestaw = g.shape;
    LTitleZestaw = g.title;

    auto box = [&](const char* name, const char* caption, int top) {
        TCheckBox* ck = CreateCheckBox(PZestaw, owner, name, caption, groupColour, false);
        ck->SetBounds(16, top, 97, 17);
        ck->OnClick = [this](TObject* Sender) { MaterialChoiceClick(Sender); };
        return ck;
    };
    CkPorownania = box("CkPorownania", "Porównania"_pl, 24);
    CkPowiedzenia = box("CkPowiedzenia", "Powiedzenia", 44);
    CkPrzyslowia = box("CkPrzyslowia", "Przysłowia"_pl, 64);

    LPoziomMaterial = CreateLabel(PZestaw, owner, "LPoziomMaterial", "Poziom trudn.");
    LPoziomMaterial->SetColor(groupColour);
    LPoziomMaterial->SetLeft(16);
    LPoziomMaterial->SetTop(87);
    LPoziomMaterial->SetEnabled(false);

    // The three level edits stand on one another; at most one pair shows at a time.
    const int editLeft = LPoziomMaterial->Left() + LPoziomMaterial->Width() + 10;
    auto pair = [&](TEdit*& edit, TUpDown*& upDown, const char* editName, const char* upDownName, int max,
                    int tabOrder) {
        edit = CreateNumericEdit(PZestaw, owner, editName, "1");
        edit->SetBounds(editLeft, 84, EPoziom->Width(), edit->Height());
        edit->SetVisible(false);
        edit->SetTabOrder(tabOrder);
        upDown = CreateUpDown(PZestaw, owner, upDownName, edit, 1, max, 1);
        upDown->SetBounds(editLeft + edit->Width(), edit->Top() + (edit->Height() - 24) / 2, 16, 24);
        upDown->SetVisible(false);
        BindNumericValidation(edit, upDown);
    };
    pair(VantrelEPoziomPor, VantrelUDPoziomPor, "VantrelEPoziomPor", "VantrelUDPoziomPor", 6, 0);
    pair(VantrelEPoziomPow, VantrelUDPoziomPow, "VantrelEPoziomPow", "VantrelUDPoziomPow", 7, 1);
    pair(VantrelEPoziomPrz, VantrelUDPoziomPrz, "VantrelEPoziomPrz", "VantrelUDPoziomPrz", 3, 1);
}

void CThisPanelCont::CreateExpressionGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    Group g = CreateGroup(panel, owner, "Forma ekspresji", 225, 15, 185, 92, groupColour, "PForma", "ShForma",
                          "LTitleForma");
    PForma = g.panel;
    ShForma = g.shape;
    LTitleForma = g.title;

    RBNazywanie = CreateRadioButton(PForma, owner, "RBNazywanie", "Nazywanie", groupColour, false);
    RBNazywanie->SetBounds(16, 24, 113, 17);
    CkPrezDzw = CreateCheckBox(PForma, owner, "CkPrezDzw", "Prez. słuch."_pl, groupColour, true);
    CkPrezDzw->SetBounds(32, 42, 137, 17);
    RBPowtarzanie = CreateRadioButton(PForma, owner, "RBPowtarzanie", "Powtarzanie", groupColour, false);
    RBPowtarzanie->SetBounds(16, 65, 113, 17);

    // The exit check of the other numeric edits: a typed slip must not reach the start of a
    // patient's session, where it would end it.
    auto pair = [&](TEdit*& edit, TUpDown*& upDown, const char* editName, const char* upDownName, int top) {
        edit = CreateNumericEdit(PForma, owner, editName, "5");
        edit->SetBounds(130, top, 25, 21);
        upDown = CreateUpDown(PForma, owner, upDownName, edit, 1, 10, 5);
        upDown->SetBounds(130 + 25, top + (21 - 24) / 2, 16, 24);
        BindNumericValidation(edit, upDown);
    };
    pair(ENazPrezSluch, UDNazPrezSluch, "ENazPrezSluch", "UDNazPrezSluch", CkPrezDzw->Top() - 2);
    pair(EPowPrezSluch, UDPowPrezSluch, "EPowPrezSluch", "UDPowPrezSluch", RBPowtarzanie->Top());

    CkPrezDzw->OnClick = [this](TObject* Sender) { SoundPresentationClick(Sender); };
    RBNazywanie->OnClick = [this](TObject* Sender) { ExpressionFormClick(Sender); };
    RBPowtarzanie->OnClick = [this](TObject* Sender) { ExpressionFormClick(Sender); };
}

void CThisPanelCont::CreateWorkModeGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    Group g = CreateGroup(panel, owner, "Tryb pracy", 420, PPodpowiedzi->Top(), 175, 71, groupColour, "PTryb",
                          "ShTryb", "LTitleTryb");
    PTryb = g.panel;
    ShTryb = g.shape;
    LTitleTryb = g.title;

    RBNadzorowany = CreateRadioButton(PTryb, owner, "RBNadzorowany", "nadzorowany", groupColour, false);
    RBNadzorowany->SetBounds(25, 24, 113, 17);
    RBSamodzielny = CreateRadioButton(PTryb, owner, "RBSamodzielny", "samodzielny", groupColour, false);
    RBSamodzielny->SetBounds(25, 44, 113, 17);
    RBNadzorowany->OnClick = [this](TObject* Sender) { WorkModeClick(Sender); };
    RBSamodzielny->OnClick = [this](TObject* Sender) { WorkModeClick(Sender); };
}

// ---- Handlers -------------------------------------------------------------------------------

void CThisPanelCont::LevelChoiceClick(TObject*) {
    EnablePair(EPoziom, UDPoziom, CkPoziom->Checked());
    if (CkPoziom->Checked()) {
        SetCheckedIfDiffers(CkPorownania, false);
        SetCheckedIfDiffers(CkPowiedzenia, false);
        SetCheckedIfDiffers(CkPrzyslowia, false);
    }
    // Group 0 is chosen whenever no material box is: CkPoziom comes straight back when
    // unchecked, and its handler runs again from here.
    SetCheckedIfDiffers(CkPoziom,
                        !CkPorownania->Checked() && !CkPowiedzenia->Checked() && !CkPrzyslowia->Checked());
    UpdateMaterialLevel();
}

void CThisPanelCont::MaterialChoiceClick(TObject* Sender) {
    auto* box = dynamic_cast<TCheckBox*>(Sender);
    if (box && box->Checked()) {
        SetCheckedIfDiffers(CkPoziom, false);
        for (TCheckBox* other : {CkPorownania, CkPowiedzenia, CkPrzyslowia})
            if (other != box) SetCheckedIfDiffers(other, false);
    }
    SetCheckedIfDiffers(CkPoziom,
                        !CkPorownania->Checked() && !CkPowiedzenia->Checked() && !CkPrzyslowia->Checked());
    UpdateMaterialLevel();
}

void CThisPanelCont::UpdateMaterialLevel() {
    if (!CkPorownania->Checked() && !CkPowiedzenia->Checked() && !CkPrzyslowia->Checked()) {
        VantrelEPoziomPor->SetVisible(false);
        VantrelUDPoziomPor->SetVisible(false);
        VantrelEPoziomPrz->SetVisible(false);
        VantrelUDPoziomPrz->SetVisible(false);
        ShowPair(VantrelEPoziomPow, VantrelUDPoziomPow, true, false);
        LPoziomMaterial->SetVisible(true);
        LPoziomMaterial->SetEnabled(false);
        return;
    }
    VantrelEPoziomPor->SetVisible(false);
    VantrelUDPoziomPor->SetVisible(false);
    VantrelEPoziomPow->SetVisible(false);
    VantrelUDPoziomPow->SetVisible(false);
    VantrelEPoziomPrz->SetVisible(false);
    VantrelUDPoziomPrz->SetVisible(false);
    LPoziomMaterial->SetVisible(true);
    if (CkPorownania->Checked())
        ShowPair(VantrelEPoziomPor, VantrelUDPoziomPor, true, true);
    else if (CkPowiedzenia->Checked())
        ShowPair(VantrelEPoziomPow, VantrelUDPoziomPow, true, true);
    else
        ShowPair(VantrelEPoziomPrz, VantrelUDPoziomPrz, true, true);
    LPoziomMaterial->SetEnabled(true);
}

void CThisPanelCont::HintChoiceClick(TObject* Sender) {
    if (!CkPierwszaLitera->Checked() || !CkPierwszaSylaba->Checked()) return;
    SetCheckedIfDiffers(Sender == CkPierwszaLitera ? CkPierwszaSylaba : CkPierwszaLitera, false);
}

void CThisPanelCont::SoundPresentationClick(TObject*) {
    EnablePair(ENazPrezSluch, UDNazPrezSluch, RBNazywanie->Checked() && CkPrezDzw->Checked());
}

void CThisPanelCont::ExpressionFormClick(TObject*) {
    CkPrezDzw->SetEnabled(RBNazywanie->Checked());
    SoundPresentationClick(CkPrezDzw);
    EnablePair(EPowPrezSluch, UDPowPrezSluch, RBPowtarzanie->Checked());
}

void CThisPanelCont::WorkModeClick(TObject*) {
    const bool supervised = RBNadzorowany->Checked();
    PRegulacjaPoziomuTrudnosci->SetEnabled(supervised);
    for (int i = 0; i < PRegulacjaPoziomuTrudnosci->ControlCount(); ++i)
        PRegulacjaPoziomuTrudnosci->Controls(i)->SetEnabled(supervised);
}
