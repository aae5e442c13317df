#pragma once
// The settings form shared by the exercise modules of this kind. Nothing is laid out at design
// time: CreateBaseGroups builds the common groups (basic settings, difficulty thresholds,
// execution feedback, error information, peripheral devices) into a panel the caller hands
// over, and adds the Apply and Cancel buttons below it. The controls are the settings store;
// the form keeps no settings record of its own.
#include <cstdint>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/UpDown.h"

// Colour of the main settings panel (stored value; RGB 140, 168, 217).
constexpr TColor clQuimbelPanel = 14264716;

class CBasePanelCont : public TForm {
public:
    // The seven construction flags; the information row is always created.
    CBasePanelCont(TComponent* owner, bool extraPresentationRow, bool minTasksRow, bool levelCheckBox,
                   bool trainingTimeCheckBox, bool reactionTimeCheckBox, bool correctionsCheckBox,
                   bool extraPresentationCheckBox);
    ~CBasePanelCont() override;

    // Builds the common groups into `panel`, every control owned by `owner`, then adds the
    // dialog buttons to `form`.
    void CreateBaseGroups(TPanel* panel, TComponent* owner, TForm* form, bool keepPanelColour,
                          TColor groupColour);
    // Apply and Cancel below the panel; makes the form a centred dialog. Nothing without both.
    void AddDialogButtons(TPanel* panel, TForm* form);
    // Gives every control under `container` the name prefix + its name; unnamed controls get
    // prefix + the running rename counter. Descends into exact TPanel and TGroupBox children.
    void PrefixControlNames(TWinControl* container, const AnsiString& prefix);

    void ShowInvalidValueMessage(const AnsiString& text);
    void ShowOutOfRangeMessage(const AnsiString& text, int min, int max);

    // ---- Handlers, public so that derived forms and the data module's writes reach them
    // Row check boxes: the row's edit and up-down enabled exactly while the box is checked.
    void LevelCheckClick(TObject* Sender);
    void TrainingTimeCheckClick(TObject* Sender);
    void ReactionTimeCheckClick(TObject* Sender);
    void CorrectionsCheckClick(TObject* Sender);
    void ExtraPresentationCheckClick(TObject* Sender);
    // Any numeric edit: remembers its trimmed text on entry.
    void NumericEditEnter(TObject* Sender);
    // Trims the edit's text and checks it against the up-down's range; a rejected text shows
    // its message and gets the saved text back. True when the entry stands.
    bool ValidateNumericEdit(TEdit* edit, TUpDown* upDown);
    // A threshold edit also remembers both thresholds on entry.
    void ThresholdEnter(TObject* Sender);
    void UpperThresholdExit(TObject* Sender);
    void LowerThresholdExit(TObject* Sender);
    void UpperThresholdClick(TObject* Sender, TUDBtnType Button);
    void LowerThresholdClick(TObject* Sender, TUDBtnType Button);
    // Writes "(lower + 1)-(upper - 1)" into EPoziomAktualny.
    void RefreshCurrentRange();
    // Keeps at least one input device checked.
    void PeripheralClick(TObject* Sender);

    // ---- Construction flags
    const bool ExtraPresentationRow;
    const bool MinTasksRow;
    const bool InformationRow = true;
    const bool LevelCheckBox;
    const bool TrainingTimeCheckBox;
    const bool ReactionTimeCheckBox;
    const bool CorrectionsCheckBox;
    const bool ExtraPresentationCheckBox;

    // ---- Groups (panels without a name of their own are null until built)
    TPanel* PBasicGroup = nullptr;
    TShape* ShBasicGroup = nullptr;
    TLabel* LTitleBasicGroup = nullptr;
    TPanel* PRegulacjaPoziomuTrudnosci = nullptr;
    TShape* ShThresholdGroup = nullptr;
    TLabel* LTitleThresholdGroup = nullptr;
    TPanel* PFeedbackGroup = nullptr;
    TShape* ShFeedbackGroup = nullptr;
    TLabel* LTitleFeedbackGroup = nullptr;
    TPanel* PErrorInfoGroup = nullptr;
    TShape* ShErrorInfoGroup = nullptr;
    TLabel* LTitleErrorInfoGroup = nullptr;
    TPanel* PDeviceGroup = nullptr;
    TShape* ShDeviceGroup = nullptr;
    TLabel* LTitleDeviceGroup = nullptr;

    // ---- Basic settings
    TCheckBox* CkPoziom = nullptr;
    TLabel* LPoziom = nullptr;
    TEdit* EPoziom = nullptr;
    TUpDown* UDPoziom = nullptr;
    TCheckBox* CkCzasTreningu = nullptr;
    TLabel* LCzasTreningu = nullptr;
    TEdit* ECzasTreningu = nullptr;
    TUpDown* UDCzasTreningu = nullptr;
    TCheckBox* CkCzasReakcji = nullptr;
    TLabel* LCzasReakcji = nullptr;
    TEdit* ECzasReakcji = nullptr;
    TUpDown* UDCzasReakcji = nullptr;
    TCheckBox* CkLiczbaPoprawek = nullptr;
    TLabel* LLiczbaPoprawek = nullptr;
    TEdit* ELiczbaPoprawek = nullptr;
    TUpDown* UDLiczbaPoprawek = nullptr;
    TLabel* LMinLiczbaZadan = nullptr; // created without a name
    TEdit* EMinLiczbaZadan = nullptr;
    TUpDown* UDMinLiczbaZadan = nullptr;
    TCheckBox* CkLiczbaPowtPrez = nullptr;
    TLabel* LLiczbaPowtPrez = nullptr;
    TEdit* ELiczbaPowtPrez = nullptr;
    TUpDown* UDLiczbaPowtPrez = nullptr;
    TLabel* LInfoPanel = nullptr; // created without a name
    TComboBox* CBInfoPanel = nullptr;
    TLabel* LSzybkosc = nullptr;
    TComboBox* CBSzybkosc = nullptr;

    // ---- Difficulty thresholds
    TEdit* EPoziomWyzszy = nullptr;
    TUpDown* UDPoziomWyzszy = nullptr;
    TEdit* EPoziomNizszy = nullptr;
    TUpDown* UDPoziomNizszy = nullptr;
    TEdit* EPoziomAktualny = nullptr;

    // ---- Execution feedback
    TCheckBox* CkInformacjaWzrokowa = nullptr;
    TCheckBox* CkInformacjaSluchowa = nullptr;
    TCheckBox* CkInformacjaZmianyPoziomu = nullptr;

    // ---- Error information
    TRadioButton* RBDetekcja = nullptr;
    TRadioButton* RBAnaliza = nullptr;

    // ---- Peripheral devices
    TCheckBox* CkKlawiatura = nullptr;
    TCheckBox* CkPanel = nullptr;
    TCheckBox* CkMysz = nullptr;
    TCheckBox* CkEkran = nullptr;

    // ---- Dialog buttons, on the form
    TButton* BZastosuj = nullptr;
    TButton* BAnuluj = nullptr;

protected:
    struct Group {
        TPanel* panel = nullptr;
        TShape* shape = nullptr;
        TLabel* title = nullptr;
    };
    // The common group pattern: a borderless panel in the main panel's colour, a client-
    // aligned shape in the group colour that draws the frame, and an underlined transparent
    // title centred at top 2. Names are given before captions, so no caption follows a name.
    Group CreateGroup(TPanel* mainPanel, TComponent* owner, const AnsiString& title, int left, int top,
                      int width, int height, TColor groupColour, const AnsiString& panelName = AnsiString(),
                      const AnsiString& shapeName = AnsiString(), const AnsiString& titleName = AnsiString());
    // Edits with the numeric look: clInfoBk, flat border.
    TEdit* CreateNumericEdit(TWinControl* parent, TComponent* owner, const AnsiString& name,
                             const AnsiString& text);
    // An up-down with increment 1, range and position, associated with `edit`.
    TUpDown* CreateUpDown(TWinControl* parent, TComponent* owner, const AnsiString& name, TEdit* edit,
                          int min, int max, int position);
    TCheckBox* CreateCheckBox(TWinControl* parent, TComponent* owner, const AnsiString& name,
                              const AnsiString& caption, TColor colour, bool checked);
    TRadioButton* CreateRadioButton(TWinControl* parent, TComponent* owner, const AnsiString& name,
                                    const AnsiString& caption, TColor colour, bool checked);
    TLabel* CreateLabel(TWinControl* parent, TComponent* owner, const AnsiString& name,
                        const AnsiString& caption);
    // Binds the numeric validation (against the edit's own up-down) to a plain numeric edit.
    void BindNumericValidation(TEdit* edit, TUpDown* upDown);

    // The trimmed text a numeric edit had when it received the focus.
    AnsiString m_savedText;
    // Both threshold texts and the current range when a threshold edit received the focus.
    AnsiString m_thresholdsOnEntry;
    int32_t m_renameCounter = 0;

private:
    // After a refused threshold entry got its saved text back: see UpperThresholdExit.
    void CoupleRestoredThreshold(bool upperLeft);
    AnsiString ThresholdTexts() const;

    void CreateBasicGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateThresholdGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateFeedbackGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateErrorInfoGroup(TPanel* panel, TComponent* owner, TColor groupColour);
    void CreateDeviceGroup(TPanel* panel, TComponent* owner, TColor groupColour);
};

// Reads an entry made of the digits 0 to 9 only; false for an empty text or any other
// character (a sign, a blank, a colon). Values too large for an int saturate at INT_MAX, so
// that they are reported as out of range instead of overflowing.
bool ReadPositiveDecimal(const AnsiString& text, int& value);
