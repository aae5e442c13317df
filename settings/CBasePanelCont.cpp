/*
 * Builds a settings panel from five titled groups and keeps the numbers typed into it within their
 * limits. The constructor only stores which rows and tick boxes are wanted; CreateBaseGroups makes
 * the controls and keeps them in members that the handlers read later, so the handlers can run
 * only once the groups exist. Validated edits share one saved text: entering a field fills it, and
 * leaving the field puts it back if the new text is refused. The two thresholds are also tied to
 * each other by a minimum gap, and an accepted change to either ends in a refresh of the range
 * shown below them.
 */
#include "settings/CBasePanelCont.h"

#include <climits>
#include <typeinfo>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/GroupBox.h"

namespace {

// Combo boxes of the basic group: drop-down lists with a 3-D border.
TComboBox* CreateComboBox(TWinControl* parent, TComponent* owner, const AnsiString& name,
                          std::initializer_list<const char*> items, int selected) {
    auto* combo = new TComboBox(owner);
    combo->SetName(name);
    combo->SetParent(parent);
    combo->SetStyle(csDropDownList);
    combo->SetColor(clInfoBk);
    combo->SetCtl3D(true);
    combo->Font()->SetSize(9);
    // The items go in after the parent is set, since a VCL combo box needs a window to hold them,
    // and before the index, which can only select an item that exists.
    for (const char* item : items)
        combo->Items()->Add(item);
    combo->SetItemIndex(selected);
    combo->SetBounds(combo->Left(), combo->Top(), 80, 24);
    return combo;
}

// Top that centres a control of height `height` on a reference control.
int CentredOn(const TControl* reference, int height) {
    // A control taller than its reference starts above it: for a reference at 29 with height 17, a
    // height of 24 gives 29 + (-7 / 2) = 26, as the division rounds towards zero.
    return reference->Top() + (reference->Height() - height) / 2;
}

// Compares the dynamic type, so classes derived from TPanel or TGroupBox do not count. A
// dynamic_cast would accept them too.
bool IsExactContainer(const TControl* control) {
    return typeid(*control) == typeid(TPanel) || typeid(*control) == typeid(TGroupBox);
}

} // namespace

// Accepts digits only: an empty text, a sign, a space or a decimal point fails and leaves `value`
// as it was. Zero passes despite the name, which the lower threshold needs because its range
// starts at 0.
bool ReadPositiveDecimal(const AnsiString& text, int& value) {
    if (text.empty()) return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Once past INT_MAX the number stops growing, so no length of input can overflow `v`, but
        // the loop goes on to check the remaining characters. Eleven nines stop at 9999999999 and
        // are returned as INT_MAX, which a range check then refuses.
        if (v <= INT_MAX) v = v * 10 + (c - '0');
    }
    value = v > INT_MAX ? INT_MAX : static_cast<int>(v);
    return true;
}

// Creates no controls. The first two flags add rows to the basic group; the other five choose, for
// one row each, between a tick box and a plain label as its caption.
CBasePanelCont::CBasePanelCont(TComponent* owner, bool extraPresentationRow, bool minTasksRow,
                               bool levelCheckBox, bool trainingTimeCheckBox, bool reactionTimeCheckBox,
                               bool correctionsCheckBox, bool extraPresentationCheckBox)
    : TForm(owner), ExtraPresentationRow(extraPresentationRow), MinTasksRow(minTasksRow),
      LevelCheckBox(levelCheckBox), TrainingTimeCheckBox(trainingTimeCheckBox),
      ReactionTimeCheckBox(reactionTimeCheckBox), CorrectionsCheckBox(correctionsCheckBox),
      ExtraPresentationCheckBox(extraPresentationCheckBox) {}

// The controls belong to their owner and their panels; they go with them.
CBasePanelCont::~CBasePanelCont() = default;

// ---- Building blocks ------------------------------------------------------------------------

CBasePanelCont::Group CBasePanelCont::CreateGroup(TPanel* mainPanel, TComponent* owner,
                                                  const AnsiString& title, int left, int top, int width,
                                                  int height, TColor groupColour, const AnsiString& panelName,
                                                  const AnsiString& shapeName, const AnsiString& titleName) {
    Group g;
    g.panel = new TPanel(owner);
    g.panel->SetName(panelName);
    g.panel->SetParent(mainPanel);
    g.panel->SetBevelOuter(bvNone);
    // The colour is copied at this moment, so the main panel must have its final colour before any
    // group is made.
    g.panel->SetColor(mainPanel->Color());
    g.panel->SetBounds(left, top, width, height);

    g.shape = new TShape(owner);
    g.shape->SetName(shapeName);
    g.shape->SetParent(g.panel);
    // The shape fills the group's panel and serves as its background and frame. It is made before
    // the title so that the title is drawn above it.
    g.shape->SetAlign(alClient);
    g.shape->Brush()->SetColor(groupColour);

    g.title = new TLabel(owner);
    g.title->SetName(titleName);
    g.title->SetParent(g.panel);
    g.title->SetTransparent(true);
    TFontStyles style = g.title->Font()->Style();
    style << fsUnderline;
    g.title->Font()->SetStyle(style);
    g.title->SetCaption(title);
    // The title is measured only after its font style and caption are set, because both affect its
    // width. A title 120 wide in a group 200 wide starts at (200 - 120) / 2 = 40.
    g.title->SetBounds((width - g.title->Width()) / 2, 2, g.title->Width(), g.title->Height());
    return g;
}

TEdit* CBasePanelCont::CreateNumericEdit(TWinControl* parent, TComponent* owner, const AnsiString& name,
                                         const AnsiString& text) {
    auto* edit = new TEdit(owner);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetColor(clInfoBk);
    edit->SetCtl3D(false);
    // The text follows the name because a VCL control may take a new name as its text while the
    // two are still equal. The other builders set their captions after the name as well.
    edit->SetText(text);
    return edit;
}

TUpDown* CBasePanelCont::CreateUpDown(TWinControl* parent, TComponent* owner, const AnsiString& name,
                                      TEdit* edit, int min, int max, int position) {
    auto* upDown = new TUpDown(owner);
    upDown->SetName(name);
    upDown->SetParent(parent);
    upDown->SetMin(min);
    upDown->SetMax(max);
    upDown->SetIncrement(1);
    upDown->SetPosition(position);
    // The edit is attached last, when limits and position are final. Callers pass an edit text
    // that matches `position`, such as "30" with 30, so that the pair starts in agreement.
    upDown->SetAssociate(edit);
    return upDown;
}

TCheckBox* CBasePanelCont::CreateCheckBox(TWinControl* parent, TComponent* owner, const AnsiString& name,
                                          const AnsiString& caption, TColor colour, bool checked) {
    auto* box = new TCheckBox(owner);
    box->SetName(name);
    box->SetParent(parent);
    box->SetColor(colour);
    box->SetCaption(caption);
    box->SetChecked(checked); // no handler bound yet
    return box;
}

TRadioButton* CBasePanelCont::CreateRadioButton(TWinControl* parent, TComponent* owner,
                                                const AnsiString& name, const AnsiString& caption,
                                                TColor colour, bool checked) {
    auto* button = new TRadioButton(owner);
    button->SetName(name);
    button->SetParent(parent);
    button->SetColor(colour);
    button->SetCaption(caption);
    button->SetChecked(checked);
    return button;
}

TLabel* CBasePanelCont::CreateLabel(TWinControl* parent, TComponent* owner, const AnsiString& name,
                                    const AnsiString& caption) {
    auto* label = new TLabel(owner);
    label->SetName(name);
    label->SetParent(parent);
    label->SetCaption(caption);
    return label;
}

// Both handlers are needed together: OnEnter saves the text that OnExit puts back after a refusal.
// They capture this object and the raw control pointers, so the object must live as long as the
// controls can raise events, even if another component owns them.
void CBasePanelCont::BindNumericValidation(TEdit* edit, TUpDown* upDown) {
    edit->OnEnter = [this](TObject* Sender) { NumericEditEnter(Sender); };
    edit->OnExit = [this, edit, upDown](TObject*) { ValidateNumericEdit(edit, upDown); };
}

// ---- Groups ---------------------------------------------------------------------------------

void CBasePanelCont::CreateBaseGroups(TPanel* panel, TComponent* owner, TForm* form, bool keepPanelColour,
                                      TColor groupColour) {
    // Colour and font are settled before the groups are built: CreateGroup copies the panel's
    // colour, and the controls inherit its font, by which the titles are measured and centred. The
    // panel also needs its final height by now, as two groups are placed from its bottom edge.
    if (!keepPanelColour) panel->SetColor(clQuimbelPanel);
    panel->SetBevelOuter(bvNone);
    panel->Font()->SetName("Arial");
    panel->Font()->SetSize(10);

    CreateBasicGroup(panel, owner, groupColour);
    CreateThresholdGroup(panel, owner, groupColour);
    CreateFeedbackGroup(panel, owner, groupColour);
    CreateErrorInfoGroup(panel, owner, groupColour);
    CreateDeviceGroup(panel, owner, groupColour);
    AddDialogButtons(panel, form);
}

void CBasePanelCont::CreateBasicGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    const int optionalRows =
        (ExtraPresentationRow ? 1 : 0) + (MinTasksRow ? 1 : 0) + (InformationRow ? 1 : 0);
    const int n = 5 + optionalRows;
    const int W = 200;
    // The frame grows by 25 for each row, and P is the resulting distance between rows. For n = 6,
    // G is 7.1 * 25 = 177 and P is 177 / 7.3 = 24, both cut to whole numbers.
    const int G = static_cast<int>((static_cast<float>(n) + 1.1f) * 25);
    const int P = static_cast<int>(static_cast<float>(G) / (static_cast<float>(n) + 1.3f));

    Group g = CreateGroup(panel, owner, "Ustawienia podstawowe", 15, 15, W, G, groupColour);
    PBasicGroup = g.panel;
    ShBasicGroup = g.shape;
    LTitleBasicGroup = g.title;
    PBasicGroup->SetHint("Ustawienia podstawowe.");

    // The strips cover the middle of the frame; created before every label so that the
    // labels are drawn above them.
    auto strip = [&](int left, int top, int width, int height) {
        auto* sh = new TShape(owner);
        sh->SetParent(PBasicGroup);
        sh->Brush()->SetColor(groupColour);
        sh->SetBounds(left, top, width, height);
        return sh;
    };
    strip(0, 0, W, 70);
    strip(0, G - 70, W, 70);
    // This strip is outlined in the group's own colour to hide the inner edges of the two before
    // it. With G = 177 it runs from 35 to 167 and covers their edges at 69 and 107. Starting at 1
    // with a width of W - 2 leaves the outer side lines visible.
    strip(1, G / 5, W - 2, G * 3 / 4)->Pen()->SetColor(groupColour);
    // CreateGroup made the title before the strips, which would otherwise be drawn over it.
    LTitleBasicGroup->BringToFront();

    const int captionLeft = W / 12;
    // The edit is 25 wide and ends where the arrows begin: with W = 200 it spans 153 to 178, and
    // the arrows take 178 to 195.
    const int editLeft = W - 47;
    const int upDownLeft = W - 22;

    // Describes one row for makeRow. The first four fields are references to pointer members of
    // the panel, so filling them in makeRow sets the members that the handlers use.
    struct Row {
        TCheckBox*& box;
        TLabel*& label;
        TEdit*& edit;
        TUpDown*& upDown;
        const char* boxName;
        const char* labelName;
        const char* editName;
        const char* upDownName;
        const char* caption;
        const char* text;
        int min, max, position;
        bool checked;
        bool showBox;
        const char* hint;
        void (CBasePanelCont::*click)(TObject*);
    };
    auto makeRow = [&](const Row& r, int top) {
        r.label = CreateLabel(PBasicGroup, owner, r.labelName, r.caption);
        r.label->SetColor(groupColour);
        r.label->SetLeft(captionLeft);
        r.label->SetTop(top);
        // Label and tick box are both created with the same caption in the same place, and just
        // one is shown. A hidden box still matters: it carries the checked state, and the edit and
        // arrows are centred on it.
        r.label->SetVisible(!r.showBox);

        r.box = CreateCheckBox(PBasicGroup, owner, r.boxName, r.caption, groupColour, r.checked);
        r.box->SetBounds(captionLeft, top, W * 4 / 6, r.box->Height());
        r.box->SetHint(r.hint);
        r.box->SetVisible(r.showBox);

        r.edit = CreateNumericEdit(PBasicGroup, owner, r.editName, r.text);
        r.edit->SetBounds(editLeft, 0, 25, r.edit->Height());
        r.edit->SetTop(CentredOn(r.box, r.edit->Height()));
        r.edit->SetHint(r.hint);

        r.upDown = CreateUpDown(PBasicGroup, owner, r.upDownName, r.edit, r.min, r.max, r.position);
        r.upDown->SetBounds(upDownLeft, CentredOn(r.box, 24), 17, 24);
        r.upDown->SetHint(r.hint);

        // The starting state is set by hand, because the click handler that keeps it in step is
        // bound only below.
        r.edit->SetEnabled(r.checked);
        r.upDown->SetEnabled(r.checked);
        // The member pointer is copied because the Row is a temporary that is gone once makeRow
        // returns, while the handler stays with the box.
        auto click = r.click;
        r.box->OnClick = [this, click](TObject* Sender) { (this->*click)(Sender); };
    };

    // These four rows take the heights P + 5 to 4 * P + 5; with P = 24 that is 29, 53, 77 and 101.
    // In each, the edit text and the position must name the same number within the limits.
    makeRow({CkPoziom, LPoziom, EPoziom, UDPoziom, "CkPoziom", "LPoziom", "EPoziom", "UDPoziom",
             "Poziom trudności"_pl, "1", 1, 100, 1, true, LevelCheckBox, "Początkowy poziom trudności."_pl,
             &CBasePanelCont::LevelCheckClick},
            P + 5);
    makeRow({CkCzasTreningu, LCzasTreningu, ECzasTreningu, UDCzasTreningu, "CkCzasTreningu", "LCzasTreningu",
             "ECzasTreningu", "UDCzasTreningu", "Czas treningu [min]", "30", 5, 60, 30, true,
             TrainingTimeCheckBox, "Ilość czasu przeznaczonego na trening."_pl,
             &CBasePanelCont::TrainingTimeCheckClick},
            2 * P + 5);
    makeRow({CkCzasReakcji, LCzasReakcji, ECzasReakcji, UDCzasReakcji, "CkCzasReakcji", "LCzasReakcji",
             "ECzasReakcji", "UDCzasReakcji", "Czas reakcji [min]", "3", 1, 5, 3, false, ReactionTimeCheckBox,
             "Maksymalna ilość czasu przeznaczona\nna rozwiązanie pojedyńczego zadania."_pl,
             &CBasePanelCont::ReactionTimeCheckClick},
            3 * P + 5);
    makeRow({CkLiczbaPoprawek, LLiczbaPoprawek, ELiczbaPoprawek, UDLiczbaPoprawek, "CkLiczbaPoprawek",
             "LLiczbaPoprawek", "ELiczbaPoprawek", "UDLiczbaPoprawek", "Liczba poprawień"_pl, "2", 1, 3, 2,
             true, CorrectionsCheckBox,
             "Maksymalna liczba dopuszczalnych poprawek\ndla pojedyńczego zadania."_pl,
             &CBasePanelCont::CorrectionsCheckClick},
            4 * P + 5);
    BindNumericValidation(EPoziom, UDPoziom);
    BindNumericValidation(ECzasTreningu, UDCzasTreningu);
    BindNumericValidation(ECzasReakcji, UDCzasReakcji);
    BindNumericValidation(ELiczbaPoprawek, UDLiczbaPoprawek);

    // The optional rows follow one another, so that no two share a height.
    int nextRow = 5;
    // This row has no tick box, so it is built without makeRow, is always enabled and centres its
    // edit and arrows on the label. Taking nextRow moves the rows after it down by one.
    if (MinTasksRow) {
        const int top = nextRow++ * P + 5;
        const char* hint = "Minimalna liczba wykonanych zadań\npotrzebnych do kwalifikacji poziomu."_pl;
        LMinLiczbaZadan = CreateLabel(PBasicGroup, owner, "", "Min. liczba zadań"_pl);
        LMinLiczbaZadan->SetColor(groupColour);
        LMinLiczbaZadan->SetAutoSize(false);
        LMinLiczbaZadan->SetBounds(captionLeft, top, W * 4 / 5, LMinLiczbaZadan->Height());
        LMinLiczbaZadan->SetHint(hint);
        EMinLiczbaZadan = CreateNumericEdit(PBasicGroup, owner, "EMinLiczbaZadan", "1");
        EMinLiczbaZadan->SetBounds(editLeft, CentredOn(LMinLiczbaZadan, EMinLiczbaZadan->Height()), 25,
                                   EMinLiczbaZadan->Height());
        EMinLiczbaZadan->SetHint(hint);
        UDMinLiczbaZadan = CreateUpDown(PBasicGroup, owner, "UDMinLiczbaZadan", EMinLiczbaZadan, 1, 100, 1);
        UDMinLiczbaZadan->SetBounds(upDownLeft, CentredOn(LMinLiczbaZadan, 24), 17, 24);
        UDMinLiczbaZadan->SetHint(hint);
        BindNumericValidation(EMinLiczbaZadan, UDMinLiczbaZadan);
    }
    if (ExtraPresentationRow) {
        makeRow(
            {CkLiczbaPowtPrez, LLiczbaPowtPrez, ELiczbaPowtPrez, UDLiczbaPowtPrez, "CkLiczbaPowtPrez",
             "LLiczbaPowtPrez", "ELiczbaPowtPrez", "UDLiczbaPowtPrez", "Dod. prez. słuch."_pl, "2", 0, 4, 2,
             true, ExtraPresentationCheckBox,
             "Maksymalna liczba dostępnych\nodtworzeń prezentacji dźwiękowej\ndla pojedyńczego zadania."_pl,
             &CBasePanelCont::ExtraPresentationCheckClick},
            nextRow++ * P + 5);
        // The arrows run from 0 to 4, so zero extra presentations is a valid choice here.
        ELiczbaPowtPrez->SetReadOnly(true); // stepped with the arrows only; no validation
    }

    {
        const char* hint = "Informacja wyswietlana na pasku\nkontrolnym cwiczenia.";
        LInfoPanel = CreateLabel(PBasicGroup, owner, "", "Informacja");
        LInfoPanel->SetColor(groupColour);
        LInfoPanel->SetAutoSize(false);
        LInfoPanel->SetBounds(captionLeft, nextRow++ * P + 6, W * 4 / 5, LInfoPanel->Height());
        LInfoPanel->SetHint(hint);
        CBInfoPanel = CreateComboBox(PBasicGroup, owner, "CBInfoPanel", {"brak", "poziom", "wszystko"}, 1);
        CBInfoPanel->SetLeft(LInfoPanel->Left() + 100);
        CBInfoPanel->SetTop(CentredOn(LInfoPanel, CBInfoPanel->Height()));
        CBInfoPanel->SetHint(hint);
    }
    {
        const char* hint = "Opóźnienia pomiędzy zdarzeniami podczas zadania."_pl;
        LSzybkosc = CreateLabel(PBasicGroup, owner, "LSzybkosc", "Tempo zadania");
        LSzybkosc->SetColor(groupColour);
        LSzybkosc->SetLeft(captionLeft);
        // The last row, so nextRow is read without being advanced. With both optional rows present
        // it is 8, and P = 24 puts the label at 8 * 24 + 6 = 198.
        LSzybkosc->SetTop(nextRow * P + 6);
        LSzybkosc->SetHint(hint);
        CBSzybkosc = CreateComboBox(PBasicGroup, owner, "CBSzybkosc", {"wolne", "normalne", "szybkie"}, 1);
        CBSzybkosc->SetLeft(captionLeft + 100);
        CBSzybkosc->SetTop(LSzybkosc->Top() - 2);
        CBSzybkosc->SetHint(hint);
    }
}

void CBasePanelCont::CreateThresholdGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    const int W = 185, G = 120;
    // Placed from the bottom: a group 120 high starting at Height - 135 leaves a margin of 15
    // below it. The device group uses the same rule, so the two line up.
    Group g = CreateGroup(panel, owner, "Progi poziomu trudności"_pl, 225, panel->Height() - 135, W, G,
                          groupColour, "PRegulacjaPoziomuTrudnosci");
    PRegulacjaPoziomuTrudnosci = g.panel;
    ShThresholdGroup = g.shape;
    LTitleThresholdGroup = g.title;
    PRegulacjaPoziomuTrudnosci->SetHint("Progi poziomu trudności"_pl);

    const char* captions[3] = {"wyższy"_pl, "niższy"_pl, "aktualny"};
    const char* hints[3] = {
        "Procent poprawnych odpowiedzi koniecznych\ndo klasyfikacji na poziom wyższy."_pl,
        "Procent poprawnych odpowiedzi, poniżej którego\nnastępuje klasyfikacja na poziom niższy."_pl, ""};
    TLabel* rowLabels[3] = {};
    for (int k = 1; k <= 3; ++k) {
        // Multiplying by k before dividing by 3 keeps the rounding from adding up. The step part
        // is 120 - 24 - 20 = 76, which gives tops of 35, 60 and 86.
        const int top = (G - G / 5 - G / 6) * k / 3 + G / 12;
        TLabel* label = CreateLabel(PRegulacjaPoziomuTrudnosci, owner, "", captions[k - 1]);
        label->SetTransparent(true);
        label->SetLeft(W / 5);
        label->SetTop(top);
        label->SetHint(hints[k - 1]);
        TLabel* percent = CreateLabel(PRegulacjaPoziomuTrudnosci, owner, "", "%");
        percent->SetTransparent(true);
        percent->SetLeft(W * 4 / 5 + 10);
        percent->SetTop(top);
        rowLabels[k - 1] = label;
    }

    const int editLeft = W * 3 / 5;
    const int upDownLeft = W * 3 / 5 + 25;
    auto thresholdRow = [&](TEdit*& edit, TUpDown*& upDown, const char* editName, const char* upDownName,
                            const char* text, int min, int max, int position, TLabel* label,
                            const char* hint) {
        edit = CreateNumericEdit(PRegulacjaPoziomuTrudnosci, owner, editName, text);
        edit->SetBounds(editLeft, CentredOn(label, edit->Height()), 25, edit->Height());
        edit->SetHint(hint);
        upDown = CreateUpDown(PRegulacjaPoziomuTrudnosci, owner, upDownName, edit, min, max, position);
        upDown->SetBounds(upDownLeft, CentredOn(label, 24), 17, 24);
        upDown->SetHint(hint);
    };
    // The limits fit the gap of 15 between the thresholds. The upper one cannot go below 15 nor
    // the lower one above 85, so moving the other by 15 keeps it within 0 to 100.
    thresholdRow(EPoziomWyzszy, UDPoziomWyzszy, "EPoziomWyzszy", "UDPoziomWyzszy", "80", 15, 100, 80,
                 rowLabels[0], hints[0]);
    thresholdRow(EPoziomNizszy, UDPoziomNizszy, "EPoziomNizszy", "UDPoziomNizszy", "60", 0, 85, 60,
                 rowLabels[1], hints[1]);

    EPoziomAktualny = CreateNumericEdit(PRegulacjaPoziomuTrudnosci, owner, "EPoziomAktualny",
                                        EPoziomNizszy->Text() + "-" + EPoziomWyzszy->Text());
    EPoziomAktualny->SetReadOnly(true);
    // The width of 42 equals an edit plus its arrows, 25 + 17, so all three rows end at the same
    // place.
    EPoziomAktualny->SetBounds(editLeft, CentredOn(rowLabels[2], EPoziomAktualny->Height()), 42,
                               EPoziomAktualny->Height());

    // Bound after all three edits exist, because the handlers read both thresholds and write the
    // current range. Entry goes through ThresholdEnter, which also records the state of the pair,
    // and so BindNumericValidation is not used here.
    EPoziomWyzszy->OnEnter = [this](TObject* Sender) { ThresholdEnter(Sender); };
    EPoziomWyzszy->OnExit = [this](TObject* Sender) { UpperThresholdExit(Sender); };
    EPoziomNizszy->OnEnter = [this](TObject* Sender) { ThresholdEnter(Sender); };
    EPoziomNizszy->OnExit = [this](TObject* Sender) { LowerThresholdExit(Sender); };
    UDPoziomWyzszy->OnClick = [this](TObject* Sender, TUDBtnType Button) {
        UpperThresholdClick(Sender, Button);
    };
    UDPoziomNizszy->OnClick = [this](TObject* Sender, TUDBtnType Button) {
        LowerThresholdClick(Sender, Button);
    };
}

void CBasePanelCont::CreateFeedbackGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    const int W = 175, G = 86;
    Group g = CreateGroup(panel, owner, "Inf. zwrotna o wykonaniu", 420, 15, W, G, groupColour);
    PFeedbackGroup = g.panel;
    ShFeedbackGroup = g.shape;
    LTitleFeedbackGroup = g.title;
    auto box = [&](const char* name, const char* caption, bool checked, int b) {
        TCheckBox* ck = CreateCheckBox(PFeedbackGroup, owner, name, caption, groupColour, checked);
        // `b` is the height in twentieths of the group: 6, 10 and 14 of 86 give tops of 25, 43 and
        // 60.
        ck->SetBounds(W / 8, G * b / 20, W * 4 / 5, ck->Height());
        return ck;
    };
    CkInformacjaWzrokowa = box("CkInformacjaWzrokowa", "wzrokowa", true, 6);
    CkInformacjaSluchowa = box("CkInformacjaSluchowa", "słuchowa"_pl, false, 10);
    CkInformacjaZmianyPoziomu = box("CkInformacjaZmianyPoziomu", "zmiana poziomu", false, 14);
}

void CBasePanelCont::CreateErrorInfoGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    const int W = 175, G = 62;
    Group g = CreateGroup(panel, owner, "Informacja o błędzie"_pl, 420, 108, W, G, groupColour);
    PErrorInfoGroup = g.panel;
    ShErrorInfoGroup = g.shape;
    LTitleErrorInfoGroup = g.title;
    auto radio = [&](const char* name, const char* caption, bool checked, int b) {
        TRadioButton* rb = CreateRadioButton(PErrorInfoGroup, owner, name, caption, groupColour, checked);
        // Both buttons have this group's panel as parent, which in the VCL makes them exclude each
        // other. Moving one to another parent would let both be selected.
        rb->SetBounds(W / 8, G * b / 20, W * 4 / 5, rb->Height());
        return rb;
    };
    RBDetekcja = radio("RBDetekcja", "detekcja", true, 7);
    RBAnaliza = radio("RBAnaliza", "analiza", false, 13);
}

void CBasePanelCont::CreateDeviceGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
    const int W = 175, G = 120;
    Group g =
        CreateGroup(panel, owner, "Urządzenia peryferyjne"_pl, 420, panel->Height() - 135, W, G, groupColour);
    PDeviceGroup = g.panel;
    ShDeviceGroup = g.shape;
    LTitleDeviceGroup = g.title;
    auto box = [&](const char* name, const char* caption, bool checked, int b, int width) {
        TCheckBox* ck = CreateCheckBox(PDeviceGroup, owner, name, caption, groupColour, checked);
        // A width of 0 keeps the default width; the touch screen box asks for 110 because its
        // caption is longer.
        ck->SetBounds(W / 5, G * b / 12, width ? width : ck->Width(), ck->Height());
        // PeripheralClick reads all four boxes, so it must not run before the last one is made.
        // CreateCheckBox sets the tick before this handler is bound, which keeps the setup from
        // calling it.
        ck->OnClick = [this](TObject* Sender) { PeripheralClick(Sender); };
        return ck;
    };
    CkKlawiatura = box("CkKlawiatura", "klawiatura", true, 3, 0);
    CkPanel = box("CkPanel", "panel", false, 5, 0);
    CkMysz = box("CkMysz", "mysz", true, 7, 0);
    CkEkran = box("CkEkran", "ekran dotykowy", false, 9, 110);
}

void CBasePanelCont::AddDialogButtons(TPanel* panel, TForm* form) {
    // Without a form there are no buttons, and the panel is built all the same.
    if (!panel || !form) return;
    form->SetAutoSize(false);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetBorderWidth(8);
    form->SetColor(clBtnFace);

    // Buttons from an earlier call are removed first, so calling this again replaces them instead
    // of adding a second pair.
    FreeAndNil(BZastosuj);
    FreeAndNil(BAnuluj);

    const int top = panel->Top() + panel->Height() + 8;
    auto button = [&](const char* caption, int left, TModalResult result) {
        auto* b = new TButton(form);
        b->SetParent(form);
        b->Font()->SetName("MS Sans Serif");
        b->Font()->SetSize(8);
        b->SetCaption(caption);
        b->SetBounds(left, top, 80, b->Height());
        b->SetModalResult(result);
        return b;
    };
    // The apply button ends at the panel's right edge, and the cancel button stands 8 to its left.
    // For a panel at 0 with a width of 600 they start at 520 and 432.
    const int applyLeft = panel->Left() + panel->Width() - 80;
    BZastosuj = button("&Zastosuj", applyLeft, mrOk);
    BZastosuj->SetDefault(true);
    BAnuluj = button("&Anuluj", applyLeft - 8 - 80, mrCancel);
    BAnuluj->SetCancel(true);

    // Turned on again only now, so that the form fits itself once around the panel and the placed
    // buttons instead of resizing while they are added.
    form->SetAutoSize(true);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelOuter(bvNone);
}

// ---- Renaming -------------------------------------------------------------------------------

void CBasePanelCont::PrefixControlNames(TWinControl* container, const AnsiString& prefix) {
    if (!container) return;
    // Renames the children but not the container itself. Each call adds the prefix again, so a
    // second call with "X" turns XEPoziom into XXEPoziom.
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        // One assignment of the final name: a bare counter is no valid name on its own.
        const AnsiString base = child->Name().empty() ? IntToStr(m_renameCounter++) : child->Name();
        child->SetName(prefix + base);
        // Only plain panels and group boxes are entered. The contents of other controls, derived
        // panels included, keep their names.
        if (IsExactContainer(child)) PrefixControlNames(static_cast<TWinControl*>(child), prefix);
    }
}

// ---- Messages -------------------------------------------------------------------------------

void CBasePanelCont::ShowInvalidValueMessage(const AnsiString& text) {
    MessageDlg("Nieprawidłowa wartość: "_pl + text + "." +
                   "\nMusi być wprowadzona wartość numeryczna dodatnia."_pl,
               mtError, {mbCancel}, 0);
}

void CBasePanelCont::ShowOutOfRangeMessage(const AnsiString& text, int min, int max) {
    // Shows the text as typed rather than the number read from it, since ReadPositiveDecimal caps
    // large values at INT_MAX.
    MessageDlg("Wartość poza zakresem: "_pl + text + "." + "\nDopuszczalny zakres to: " + IntToStr(min) +
                   " - " + IntToStr(max) + ".",
               mtError, {mbCancel}, 0);
}

// ---- Handlers -------------------------------------------------------------------------------

namespace {
// Makes the edit and arrows follow the tick. The number itself is left alone, so unticking and
// ticking again brings back the same setting. A missing box means there is nothing to follow.
void EnableRow(TCheckBox* box, TEdit* edit, TUpDown* upDown) {
    if (!box) return;
    if (edit) edit->SetEnabled(box->Checked());
    if (upDown) upDown->SetEnabled(box->Checked());
}
} // namespace

// Reached through the member pointer that CreateBasicGroup puts into the row, like the four
// handlers after it.
void CBasePanelCont::LevelCheckClick(TObject*) {
    EnableRow(CkPoziom, EPoziom, UDPoziom);
}
void CBasePanelCont::TrainingTimeCheckClick(TObject*) {
    EnableRow(CkCzasTreningu, ECzasTreningu, UDCzasTreningu);
}
void CBasePanelCont::ReactionTimeCheckClick(TObject*) {
    EnableRow(CkCzasReakcji, ECzasReakcji, UDCzasReakcji);
}
void CBasePanelCont::CorrectionsCheckClick(TObject*) {
    EnableRow(CkLiczbaPoprawek, ELiczbaPoprawek, UDLiczbaPoprawek);
}
void CBasePanelCont::ExtraPresentationCheckClick(TObject*) {
    EnableRow(CkLiczbaPowtPrez, ELiczbaPowtPrez, UDLiczbaPowtPrez);
}

void CBasePanelCont::NumericEditEnter(TObject* Sender) {
    // One saved text is enough because only the focused edit needs it, and focus leaves one edit
    // before it enters the next.
    if (auto* edit = dynamic_cast<TEdit*>(Sender)) m_savedText = Trim(edit->Text());
}

// Returns true if the entry stands. Otherwise it shows a message, puts back the text saved on
// entry and returns false. With limits of 1 to 100, " 42 " is kept as "42", while "4x" and "150"
// are refused with different messages.
bool CBasePanelCont::ValidateNumericEdit(TEdit* edit, TUpDown* upDown) {
    const AnsiString text = Trim(edit->Text());
    edit->SetText(text);
    int value = 0;
    if (!ReadPositiveDecimal(text, value)) {
        ShowInvalidValueMessage(text);
        edit->SetText(m_savedText);
        return false;
    }
    // Without an up-down control there is no range, and any number that can be read is accepted.
    if (upDown && (value < upDown->Min() || value > upDown->Max())) {
        ShowOutOfRangeMessage(text, upDown->Min(), upDown->Max());
        edit->SetText(m_savedText);
        return false;
    }
    return true;
}

// Joins the three texts into one string, so that a single comparison shows whether anything about
// the pair has changed.
AnsiString CBasePanelCont::ThresholdTexts() const {
    return EPoziomNizszy->Text() + "-" + EPoziomWyzszy->Text() + " " + EPoziomAktualny->Text();
}

void CBasePanelCont::ThresholdEnter(TObject* Sender) {
    NumericEditEnter(Sender);
    // Recorded before the user can type or use the arrows, for CoupleRestoredThreshold to compare
    // with after a refusal.
    m_thresholdsOnEntry = ThresholdTexts();
}

// A refused entry gets back the text it had on entry. The arrows (which leave the focus where
// it is) may have moved both thresholds and the current range meanwhile, so unless all three are
// as they were on entry, the restored value is coupled like an accepted one and the current
// range follows; a refused entry on an untouched pair changes nothing.
void CBasePanelCont::CoupleRestoredThreshold(bool upperLeft) {
    // Suppose the upper field was entered at 80, the arrows then raised the lower threshold to 70
    // and so the upper to 85, and a bad entry put 80 back. The texts now differ, and as 80 < 70 +
    // 15 the lower threshold moves to 65.
    if (ThresholdTexts() == m_thresholdsOnEntry) return;
    TEdit* edit = upperLeft ? EPoziomWyzszy : EPoziomNizszy;
    TUpDown* upDown = upperLeft ? UDPoziomWyzszy : UDPoziomNizszy;
    int value = 0;
    // The restored text was not validated on this path, so it is checked here before it may move
    // the other threshold. If it is unusable, the pair stays as it is.
    if (!ReadPositiveDecimal(edit->Text(), value) || value < upDown->Min() || value > upDown->Max()) return;
    if (upperLeft) {
        if (value < UDPoziomNizszy->Position() + 15) UDPoziomNizszy->SetPosition(value - 15);
    } else {
        if (value > UDPoziomWyzszy->Position() - 15) UDPoziomWyzszy->SetPosition(value + 15);
    }
    RefreshCurrentRange();
}

void CBasePanelCont::UpperThresholdExit(TObject*) {
    if (!ValidateNumericEdit(EPoziomWyzszy, UDPoziomWyzszy)) {
        CoupleRestoredThreshold(true);
        return;
    }
    // Read from the arrows' position rather than the text, so this relies on the associated
    // control following its edit. Validation has already kept the value at 15 or more, so the
    // lower threshold cannot be pushed below 0.
    const int upper = UDPoziomWyzszy->Position();
    // The edited threshold wins and the other one gives way: 70 typed against a lower threshold of
    // 60 moves that to 55.
    if (upper < UDPoziomNizszy->Position() + 15) UDPoziomNizszy->SetPosition(upper - 15);
    RefreshCurrentRange();
}

void CBasePanelCont::LowerThresholdExit(TObject*) {
    if (!ValidateNumericEdit(EPoziomNizszy, UDPoziomNizszy)) {
        CoupleRestoredThreshold(false);
        return;
    }
    const int lower = UDPoziomNizszy->Position();
    // The same gap seen from below: 70 typed against an upper threshold of 80 moves that to 85.
    if (lower > UDPoziomWyzszy->Position() - 15) UDPoziomWyzszy->SetPosition(lower + 15);
    RefreshCurrentRange();
}

// The arrows keep to their own limits, so no validation is needed here, only the gap and the range
// display.
void CBasePanelCont::UpperThresholdClick(TObject*, TUDBtnType) {
    const int upper = UDPoziomWyzszy->Position();
    if (upper - 15 < UDPoziomNizszy->Position()) UDPoziomNizszy->SetPosition(upper - 15);
    RefreshCurrentRange();
}

void CBasePanelCont::LowerThresholdClick(TObject*, TUDBtnType) {
    const int lower = UDPoziomNizszy->Position();
    if (lower + 15 > UDPoziomWyzszy->Position()) UDPoziomWyzszy->SetPosition(lower + 15);
    RefreshCurrentRange();
}

void CBasePanelCont::RefreshCurrentRange() {
    // The range lies strictly between the thresholds, hence the +1 and -1: 55 and 70 show as
    // "56-69". The gap of 15 keeps its first number below its second.
    EPoziomAktualny->SetText(IntToStr(UDPoziomNizszy->Position() + 1) + "-" +
                             IntToStr(UDPoziomWyzszy->Position() - 1));
}

// Keeps at least one input device selected: when the last tick is removed, the box just clicked is
// ticked again.
void CBasePanelCont::PeripheralClick(TObject* Sender) {
    if (CkKlawiatura->Checked() || CkPanel->Checked() || CkMysz->Checked() || CkEkran->Checked()) return;
    // Should setting the tick raise OnClick again, the nested call returns at the check above,
    // because a box is then ticked.
    if (auto* box = dynamic_cast<TCheckBox*>(Sender)) box->SetChecked(true);
}
