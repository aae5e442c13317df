#pragma once
// This module's settings panel: the common groups without error information, plus hints,
// exercise material (one difficulty level per material group), form of expression and work
// mode, tied together by click handlers; every control then carries the "Quimbel" prefix.
// Every control with a value is a row of the settings table (data/SettingsSchema.h), with the
// range and default built here; a test holds the two together.
#include "settings/CBasePanelCont.h"

class CThisPanelCont : public CBasePanelCont {
public:
    explicit CThisPanelCont(TComponent* owner);
    ~CThisPanelCont() override;

    // Base groups, the module's groups, the name prefix and the form's size.
    void CreateModuleGroups(TPanel* panel, TComponent* owner, TForm* form, bool keepPanelColour,
                            TColor groupColour);
    // Destroys the error information group and clears its references.
    void RemoveErrorInfoGroup();

    // ---- Handlers. Each sets a state only when it differs, and relies on the platform running
    // a box's OnClick when its state changes from code.
    // CkPoziom in this module: group 0 chosen; it cannot be unchecked directly.
    void LevelChoiceClick(TObject* Sender);
    // CkPorownania, CkPowiedzenia, CkPrzyslowia: exactly one of the four boxes stays checked.
    void MaterialChoiceClick(TObject* Sender);
    // Shows and enables the level edit of the chosen material group.
    void UpdateMaterialLevel();
    // At most one of the two hints.
    void HintChoiceClick(TObject* Sender);
    void SoundPresentationClick(TObject* Sender);
    void ExpressionFormClick(TObject* Sender);
    // The thresholds group can be changed only in supervised mode.
    void WorkModeClick(TObject* Sender);

    // The name every control of the panel gets in front of the name it was created with.
    static constexpr const char* NamePrefix = "Quimbel";

    // ---- Hints
    TPanel* PPodpowiedzi = nullptr;
    TShape* ShPodpowiedzi = nullptr;
    TLabel* LTitlePodpowiedzi = nullptr;
    TCheckBox* CkPierwszaLitera = nullptr;
    TCheckBox* CkPierwszaSylaba = nullptr;

    // ---- Exercise material
    TPanel* PZestaw = nullptr;
    TShape* ShZestaw = nullptr;
    TLabel* LTitleZestaw = nullptr;
    TCheckBox* CkPorownania = nullptr;
    TCheckBox* CkPowiedzenia = nullptr;
    TCheckBox* CkPrzyslowia = nullptr;
    TLabel* LPoziomMaterial = nullptr;
    TEdit* VantrelEPoziomPor = nullptr;
    TUpDown* VantrelUDPoziomPor = nullptr;
    TEdit* VantrelEPoziomPow = nullptr;
    TUpDown* VantrelUDPoziomPow = nullptr;
    TEdit* VantrelEPoziomPrz = nullptr;
    TUpDown* VantrelUDPoziomPrz = nullptr;

    // ---- Form of expression
    TPanel* PForma = nullptr;
    TShape* ShForma = nullptr;
    TLabel* LTitleForma = nullptr;
    TRadioButton* RBNazywanie = nullptr;
    TCheckBox* CkPrezDzw = nullptr;
    TRadioButton* RBPowtarzanie = nullptr;
    TEdit* ENazPrezSluch = nullptr;
    TUpDown* UDNazPrezSluch = nullptr;
    TEdit* EPowPrezSluch = nullptr;
    TUpDown* UDPowPrezSluch = nullptr;

    // ---- Work mode
    TPanel* PTryb = nullptr;
    TShape* ShTryb = nullptr;
    TLabel* LTitleTryb = nullptr;
    TRadioButton* RBNadzorowany = nullptr;
    TRadioButton* RBSamodzielny = nullptr;

private:
    void CreateHintGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateMaterialGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateExpressionGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateWorkModeGroup(TPanel* panel, TComponent* owner, TColor groupColour);
};
