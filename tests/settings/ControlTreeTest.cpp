// The range clamp, the value collector with the properties text it feeds, and the names.
#include "tests/support/DefaultProperties.h"
#include <set>

#include "SettingsFixture.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/RadioGroup.h"

namespace {

const char* const kDefaultProperties = testsupport::kDefaultProperties;

// Collects the panel's values as name and value pairs, then joins them as "name=value; ", the form
// the tests search in.
AnsiString PropertiesOf(TWinControl* panel) {
    LPAR list;
    CollectControlValues(panel, list);
    AnsiString text;
    ParlistToString(list, text);
    return text;
}

// A panel class of its own: the walks must not enter it.
class TOwnPanel : public TPanel {
public:
    using TPanel::TPanel;
};

// Owner and parent play different parts: the parent places the control in the tree that the walks
// follow, while the owner, as in the VCL, looks it up by name and frees it. That is why no test
// deletes a control, and why a top panel can do without a parent.
template <class T> T* Make(TComponent* owner, TWinControl* parent, const char* name) {
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

TEdit* MakeEdit(TComponent* owner, TWinControl* parent, const char* name, const char* text) {
    TEdit* e = Make<TEdit>(owner, parent, name);
    e->SetText(text);
    return e;
}

} // namespace

TEST_F(SettingsFormTest, PropertiesRightAfterConstruction) {
    LPAR list;
    list.emplace_back("stale", "pair"); // the collector empties the list first
    CollectControlValues(form->Panel_Quimbel, list);
    // An exact count: had the stale pair survived, there would be 47.
    ASSERT_EQ(list.size(), 46u);
    // Returns a marker that is no real value, so a missing key fails with a readable message.
    auto valueOf = [&](const char* key) {
        for (const PARAM& p : list)
            if (p.first == key) return p.second;
        return AnsiString("<absent>");
    };
    EXPECT_EQ(valueOf("QuimbelCkCzasReakcji"), "0");
    EXPECT_EQ(valueOf("QuimbelCBSzybkosc"), "normalne");
    EXPECT_EQ(valueOf("QuimbelEPoziomAktualny"), "60-80");
    // A hidden check box and a disabled edit count like the others.
    EXPECT_EQ(valueOf("QuimbelCkCzasTreningu"), "1");
    EXPECT_EQ(valueOf("QuimbelELiczbaPoprawek"), "0");

    AnsiString text;
    ParlistToString(list, text);
    // Comparing the whole text also fixes the order of the keys and the trailing separator.
    EXPECT_EQ(text, kDefaultProperties);
}

// Some expected items belong to controls that are not touched here: checking one radio button
// clears its partner, and the text "3" moves the up-down tied to that edit. The combo box reports
// the text of the chosen item, not its index.
TEST_F(SettingsFormTest, PropertiesFollowTheControls) {
    form->CkPrzyslowia->SetChecked(true);
    form->VantrelEPoziomPrz->SetText("3");
    form->RBSamodzielny->SetChecked(true);
    form->CBSzybkosc->SetItemIndex(2);
    const AnsiString text = PropertiesOf(form->Panel_Quimbel);
    for (const char* item : {"QuimbelCkPrzyslowia=1; ", "QuimbelCkPoziom=0; ", "QuimbelVantrelEPoziomPrz=3; ",
                             "QuimbelVantrelUDPoziomPrz=3; ", "QuimbelRBSamodzielny=1; ",
                             "QuimbelRBNadzorowany=0; ", "QuimbelCBSzybkosc=szybkie; "}) {
        // The items include the closing "; ", so "=3" cannot be satisfied by a longer number such
        // as "=30".
        EXPECT_NE(text.find(item), AnsiString::npos) << item;
    }
}

// Each edit takes its limits from the up-down tied to it: reaction time runs from 10 to 120, so
// "200" becomes "120" and "3" becomes "10". An empty edit stays empty and is not filled with the
// minimum.
TEST_F(SettingsFormTest, ClampBringsEditsIntoRange) {
    struct Case {
        TEdit* edit;
        const char* text;
        const char* clamped;
    } cases[] = {
        {form->ECzasReakcji, "200", "120"},  {form->ECzasReakcji, "3", "10"},
        {form->ECzasReakcji, "", ""},        {form->ECzasReakcji, "55", "55"},
        {form->VantrelEPoziomPrz, "9", "3"}, {form->VantrelEPoziomPrz, "0", "1"},
        {form->EPoziom, "15", "14"},         {form->ENazPrezSluch, "11", "10"},
        {form->EPoziomNizszy, "-4", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit->Name()) + " " + c.text);
        c.edit->SetText(c.text);
        ClampUpDownEdits(form); // the form itself: Panel_Quimbel is entered
        EXPECT_EQ(c.edit->Text(), c.clamped);
        // Every pass walks the whole form, so the edit is left holding a plain number before the
        // next case runs.
        c.edit->SetText("1");
    }
    // The up-down follows its edit.
    form->ECzasReakcji->SetText("500");
    ClampUpDownEdits(form);
    EXPECT_EQ(form->UDCzasReakcji->Position(), 120);
}

// An empty text is passed over, but any other text that is no integer lets the conversion error
// out of the walk, so callers must be ready for EConvertError.
TEST_F(SettingsFormTest, ClampRaisesOnATextThatIsNoNumber) {
    form->EPowPrezSluch->SetText("abc"); // no exit validation on this edit
    EXPECT_THROW(ClampUpDownEdits(form), EConvertError);
}

// The walks compare the exact class. TOwnPanel derives from TPanel, so a dynamic_cast in its place
// would enter it and both halves of this test would fail.
TEST(ControlTree, WalksEnterOnlyExactPanelsAndGroupBoxes) {
    TComponent owner(nullptr);
    TPanel* top = Make<TPanel>(&owner, nullptr, "Top");
    MakeEdit(&owner, top, "B", "b");
    TGroupBox* box = Make<TGroupBox>(&owner, top, "Box");
    MakeEdit(&owner, box, "A", "a");
    TOwnPanel* own = Make<TOwnPanel>(&owner, top, "Own");
    TEdit* hidden = MakeEdit(&owner, own, "Hidden", "999");
    TUpDown* ud = Make<TUpDown>(&owner, own, "HiddenUD");
    ud->SetMax(5);
    ud->SetAssociate(hidden);
    // Set again after the association, so that 999 is there whatever linking the two did to the
    // text.
    hidden->SetText("999");

    LPAR list;
    CollectControlValues(top, list);
    // Two pairs only: the edit inside the group box counts, while the edit and the up-down inside
    // Own do not.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), PARAM("A", "a"));
    EXPECT_EQ(list.back(), PARAM("B", "b"));

    // The maximum of the up-down is 5, so an untouched 999 proves that its panel was skipped.
    ClampUpDownEdits(top);
    EXPECT_EQ(hidden->Text(), "999");
    ClampUpDownEdits(own); // entered directly, the same panel is clamped
    EXPECT_EQ(hidden->Text(), "5");
}

// What a control reports depends on its class: an edit its text, a check box or radio button 1 or
// 0, a combo box the chosen item, a radio group the index, with -1 when nothing is chosen. Labels,
// shapes and plain buttons add no pair.
TEST(ControlTree, ValuesByExactClass) {
    TComponent owner(nullptr);
    TPanel* top = Make<TPanel>(&owner, nullptr, "Top");
    TEdit* edit = MakeEdit(&owner, top, "E", "200");
    TUpDown* ud = Make<TUpDown>(&owner, top, "U");
    // The limit has to lie above 200; with a lower one the up-down could not take the edit's value
    // and the signed byte would not show.
    ud->SetMax(300);
    ud->SetAssociate(edit);
    edit->SetText("200");
    TCheckBox* ck = Make<TCheckBox>(&owner, top, "C");
    ck->SetChecked(true);
    Make<TRadioButton>(&owner, top, "R");
    TComboBox* cb = Make<TComboBox>(&owner, top, "CB");
    cb->SetStyle(csDropDownList);
    cb->Items()->Add("x");
    cb->Items()->Add("y");
    cb->SetItemIndex(1);
    TRadioGroup* rg = Make<TRadioGroup>(&owner, top, "RG");
    rg->Items()->Add("one");
    rg->Items()->Add("two");
    rg->SetItemIndex(1);
    TRadioGroup* none = Make<TRadioGroup>(&owner, top, "RGNone");
    none->Items()->Add("one");
    Make<TLabel>(&owner, top, "L")->SetCaption("label");
    Make<TShape>(&owner, top, "S");
    Make<TButton>(&owner, top, "Btn");

    LPAR list;
    CollectControlValues(top, list);
    AnsiString text;
    // The text comes out in name order, not in the order of creation. The collected list alone
    // gives no such promise, as NestedListsAreMergedInOrder shows.
    ParlistToString(list, text);
    // The up-down's position is reported as a signed byte: 200 shows as -56.
    EXPECT_EQ(text, "C=1; CB=y; E=200; R=0; RG=1; RGNone=-1; U=-56; ");
}

// A container's own values are appended as they are met, and the list of a nested panel is merged
// in. Since the inputs need not be sorted, the result depends on the exact merge steps; sorting
// instead would put A1 first and change the order.
TEST(ControlTree, NestedListsAreMergedInOrder) {
    TComponent owner(nullptr);
    TPanel* top = Make<TPanel>(&owner, nullptr, "Top");
    MakeEdit(&owner, top, "M", "1");
    TPanel* inner = Make<TPanel>(&owner, top, "Inner");
    MakeEdit(&owner, inner, "Z", "1");
    MakeEdit(&owner, inner, "A", "1");
    MakeEdit(&owner, top, "D", "1");
    TPanel* second = Make<TPanel>(&owner, top, "Second");
    TComponent otherOwner(nullptr); // the same name twice needs two owners
    // The value "0" tells this D from the other one in the result.
    MakeEdit(&otherOwner, second, "D", "0");
    MakeEdit(&owner, second, "N", "1");

    LPAR list;
    CollectControlValues(top, list);
    std::vector<AnsiString> order;
    // The last merge continues past D0: N1 goes after M1 and before Z1, and the rest, A1 and D1,
    // follows unchanged.
    for (const PARAM& p : list)
        order.push_back(p.first + p.second);
    // [M] merged with [Z, A]: Z goes after M, and A, met after Z, goes to the end; then D is
    // appended; [D0, N1] merges D0 before the first pair that sorts after it (M1).
    EXPECT_EQ(order, (std::vector<AnsiString>{"D0", "M1", "N1", "Z1", "A1", "D1"}));
}

// A null container still empties the list, so no old pairs survive, and clamping it does nothing.
TEST(ControlTree, EmptyAndMissingContainers) {
    LPAR list{{"k", "v"}};
    CollectControlValues(nullptr, list);
    EXPECT_TRUE(list.empty());
    EXPECT_NO_THROW(ClampUpDownEdits(nullptr));

    TComponent owner(nullptr);
    TPanel* top = Make<TPanel>(&owner, nullptr, "Top");
    Make<TUpDown>(&owner, top, "Alone"); // no associate: passed over
    EXPECT_NO_THROW(ClampUpDownEdits(top));
}

TEST_F(SettingsFormTest, EveryControlCarriesThePrefixOnce) {
    std::set<std::string> names;
    int numbered = 0;
    // A std::function, because the lambda has to call itself. It enters every windowed child, not
    // only the classes the collector enters.
    std::function<void(TWinControl*)> walk = [&](TWinControl* c) {
        for (int i = 0; i < c->ControlCount(); ++i) {
            TControl* child = c->Controls(i);
            const AnsiString& name = child->Name();
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(name.rfind("Quimbel", 0), 0u) << name;
            EXPECT_NE(name.rfind("QuimbelQuimbel", 0), 0u) << name;
            EXPECT_TRUE(names.insert(name).second) << name;
            // "Quimbel" has 7 letters, so a digit at index 7 marks a name made from a running
            // number.
            if (name.size() > 7 && isdigit(static_cast<unsigned char>(name[7]))) ++numbered;
            if (auto* w = dynamic_cast<TWinControl*>(child)) walk(w);
        }
    };
    walk(form->Panel_Quimbel);
    // Unnamed controls are numbered from 0 without a gap.
    ASSERT_GT(numbered, 0);
    // The count and the names must agree: with three numbered controls called 0, 1 and 3, the
    // look-up of 2 fails.
    for (int i = 0; i < numbered; ++i)
        EXPECT_EQ(names.count("Quimbel" + std::to_string(i)), 1u) << i;

    // Looked up with and without the prefix, so a control that was merely renamed, or missed by
    // the renaming, is found as well.
    for (const char* gone : {"QuimbelRBDetekcja", "QuimbelRBAnaliza", "RBDetekcja", "RBAnaliza"}) {
        EXPECT_EQ(owner->FindComponent(gone), nullptr) << gone;
        EXPECT_EQ(names.count(gone), 0u) << gone;
    }
    // The form keeps these members as null pointers, so code that uses them has to test them
    // first.
    EXPECT_EQ(form->RBDetekcja, nullptr);
    EXPECT_EQ(form->RBAnaliza, nullptr);
    EXPECT_EQ(form->PErrorInfoGroup, nullptr);
    // The work mode group took the error group's column.
    EXPECT_EQ(form->PTryb->Left(), 420);
}

// One counter runs through the whole walk, depth first. The label gets Q0 although it was made
// after the group; the group takes Q1, its shape Q2, and only then comes Own with Q3. Named
// controls get the prefix and use up no number.
TEST(PrefixControlNames, NumbersUnnamedChildrenInChildOrder) {
    TComponent owner(nullptr);
    CThisPanelCont cont(nullptr);
    TPanel* top = Make<TPanel>(&owner, nullptr, "");
    TPanel* group = Make<TPanel>(&owner, top, ""); // windowed: listed after the label
    TLabel* label = Make<TLabel>(&owner, top, ""); // graphic: listed first
    TShape* shape = Make<TShape>(&owner, group, "");
    TEdit* named = Make<TEdit>(&owner, group, "EPoziom");
    TOwnPanel* own = Make<TOwnPanel>(&owner, top, "");
    TEdit* inside = Make<TEdit>(&owner, own, "Inside");

    cont.PrefixControlNames(top, "Q");
    EXPECT_EQ(label->Name(), "Q0");
    EXPECT_EQ(group->Name(), "Q1");
    EXPECT_EQ(shape->Name(), "Q2");
    EXPECT_EQ(named->Name(), "QEPoziom");
    EXPECT_EQ(own->Name(), "Q3");
    EXPECT_EQ(inside->Name(), "Inside"); // not a TPanel: not entered
    EXPECT_EQ(top->Name(), "");          // the container itself keeps its name
    // The owner's look-up follows the new name and ignores case.
    EXPECT_EQ(owner.FindComponent("qepoziom"), named);
}

TEST(SettingsFormOwner, HostFindsControlsThroughItsApplication) {
    // Chosen before the form exists, since building it already creates controls.
    platform::UseHeadlessBackend();
    auto* form = new TQuimbelPanelForm(Application);
    EXPECT_EQ(Application->FindComponent("QuimbelEPoziom"), form->EPoziom);
    EXPECT_EQ(Application->FindComponent("QuimbelVantrelEPoziomPor"), form->VantrelEPoziomPor);
    EXPECT_EQ(Application->FindComponent("QuimbelPanelForm"), form);
    // The controls belong to Application, not to the form that made them. Freeing the form must
    // therefore take them along, or they would stay findable by name after it is gone.
    EXPECT_EQ(form->EPoziom->Owner(), Application);
    // Counted while the form is alive, so the drop after Free shows that its components left the
    // owner's list.
    const int before = Application->ComponentCount();
    form->Free();
    EXPECT_EQ(Application->FindComponent("QuimbelEPoziom"), nullptr);
    EXPECT_LT(Application->ComponentCount(), before);
}
