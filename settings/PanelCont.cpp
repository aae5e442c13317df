#include "settings/PanelCont.h"

TQuimbelPanelForm::TQuimbelPanelForm(TComponent* owner) : CThisPanelCont(owner) {
    // The designed form.
    SetName("QuimbelPanelForm");
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    SetCaption("Ostrelka - Ekspresja: Ustawienia");
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetPosition(poScreenCenter);
    SetClientWidth(608);
    SetClientHeight(335);
    SetAutoSize(true);
    OnShow = [this](TObject* Sender) { FormShow(Sender); };

    Panel_Quimbel = new TPanel(this);
    Panel_Quimbel->SetName("Panel_Quimbel");
    Panel_Quimbel->SetParent(this);
    Panel_Quimbel->SetBounds(0, 0, 608, 335);
    Panel_Quimbel->SetBevelOuter(bvLowered);
    Panel_Quimbel->SetColor(clQuimbelPanel);
    Panel_Quimbel->Font()->SetName("Arial");
    Panel_Quimbel->Font()->SetHeight(-13);
    Panel_Quimbel->SetCaption("");

    CreateModuleGroups(Panel_Quimbel, owner, this, false, clSkyBlue);

    // No corrections in this module: the row stays visible at 0.
    UDLiczbaPoprawek->SetMin(0);
    UDLiczbaPoprawek->SetPosition(0);
    LLiczbaPoprawek->SetEnabled(false);
    ELiczbaPoprawek->SetEnabled(false);
    UDLiczbaPoprawek->SetEnabled(false);

    CkPoziom->OnClick = [this](TObject* Sender) { LevelChoiceClick(Sender); };

    RBNazywanie->SetChecked(true);   // runs ExpressionFormClick
    RBNadzorowany->SetChecked(true); // runs WorkModeClick

    // The reaction time limit is set in seconds, in steps of 5.
    LCzasReakcji->SetCaption("Czas reakcji [s]");
    CkCzasReakcji->SetCaption("Czas reakcji [s]");
    UDCzasReakcji->SetMax(120);
    UDCzasReakcji->SetMin(10);
    UDCzasReakcji->SetIncrement(5);
    UDCzasReakcji->SetPosition(30);
    ECzasReakcji->SetText("30");

    // A host embeds Panel_Quimbel without ever showing this form, so its show handler would
    // never run there: the panel starts in the state a showing gives it (the level edit of
    // the checked material visible).
    FormShow(this);
}

TQuimbelPanelForm::~TQuimbelPanelForm() = default;

void TQuimbelPanelForm::FormShow(TObject*) {
    LevelChoiceClick(CkPoziom);
    ExpressionFormClick(RBNazywanie);
    WorkModeClick(RBNadzorowany);
}

// Enter and Esc end a showing through the default and cancel buttons without moving the focus.
// The field being typed in is left first, as a click on Apply or Cancel leaves it, so that its
// exit validation runs and no unchecked text stays behind for the next training to read.
bool TQuimbelPanelForm::CloseQuery() {
    if (ActiveControl() && Showing()) SetActiveControl(nullptr);
    return CThisPanelCont::CloseQuery();
}
