// Where every group and representative controls of each stand, what they say and look like.
#include <functional>

#include "SettingsFixture.h"

namespace {

// One row of the table that ControlsStandWhereTheyBelong walks through. A negative left, width or
// height means that value is not compared, as for labels whose width follows from their text; top
// has no such escape and is compared in every row.
struct Placed {
    const char* what;
    // A function of the form, not a pointer to a control, because the table is a namespace-level
    // constant and the controls do not exist until a test has built its form.
    std::function<TControl*(TQuimbelPanelForm*)> control;
    // nullptr is a third case, beside a real name and "": the exact name is then left open and
    // just the prefix "Quimbel" is required.
    const char* name; // run-time name, "" for the unnamed ones
    int left, top, width, height;
    const char* caption; // UTF-8; nullptr: not checked
    bool visible;
};

// Wraps a member access in a lambda without captures. The explicit return type turns members of
// different control classes into TControl*, so that one column can hold them all.
#define CTRL(member) [](TQuimbelPanelForm* f) -> TControl* { return f->member; }

// Arial 10 measures 15 px a line: flat edits are 21 high, centred 3 px above a label or
// 2 px above a 17 px check box; 24 px up-downs 4 px above a label, 3 px above a check box.
const Placed kPlaced[] = {
    // Groups
    {"basic group", CTRL(PBasicGroup), nullptr, 15, 15, 200, 177, nullptr, true},
    {"thresholds group", CTRL(PRegulacjaPoziomuTrudnosci), "QuimbelPRegulacjaPoziomuTrudnosci", 225, 200, 185,
     120, nullptr, true},
    {"feedback group", CTRL(PFeedbackGroup), nullptr, 420, 15, 175, 86, nullptr, true},
    {"devices group", CTRL(PDeviceGroup), nullptr, 420, 200, 175, 120, nullptr, true},
    {"hints group", CTRL(PPodpowiedzi), "QuimbelPPodpowiedzi", 225, 117, 185, 71, nullptr, true},
    {"material group", CTRL(PZestaw), "QuimbelPZestaw", 15, 200, 200, 120, nullptr, true},
    {"expression group", CTRL(PForma), "QuimbelPForma", 225, 15, 185, 92, nullptr, true},
    {"work mode group", CTRL(PTryb), "QuimbelPTryb", 420, 117, 175, 71, nullptr, true},
    {"group frame", CTRL(ShZestaw), "QuimbelShZestaw", 0, 0, 200, 120, nullptr, true},
    {"group title", CTRL(LTitleTryb), "QuimbelLTitleTryb", -1, 2, -1, -1, "Tryb pracy", true},
    // Basic settings rows: P = 24
    {"level box", CTRL(CkPoziom), "QuimbelCkPoziom", 16, 29, 133, 17, "Poziom trudności", true},
    {"level label", CTRL(LPoziom), "QuimbelLPoziom", 16, 29, -1, 15, "Poziom trudności", false},
    {"level edit", CTRL(EPoziom), "QuimbelEPoziom", 153, 27, 25, 21, "1", true},
    {"level up-down", CTRL(UDPoziom), "QuimbelUDPoziom", 178, 26, 17, 24, nullptr, true},
    {"training box", CTRL(CkCzasTreningu), "QuimbelCkCzasTreningu", 16, 53, 133, 17, "Czas treningu [min]",
     false},
    {"training label", CTRL(LCzasTreningu), "QuimbelLCzasTreningu", 16, 53, -1, 15, "Czas treningu [min]",
     true},
    {"training edit", CTRL(ECzasTreningu), "QuimbelECzasTreningu", 153, 51, 25, 21, "30", true},
    {"reaction box", CTRL(CkCzasReakcji), "QuimbelCkCzasReakcji", 16, 77, 133, 17, "Czas reakcji [s]", true},
    {"reaction label", CTRL(LCzasReakcji), "QuimbelLCzasReakcji", 16, 77, -1, 15, "Czas reakcji [s]", false},
    {"reaction edit", CTRL(ECzasReakcji), "QuimbelECzasReakcji", 153, 75, 25, 21, "30", true},
    {"corrections label", CTRL(LLiczbaPoprawek), "QuimbelLLiczbaPoprawek", 16, 101, -1, 15,
     "Liczba poprawień", true},
    {"corrections up-down", CTRL(UDLiczbaPoprawek), "QuimbelUDLiczbaPoprawek", 178, 98, 17, 24, nullptr,
     true},
    {"information label", CTRL(LInfoPanel), nullptr, 16, 126, 160, 15, "Informacja", true},
    {"information combo", CTRL(CBInfoPanel), "QuimbelCBInfoPanel", 116, 122, 80, 24, "poziom", true},
    {"pace label", CTRL(LSzybkosc), "QuimbelLSzybkosc", 16, 150, -1, 15, "Tempo zadania", true},
    {"pace combo", CTRL(CBSzybkosc), "QuimbelCBSzybkosc", 116, 148, 80, 24, "normalne", true},
    // Thresholds: rows at 35, 60, 86
    {"upper edit", CTRL(EPoziomWyzszy), "QuimbelEPoziomWyzszy", 111, 32, 25, 21, "80", true},
    {"upper up-down", CTRL(UDPoziomWyzszy), "QuimbelUDPoziomWyzszy", 136, 31, 17, 24, nullptr, true},
    {"lower edit", CTRL(EPoziomNizszy), "QuimbelEPoziomNizszy", 111, 57, 25, 21, "60", true},
    {"lower up-down", CTRL(UDPoziomNizszy), "QuimbelUDPoziomNizszy", 136, 56, 17, 24, nullptr, true},
    {"current range", CTRL(EPoziomAktualny), "QuimbelEPoziomAktualny", 111, 83, 42, 21, "60-80", true},
    // Feedback and devices
    {"visual feedback", CTRL(CkInformacjaWzrokowa), "QuimbelCkInformacjaWzrokowa", 21, 25, 140, 17,
     "wzrokowa", true},
    {"auditory feedback", CTRL(CkInformacjaSluchowa), "QuimbelCkInformacjaSluchowa", 21, 43, 140, 17,
     "słuchowa", true},
    {"level change", CTRL(CkInformacjaZmianyPoziomu), "QuimbelCkInformacjaZmianyPoziomu", 21, 60, 140, 17,
     "zmiana poziomu", true},
    {"keyboard", CTRL(CkKlawiatura), "QuimbelCkKlawiatura", 35, 30, 97, 17, "klawiatura", true},
    {"control panel", CTRL(CkPanel), "QuimbelCkPanel", 35, 50, 97, 17, "panel", true},
    {"mouse", CTRL(CkMysz), "QuimbelCkMysz", 35, 70, 97, 17, "mysz", true},
    {"touch screen", CTRL(CkEkran), "QuimbelCkEkran", 35, 90, 110, 17, "ekran dotykowy", true},
    // Module groups
    {"first letter", CTRL(CkPierwszaLitera), "QuimbelCkPierwszaLitera", 16, 24, 145, 17, "Pierwsza litera",
     true},
    {"first syllable", CTRL(CkPierwszaSylaba), "QuimbelCkPierwszaSylaba", 16, 44, 153, 17, "Pierwsza sylaba",
     true},
    {"similes", CTRL(CkPorownania), "QuimbelCkPorownania", 16, 24, 97, 17, "Porównania", true},
    {"sayings", CTRL(CkPowiedzenia), "QuimbelCkPowiedzenia", 16, 44, 97, 17, "Powiedzenia", true},
    {"proverbs", CTRL(CkPrzyslowia), "QuimbelCkPrzyslowia", 16, 64, 97, 17, "Przysłowia", true},
    {"material level label", CTRL(LPoziomMaterial), "QuimbelLPoziomMaterial", 16, 87, -1, 15, "Poziom trudn.",
     true},
    {"naming", CTRL(RBNazywanie), "QuimbelRBNazywanie", 16, 24, 113, 17, "Nazywanie", true},
    {"sound presentation", CTRL(CkPrezDzw), "QuimbelCkPrezDzw", 32, 42, 137, 17, "Prez. słuch.", true},
    {"repeating", CTRL(RBPowtarzanie), "QuimbelRBPowtarzanie", 16, 65, 113, 17, "Powtarzanie", true},
    {"naming presentations", CTRL(ENazPrezSluch), "QuimbelENazPrezSluch", 130, 40, 25, 21, "5", true},
    {"repeating presentations", CTRL(EPowPrezSluch), "QuimbelEPowPrezSluch", 130, 65, 25, 21, "5", true},
    {"supervised", CTRL(RBNadzorowany), "QuimbelRBNadzorowany", 25, 24, 113, 17, "nadzorowany", true},
    {"independent", CTRL(RBSamodzielny), "QuimbelRBSamodzielny", 25, 44, 113, 17, "samodzielny", true},
    // On the form
    {"apply", CTRL(BZastosuj), "", 528, 343, 80, 25, "&Zastosuj", true},
    {"cancel", CTRL(BAnuluj), "", 440, 343, 80, 25, "&Anuluj", true},
};

} // namespace

// The offsets in the table come from centring by integer division, which truncates towards zero.
// Beside a 17 px box a 21 px edit moves by (17 - 21) / 2 = -2 and a 24 px up-down by (17 - 24) / 2
// = -3, so the level box at 29 gives 27 and 26. Beside a 15 px label the same sums give -3 and -4,
// so the upper threshold row at 35 gives 32 and 31.
TEST_F(SettingsFormTest, ControlsStandWhereTheyBelong) {
    for (const Placed& p : kPlaced) {
        SCOPED_TRACE(p.what);
        TControl* c = p.control(form);
        // An assertion rather than an expectation, because c is dereferenced from here on. A null
        // control ends the test, and the rows after it are not looked at.
        ASSERT_NE(c, nullptr);
        if (p.name) {
            EXPECT_EQ(c->Name(), p.name);
        } else {
            // rfind with a start position of 0 can match at index 0 and nowhere else, which makes
            // this a prefix test. The whole name goes into the message because the table has none
            // to compare with.
            EXPECT_EQ(c->Name().rfind("Quimbel", 0), 0u) << c->Name();
        }
        if (p.left >= 0) {
            EXPECT_EQ(c->Left(), p.left);
        }
        EXPECT_EQ(c->Top(), p.top);
        if (p.width >= 0) {
            EXPECT_EQ(c->Width(), p.width);
        }
        if (p.height >= 0) {
            EXPECT_EQ(c->Height(), p.height);
        }
        if (p.caption) {
            // The table is written in UTF-8, so the caption is converted before comparing. Without
            // Utf8 the rows with Polish letters would fail while plain ones such as "panel" still
            // passed.
            EXPECT_EQ(Utf8(c->Caption()), p.caption);
        }
        EXPECT_EQ(c->Visible(), p.visible);
    }
}

TEST_F(SettingsFormTest, TitlesAreCentredUnderlinedAndTransparent) {
    // The title's place depends on its measured width, so the table of fixed positions cannot hold
    // it. Here it is worked out from the label and the group it must sit in.
    struct Title {
        TLabel* label;
        TPanel* group;
        const char* caption;
    } titles[] = {
        {form->LTitleBasicGroup, form->PBasicGroup, "Ustawienia podstawowe"},
        {form->LTitleThresholdGroup, form->PRegulacjaPoziomuTrudnosci, "Progi poziomu trudności"},
        {form->LTitleFeedbackGroup, form->PFeedbackGroup, "Inf. zwrotna o wykonaniu"},
        {form->LTitleDeviceGroup, form->PDeviceGroup, "Urządzenia peryferyjne"},
        {form->LTitlePodpowiedzi, form->PPodpowiedzi, "Podpowiedzi"},
        {form->LTitleZestaw, form->PZestaw, "Materiał ćwiczeniowy"},
        {form->LTitleForma, form->PForma, "Forma ekspresji"},
        {form->LTitleTryb, form->PTryb, "Tryb pracy"},
    };
    for (const Title& t : titles) {
        SCOPED_TRACE(t.caption);
        EXPECT_EQ(Utf8(t.label->Caption()), t.caption);
        EXPECT_EQ(t.label->Parent(), t.group);
        EXPECT_EQ(t.label->Top(), 2);
        // Integer division rounds an odd remainder down: a title 64 px wide in a group of 175
        // would stand at 111 / 2 = 55.
        EXPECT_EQ(t.label->Left(), (t.group->Width() - t.label->Width()) / 2);
        EXPECT_TRUE(t.label->Transparent());
        EXPECT_TRUE(t.label->Font()->Style().Contains(fsUnderline));
        EXPECT_EQ(t.label->Font()->Name(), "Arial");
        EXPECT_EQ(t.label->Font()->Size(), 10);
        EXPECT_EQ(t.group->BevelOuter(), bvNone);
        EXPECT_EQ(t.group->Color(), clQuimbelPanel);
    }
}

TEST_F(SettingsFormTest, ColoursAndLooks) {
    TPanel* main = form->Panel_Quimbel;
    EXPECT_EQ(main->Color(), 14264716);
    EXPECT_EQ(main->BevelOuter(), bvNone);
    EXPECT_EQ(main->BevelInner(), bvLowered);
    EXPECT_EQ(main->Font()->Name(), "Arial");
    // A negative height is the character height in pixels. At 96 pixels per inch 13 px is 13 * 72
    // / 96 = 9.75 points, which rounds to the size 10 that the titles and boxes report.
    EXPECT_EQ(main->Font()->Height(), -13);
    EXPECT_EQ(main->BoundsRect(), Rect(0, 0, 608, 335));

    // A frame aligned to the client area takes its size from its group, so its bounds need no
    // check per group; the table checks one of them, 200 by 120 in the material group.
    for (TShape* frame :
         {form->ShBasicGroup, form->ShThresholdGroup, form->ShFeedbackGroup, form->ShDeviceGroup,
          form->ShPodpowiedzi, form->ShZestaw, form->ShForma, form->ShTryb}) {
        EXPECT_EQ(frame->Align(), alClient);
        EXPECT_EQ(frame->Brush()->Color(), clSkyBlue);
        EXPECT_EQ(frame->Pen()->Color(), clBlack);
        EXPECT_EQ(frame->Pen()->Width(), 1);
    }
    for (TEdit* edit :
         {form->EPoziom, form->ECzasTreningu, form->ECzasReakcji, form->ELiczbaPoprawek, form->EPoziomWyzszy,
          form->EPoziomNizszy, form->VantrelEPoziomPor, form->VantrelEPoziomPow, form->VantrelEPoziomPrz,
          form->ENazPrezSluch, form->EPowPrezSluch}) {
        SCOPED_TRACE(edit->Name());
        EXPECT_EQ(edit->Color(), clInfoBk);
        // Without Ctl3D the edits are drawn flat, which goes with the 21 px height used throughout
        // the table.
        EXPECT_FALSE(edit->Ctl3D());
        EXPECT_FALSE(edit->ReadOnly());
    }
    // Left out of the list above because it is read-only: it displays the range between the two
    // thresholds, "60-80" at the start, and is not typed into.
    EXPECT_TRUE(form->EPoziomAktualny->ReadOnly());
    for (TComboBox* combo : {form->CBInfoPanel, form->CBSzybkosc}) {
        // This style allows choosing from the list but no typing, so the text shown is one of the
        // three items.
        EXPECT_EQ(combo->Style(), csDropDownList);
        EXPECT_EQ(combo->Color(), clInfoBk);
        EXPECT_TRUE(combo->Ctl3D());
        EXPECT_EQ(combo->Font()->Size(), 9);
        ASSERT_EQ(combo->Items()->Count(), 3);
        // Indexes count from 0, so 1 is the middle entry: "poziom" and "normalne", the captions
        // the position table expects.
        EXPECT_EQ(combo->ItemIndex(), 1);
    }
    // Text ends every item with a line break, the last one included, hence the trailing \r\n.
    EXPECT_EQ(form->CBInfoPanel->Items()->Text(), "brak\r\npoziom\r\nwszystko\r\n");
    EXPECT_EQ(form->CBSzybkosc->Items()->Text(), "wolne\r\nnormalne\r\nszybkie\r\n");

    // Boxes, radio buttons and the basic group's row labels sit on the group colour.
    for (TControl* c : std::initializer_list<TControl*>{form->CkPoziom, form->CkEkran, form->CkPierwszaSylaba,
                                                        form->RBNazywanie, form->RBSamodzielny, form->LPoziom,
                                                        form->LSzybkosc, form->LPoziomMaterial}) {
        SCOPED_TRACE(c->Name());
        EXPECT_EQ(c->Color(), clSkyBlue);
    }
    // The row labels are opaque and paint their own background, so their colour has to match the
    // group. The titles are transparent and need no such match.
    EXPECT_FALSE(form->LPoziom->Transparent());
    EXPECT_FALSE(form->LPoziomMaterial->Transparent());
    EXPECT_EQ(form->CkPoziom->Font()->Name(), "Arial");
    EXPECT_EQ(form->CkPoziom->Font()->Size(), 10);
}

TEST_F(SettingsFormTest, BasicGroupStripsLieBelowTheRowLabels) {
    TPanel* g = form->PBasicGroup;
    std::vector<TShape*> shapes;
    // firstLabel starts one past the last index, so that any label found is smaller. The loop
    // leaves the highest index of a shape and the lowest index of a label.
    int lastShape = -1, firstLabel = g->ControlCount();
    for (int i = 0; i < g->ControlCount(); ++i) {
        if (auto* sh = dynamic_cast<TShape*>(g->Controls(i))) {
            shapes.push_back(sh);
            lastShape = i;
        } else if (dynamic_cast<TLabel*>(g->Controls(i)) && i < firstLabel) {
            firstLabel = i;
        }
    }
    // Also guards the fixed indexes used below. The frame was created first and is shapes[0]; the
    // strips are 1 to 3.
    ASSERT_EQ(shapes.size(), 4u);     // the frame and three strips
    // Among these controls a lower index is painted earlier, so comparing the two extremes settles
    // the order for all pairs of shape and label at once.
    EXPECT_LT(lastShape, firstLabel); // every label paints over every strip
    EXPECT_EQ(shapes[1]->BoundsRect(), Rect(0, 0, 200, 70));
    // The second strip is as high as the first, 70, and ends at the bottom of the group: 107 to
    // 177.
    EXPECT_EQ(shapes[2]->BoundsRect(), Rect(0, 177 - 70, 200, 177));
    // In numbers this is Rect(1, 35, 199, 167), as 177 / 5 = 35 and 177 * 3 / 4 = 132. It reaches
    // over the lower edge of the first strip at 70 and the upper edge of the second at 107, and
    // leaves 1 px free on either side for the group frame. The multiplication has to come before
    // the division, since 3 / 4 alone would be 0.
    EXPECT_EQ(shapes[3]->BoundsRect(), Rect(1, 177 / 5, 1 + 198, 177 / 5 + 177 * 3 / 4));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(shapes[i]->Brush()->Color(), clSkyBlue);
    EXPECT_EQ(shapes[1]->Pen()->Color(), clBlack);
    // A pen in the fill colour leaves this strip without a visible outline, so it blends into the
    // strips it overlaps.
    EXPECT_EQ(shapes[3]->Pen()->Color(), clSkyBlue);
}

TEST_F(SettingsFormTest, HintsAreOnTheRightControls) {
    // An empty hint is an expectation too: the control must have none, so that a hint does not
    // spread to neighbours such as the frames and titles.
    struct Hinted {
        TControl* control;
        const char* hint;
    } hints[] = {
        {form->CkPoziom, "Początkowy poziom trudności."},
        {form->EPoziom, "Początkowy poziom trudności."},
        {form->UDPoziom, "Początkowy poziom trudności."},
        {form->LPoziom, ""},
        {form->ECzasTreningu, "Ilość czasu przeznaczonego na trening."},
        {form->UDCzasReakcji, "Maksymalna ilość czasu przeznaczona\nna rozwiązanie pojedyńczego zadania."},
        {form->CkLiczbaPoprawek, "Maksymalna liczba dopuszczalnych poprawek\ndla pojedyńczego zadania."},
        {form->LInfoPanel, "Informacja wyswietlana na pasku\nkontrolnym cwiczenia."},
        {form->CBInfoPanel, "Informacja wyswietlana na pasku\nkontrolnym cwiczenia."},
        {form->LSzybkosc, "Opóźnienia pomiędzy zdarzeniami podczas zadania."},
        {form->CBSzybkosc, "Opóźnienia pomiędzy zdarzeniami podczas zadania."},
        {form->PBasicGroup, "Ustawienia podstawowe."},
        {form->PRegulacjaPoziomuTrudnosci, "Progi poziomu trudności"},
        {form->EPoziomWyzszy, "Procent poprawnych odpowiedzi koniecznych\ndo klasyfikacji na poziom wyższy."},
        {form->UDPoziomNizszy,
         "Procent poprawnych odpowiedzi, poniżej którego\nnastępuje klasyfikacja na poziom niższy."},
        {form->EPoziomAktualny, ""},
        {form->PPodpowiedzi, ""},
        {form->ShTryb, ""},
        {form->LTitleZestaw, ""},
    };
    for (const Hinted& h : hints) {
        SCOPED_TRACE(h.control->Name());
        EXPECT_EQ(Utf8(h.control->Hint()), h.hint);
    }
    // The threshold row labels carry their row's hint.
    int hinted = 0;
    // The threshold row labels have no member in the form, so this one is found by its caption
    // among the children of the group.
    for (int i = 0; i < form->PRegulacjaPoziomuTrudnosci->ControlCount(); ++i) {
        TControl* c = form->PRegulacjaPoziomuTrudnosci->Controls(i);
        if (Utf8(c->Caption()) == "wyższy") {
            EXPECT_EQ(c->Hint(), form->EPoziomWyzszy->Hint());
            EXPECT_EQ(c->Left(), 37);
            EXPECT_EQ(c->Top(), 35);
            // Counted because the checks above sit behind a condition: without a matching label
            // the loop would pass having compared nothing.
            ++hinted;
        }
    }
    EXPECT_EQ(hinted, 1);
}

TEST_F(SettingsFormTest, RangesAndStartingValues) {
    // One row per up-down, with the edit it must be tied to. The starting position lies inside the
    // range in every row, and for the reaction time it is also on a step: from 10 in steps of 5 up
    // to 30.
    struct Range {
        TUpDown* upDown;
        int min, max, increment, position;
        TEdit* edit;
    } ranges[] = {
        {form->UDPoziom, 1, 14, 1, 1, form->EPoziom},
        {form->UDCzasTreningu, 5, 60, 1, 30, form->ECzasTreningu},
        {form->UDCzasReakcji, 10, 120, 5, 30, form->ECzasReakcji},
        {form->UDLiczbaPoprawek, 0, 3, 1, 0, form->ELiczbaPoprawek},
        {form->UDPoziomWyzszy, 15, 100, 1, 80, form->EPoziomWyzszy},
        {form->UDPoziomNizszy, 0, 85, 1, 60, form->EPoziomNizszy},
        {form->VantrelUDPoziomPor, 1, 6, 1, 1, form->VantrelEPoziomPor},
        {form->VantrelUDPoziomPow, 1, 7, 1, 1, form->VantrelEPoziomPow},
        {form->VantrelUDPoziomPrz, 1, 3, 1, 1, form->VantrelEPoziomPrz},
        {form->UDNazPrezSluch, 1, 10, 1, 5, form->ENazPrezSluch},
        {form->UDPowPrezSluch, 1, 10, 1, 5, form->EPowPrezSluch},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.upDown->Name());
        EXPECT_EQ(r.upDown->Min(), r.min);
        EXPECT_EQ(r.upDown->Max(), r.max);
        EXPECT_EQ(r.upDown->Increment(), r.increment);
        EXPECT_EQ(r.upDown->Position(), r.position);
        // The link between the two controls is checked apart from the text, because equal numbers
        // at the start would not prove that a later change of position reaches the edit.
        EXPECT_EQ(r.upDown->Associate(), r.edit);
        EXPECT_EQ(r.edit->Text(), IntToStr(r.position));
    }
    // The material level up-downs stand beside their edits, 16 wide.
    EXPECT_EQ(form->VantrelUDPoziomPrz->Width(), 16);
    // 25 is the width of the flat edits in the table, so the up-down starts where its edit ends.
    EXPECT_EQ(form->VantrelUDPoziomPrz->Left(), form->VantrelEPoziomPrz->Left() + 25);
    // The position follows the measured width of the label plus a gap of 10, which is why these
    // edits are missing from the table of fixed positions.
    EXPECT_EQ(form->VantrelEPoziomPor->Left(),
              form->LPoziomMaterial->Left() + form->LPoziomMaterial->Width() + 10);
    // The edits can share one rectangle because the handlers show one material pair at a time. If
    // two were visible together, one would cover the other.
    EXPECT_EQ(form->VantrelEPoziomPor->BoundsRect(), form->VantrelEPoziomPrz->BoundsRect());
}

TEST_F(SettingsFormTest, StatesWhenFirstShown) {
    // The table describes the form after FormShow has brought the states in line, so the form is
    // shown before anything is read.
    form->Show();
    // The rows for edits, up-downs and labels have checked set to false, as these have no check
    // state. Two things are easy to take for slips: hidden material edits stay enabled, and the
    // corrections row is disabled although its hidden box is checked.
    struct State {
        TControl* control;
        bool checked, visible, enabled;
    } states[] = {
        {form->CkPoziom, true, true, true},
        {form->EPoziom, false, true, true},
        {form->CkPorownania, false, true, true},
        {form->VantrelEPoziomPor, false, false, true},
        {form->VantrelEPoziomPow, false, true, false},
        {form->VantrelUDPoziomPow, false, true, false},
        {form->VantrelEPoziomPrz, false, false, true},
        {form->LPoziomMaterial, false, true, false},
        {form->CkCzasTreningu, true, false, true},
        {form->ECzasTreningu, false, true, true},
        {form->CkCzasReakcji, false, true, true},
        {form->ECzasReakcji, false, true, false},
        {form->UDCzasReakcji, false, true, false},
        {form->CkLiczbaPoprawek, true, false, true},
        {form->LLiczbaPoprawek, false, true, false},
        {form->ELiczbaPoprawek, false, true, false},
        {form->UDLiczbaPoprawek, false, true, false},
        {form->EPoziomWyzszy, false, true, true},
        {form->UDPoziomNizszy, false, true, true},
        {form->CkInformacjaWzrokowa, true, true, true},
        {form->CkInformacjaSluchowa, false, true, true},
        {form->CkKlawiatura, true, true, true},
        {form->CkPanel, false, true, true},
        {form->CkMysz, true, true, true},
        {form->CkEkran, false, true, true},
        {form->CkPierwszaLitera, true, true, true},
        {form->CkPierwszaSylaba, false, true, true},
        {form->RBNazywanie, true, true, true},
        {form->RBPowtarzanie, false, true, true},
        {form->CkPrezDzw, true, true, true},
        {form->ENazPrezSluch, false, true, true},
        {form->EPowPrezSluch, false, true, false},
        {form->UDPowPrezSluch, false, true, false},
        {form->RBNadzorowany, true, true, true},
        {form->RBSamodzielny, false, true, true},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.control->Name());
        // CheckedState gives an optional value. value_or(false) lets one table serve controls with
        // and without a check state, at the price that an unchecked box and a control that cannot
        // be checked look alike here.
        EXPECT_EQ(s.control->CheckedState().value_or(false), s.checked);
        EXPECT_EQ(s.control->Visible(), s.visible);
        EXPECT_EQ(s.control->Enabled(), s.enabled);
    }
}

TEST_F(SettingsFormTest, DesignedFormIsACentredDialog) {
    EXPECT_EQ(Utf8(form->Caption()), "Ostrelka - Ekspresja: Ustawienia");
    EXPECT_EQ(form->Name(), "QuimbelPanelForm");
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons({biSystemMenu}));
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->BorderWidth(), 8);
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_TRUE(form->AutoSize());
    // The panel's 608 and the border width of 8 on both sides make 624; the remaining 6 belong to
    // the window frame. With AutoSize on, a wider panel would change this figure.
    EXPECT_EQ(form->Width(), 630);
    EXPECT_EQ(form->Panel_Quimbel->Parent(), form);
    EXPECT_EQ(form->Panel_Quimbel->Owner(), form);

    for (TButton* b : {form->BZastosuj, form->BAnuluj}) {
        EXPECT_EQ(b->Parent(), form);
        EXPECT_EQ(b->Font()->Name(), "MS Sans Serif");
        EXPECT_EQ(b->Font()->Size(), 8);
        // The buttons need no handler: in a modal showing their ModalResult alone ends the dialog,
        // as ShownAsADialogApplyAndCancelEndIt shows.
        EXPECT_FALSE(static_cast<bool>(b->OnClick));
    }
    // Default and Cancel are what lets Enter and Escape press these buttons from the keyboard.
    EXPECT_TRUE(form->BZastosuj->Default());
    EXPECT_EQ(form->BZastosuj->ModalResult(), mrOk);
    EXPECT_TRUE(form->BAnuluj->Cancel());
    EXPECT_EQ(form->BAnuluj->ModalResult(), mrCancel);
    // The right edges line up: 528 + 80 = 608, the width of the panel, which starts at 0.
    EXPECT_EQ(form->BZastosuj->Left() + form->BZastosuj->Width(),
              form->Panel_Quimbel->Left() + form->Panel_Quimbel->Width());
    // The gap below the panel is 8, so a panel 335 high puts the buttons at 343.
    EXPECT_EQ(form->BZastosuj->Top(), form->Panel_Quimbel->Top() + form->Panel_Quimbel->Height() + 8);
}

TEST_F(SettingsFormTest, AddingTheButtonsAgainReplacesThem) {
    // The form already has its two buttons at this point. A second call has to remove them before
    // adding new ones, otherwise the count below would be 4.
    form->AddDialogButtons(form->Panel_Quimbel, form);
    int buttons = 0;
    for (int i = 0; i < form->ControlCount(); ++i)
        if (dynamic_cast<TButton*>(form->Controls(i))) ++buttons;
    EXPECT_EQ(buttons, 2);
    // The form keeps its own pointers to these two buttons. After a replacement they must lead to
    // the new ones and not to the pair that was removed.
    EXPECT_EQ(form->DefaultButton(), form->BZastosuj);
    EXPECT_EQ(form->CancelButton(), form->BAnuluj);

    // Without a panel or a form there is nothing to do.
    TButton* apply = form->BZastosuj;
    form->AddDialogButtons(nullptr, form);
    form->AddDialogButtons(form->Panel_Quimbel, nullptr);
    // The same pointer as before shows that the calls with a null argument stopped before
    // replacing anything.
    EXPECT_EQ(form->BZastosuj, apply);
}

// The base form with the rows this module leaves out: they follow one another below the four
// numeric rows, and the group grows with them.
TEST(BasePanelCont, OptionalRowsAndOtherFlags) {
    // This test has no fixture behind it, so it sets up the headless backend itself before the
    // first control is created.
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    // The owner lives on the stack and owns the form, which in turn owns the panel. Both go when
    // the test ends, so neither is freed by hand.
    TComponent owner(nullptr);
    // The last five flags line up with the boxShown column further down: false, true, false, true,
    // false. The first two are true, and both optional rows are present.
    auto* form = new CBasePanelCont(&owner, true, true, false, true, false, true, false);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 608, 400);
    // Read before CreateBaseGroups runs, since that call is the one that could change it.
    const TColor before = panel->Color();
    form->CreateBaseGroups(panel, &owner, form, true, clSkyBlue);

    EXPECT_EQ(panel->Color(), before); // asked to keep its colour
    // n = 8 rows: G = trunc(9.1 * 25) = 227, P = trunc(227 / 9.3) = 24.
    EXPECT_EQ(form->PBasicGroup->Height(), 227);
    // The thresholds group hangs from the bottom of the panel: 120 for its height and 15 of margin
    // make 135. A panel of 335 puts it at 200, this one of 400 at 265.
    EXPECT_EQ(form->PRegulacjaPoziomuTrudnosci->Top(), 400 - 135);
    ASSERT_NE(form->LMinLiczbaZadan, nullptr);
    EXPECT_EQ(form->LMinLiczbaZadan->Name(), "");
    // Row k stands at k * 24 + 5. The four numeric rows take k = 1 to 4, so the first optional one
    // is at 125 and the second at 149.
    EXPECT_EQ(form->LMinLiczbaZadan->Top(), 5 * 24 + 5);
    EXPECT_EQ(form->LMinLiczbaZadan->Width(), 160);
    // Centres a 21 px edit on a 15 px label: (15 - 21) / 2 = -3, hence 122.
    EXPECT_EQ(form->EMinLiczbaZadan->Top(), 5 * 24 + 5 + (15 - 21) / 2);
    EXPECT_EQ(form->UDMinLiczbaZadan->Max(), 100);
    EXPECT_EQ(form->LMinLiczbaZadan->Hint(), form->EMinLiczbaZadan->Hint());
    EXPECT_EQ(form->CkLiczbaPowtPrez->Top(), 6 * 24 + 5);
    EXPECT_TRUE(form->ELiczbaPowtPrez->ReadOnly());
    EXPECT_EQ(form->UDLiczbaPowtPrez->Min(), 0);
    EXPECT_EQ(form->UDLiczbaPowtPrez->Max(), 4);
    // The two combo rows come last and sit one pixel lower than the pattern of the numeric rows:
    // 174 and 198.
    EXPECT_EQ(form->LInfoPanel->Top(), 7 * 24 + 6);
    EXPECT_EQ(form->LSzybkosc->Top(), 8 * 24 + 6);
    // The last row must still end inside the group, which is what growing the group with the row
    // count is for.
    EXPECT_LE(form->CBSzybkosc->Top() + form->CBSzybkosc->Height(), 227);

    // The flags choose box or label per row.
    struct Row {
        TCheckBox* box;
        TLabel* label;
        bool boxShown;
    } rows[] = {
        {form->CkPoziom, form->LPoziom, false},
        {form->CkCzasTreningu, form->LCzasTreningu, true},
        {form->CkCzasReakcji, form->LCzasReakcji, false},
        {form->CkLiczbaPoprawek, form->LLiczbaPoprawek, true},
        {form->CkLiczbaPowtPrez, form->LLiczbaPowtPrez, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box->Name());
        EXPECT_EQ(r.box->Visible(), r.boxShown);
        EXPECT_EQ(r.label->Visible(), !r.boxShown);
        EXPECT_EQ(r.label->Top(), r.box->Top());
    }
    // The error information group stays in the base form.
    ASSERT_NE(form->RBDetekcja, nullptr);
    EXPECT_TRUE(form->RBDetekcja->Checked());
    // The product is taken first: 62 * 13 = 806, and 806 / 20 = 40.
    EXPECT_EQ(form->RBAnaliza->Top(), 62 * 13 / 20);

    // The minimum tasks edit is validated; the extra presentation edit is not.
    form->Show();
    // The edit needs the focus first, because the check runs when the focus leaves it. Setting the
    // text alone does not start it.
    backend.QueueFocus(form->EMinLiczbaZadan);
    platform::ProcessPending();
    // One below the minimum of 1. Leaving the edit reports the value and puts the nearest limit in
    // its place.
    form->EMinLiczbaZadan->SetText("0");
    form->ELiczbaPowtPrez->SetText("x");
    backend.QueueFocus(form->EPoziom);
    platform::ProcessPending();
    EXPECT_EQ(form->EMinLiczbaZadan->Text(), "1");
    // Exactly one message also shows that the "x" in the other edit raised none. The assertion
    // protects the index used on the next line.
    ASSERT_EQ(backend.Dialogs().size(), 1u);
    EXPECT_EQ(platform::Cp1250ToUtf8(backend.Dialogs()[0].text),
              "Wartość poza zakresem: 0.\nDopuszczalny zakres to: 1 - 100.");
    EXPECT_EQ(form->ELiczbaPowtPrez->Text(), "x");
    form->Hide();
}

TEST_F(SettingsFormTest, ThresholdRowsHaveTheirLabelsAndPercentSigns) {
    // The label and the percent sign of a row are found by their common top, so top serves as the
    // search key as well as the expected position.
    struct Row {
        const char* caption;
        int top;
        TEdit* edit; // whose hint the row label carries; nullptr: no hint
    } rows[] = {
        {"wyższy", 35, form->EPoziomWyzszy},
        {"niższy", 60, form->EPoziomNizszy},
        {"aktualny", 86, nullptr},
    };
    TPanel* group = form->PRegulacjaPoziomuTrudnosci;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        TLabel* label = nullptr;
        int percents = 0;
        for (int i = 0; i < group->ControlCount(); ++i) {
            auto* l = dynamic_cast<TLabel*>(group->Controls(i));
            // Skips whatever is not a label, and the labels of other rows. The title at 2 falls
            // out here too.
            if (!l || l->Top() != r.top) continue;
            if (Utf8(l->Caption()) == r.caption) label = l;
            if (l->Caption() == "%") {
                ++percents;
                EXPECT_EQ(l->Left(), 158);
                EXPECT_TRUE(l->Transparent());
                EXPECT_EQ(l->Hint(), "");
            }
        }
        ASSERT_NE(label, nullptr);
        // Counted for each row, because the checks on the percent sign sit inside a condition and
        // would not run at all if the sign were absent or at another height.
        EXPECT_EQ(percents, 1);
        EXPECT_EQ(label->Left(), 37);
        EXPECT_TRUE(label->Transparent());
        // A row without an edit, the current range, must have an empty hint on its label.
        EXPECT_EQ(label->Hint(), r.edit ? r.edit->Hint() : AnsiString());
        if (r.edit) {
            // Needed beside the comparison above, which would also hold if the label and the edit
            // both had no hint.
            EXPECT_FALSE(r.edit->Hint().empty());
            EXPECT_EQ(r.edit->Top(), r.top - 3); // centred on the label
        }
    }
}

TEST_F(SettingsFormTest, MaterialLevelEditsTakeTheirTabOrderInCreationOrder) {
    // 0, 1 and 1 applied one after another: the proverbs edit takes place 1 and pushes the
    // sayings edit to 2; the three lead the group's tab order, ahead of the check boxes.
    EXPECT_EQ(form->VantrelEPoziomPor->TabOrder(), 0);
    EXPECT_EQ(form->VantrelEPoziomPrz->TabOrder(), 1);
    EXPECT_EQ(form->VantrelEPoziomPow->TabOrder(), 2);
    // The three edits fill places 0 to 2, so the first check box cannot come before 3.
    EXPECT_GT(form->CkPorownania->TabOrder(), 2);
}
