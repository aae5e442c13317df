// TRadioButton: checking unchecks the other radio buttons of the same parent silently and
// then runs its own OnClick; unchecking runs nothing; the group is the parent only.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/UpDown.h"
#include "platform/win/Windows.h"

namespace {

// Three groups are set up side by side: A and B share a panel with a check box, C sits alone in a
// group box and D stands directly on the form. The handlers installed here append to one log, so a
// test can compare the checked state with the order in which handlers ran. Checking by code also
// reaches those handlers, which is why some tests clear the log after preparing a state.
class RadioScope : public FormFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use Make and form.
        FormFixture::SetUp();
        group1 = Make<TPanel>();
        group1->SetBounds(10, 10, 185, 100);
        group2 = Make<TGroupBox>(nullptr, 200, 10);
        a = Radio("A", group1, 20);
        b = Radio("B", group1, 40);
        box = Make<TCheckBox>(group1, 16, 60);
        c = Radio("C", group2, 20);
        d = Radio("D", form, 150); // straight on the form: a group of its own
        box->OnClick = [&](TObject*) { clicks.push_back("box"); };
    }

    // Creates a named button whose handler logs the name. The name is read when the click happens,
    // not when the handler is installed.
    TRadioButton* Radio(const char* name, TWinControl* parent, int top) {
        auto* r = Make<TRadioButton>(parent, 16, top);
        r->SetName(name);
        // The pointer r is captured by value: it is a local, and a reference to it would dangle
        // once this function returns.
        r->OnClick = [this, r](TObject* sender) {
            EXPECT_EQ(sender, r);
            clicks.push_back(r->Name());
        };
        return r;
    }

    // Packs the five states into one string in the fixed order A, B, box, C, D, so a single
    // comparison also catches a control that changed by mistake. With A and C checked the result
    // is "10010".
    std::string Checked() const {
        std::string s;
        // The casts give the braced list one element type; value_or(false) turns a missing state
        // into '0'.
        for (TWinControl* x :
             {static_cast<TWinControl*>(a), static_cast<TWinControl*>(b), static_cast<TWinControl*>(box),
              static_cast<TWinControl*>(c), static_cast<TWinControl*>(d)})
            s += x->CheckedState().value_or(false) ? '1' : '0';
        return s;
    }

    TPanel* group1 = nullptr;
    TGroupBox* group2 = nullptr;
    TRadioButton *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    TCheckBox* box = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(RadioScope, CheckingUnchecksOnlyRadioSiblingsOfTheSameParentSilently) {
    a->SetChecked(true);
    box->SetChecked(true);
    c->SetChecked(true);
    d->SetChecked(true);
    EXPECT_EQ(Checked(), "10111");
    // The four preparing calls have logged clicks of their own. Dropping them makes the later
    // {"B"} prove that A was unchecked without its handler running.
    clicks.clear();

    b->SetChecked(true);
    EXPECT_EQ(Checked(), "01111"); // A unchecked; box, C and D untouched
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    b->SetChecked(true);  // already checked: nothing
    b->SetChecked(false); // unchecking: no OnClick
    EXPECT_EQ(Checked(), "00111");
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

TEST_F(RadioScope, SiblingsAreAlreadyUncheckedWhenTheOwnHandlerRuns) {
    a->SetChecked(true);
    std::string seen;
    // Replaces the logging handler with one that takes a snapshot from inside the click. "01000"
    // shows that A is already off and B already on at that moment.
    b->OnClick = [&](TObject*) { seen = Checked(); };
    b->SetChecked(true);
    EXPECT_EQ(seen, "01000");
}

TEST_F(RadioScope, UserClicksCheckAnUncheckedButtonAndIgnoreACheckedOne) {
    backend->QueueClickOn(a);
    Run();
    EXPECT_EQ(Checked(), "10000");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    // A second click on the checked button leaves both the state and the log as they were.
    backend->QueueClickOn(a);
    Run();
    EXPECT_EQ(Checked(), "10000");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    // Two clicks are queued for one Run and handled in order. B switches A off, while C belongs to
    // another group and joins it, giving "01010".
    backend->QueueClickOn(b);
    backend->QueueClickOn(c);
    Run();
    EXPECT_EQ(Checked(), "01010");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(RadioScope, MovingToAnotherParentChangesTheGroup) {
    a->SetChecked(true);
    c->SetChecked(true);
    a->SetParent(group2);
    // Setting a checked button to checked again does nothing, so A is unchecked first. The next
    // call is then a real change, and it clears C in the new group.
    a->SetChecked(false);
    a->SetChecked(true);
    EXPECT_FALSE(c->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST(RadioButton, Defaults) {
    TRadioButton r(nullptr);
    EXPECT_EQ(r.Width(), 113);
    EXPECT_EQ(r.Height(), 17);
    EXPECT_FALSE(r.Checked());
    EXPECT_TRUE(r.TabStop());
    r.SetChecked(true); // no parent: no siblings, still runs its handler
    EXPECT_EQ(r.CheckedState(), std::optional<bool>(true));
}

TEST(GroupBox, ChildrenArePlacedFromItsTopLeftCorner) {
    // The group box owns the radio button created below, so the final delete releases both.
    TGroupBox* g = new TGroupBox(nullptr);
    EXPECT_EQ(g->ClientOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(g->ClientWidth(), g->Width());
    auto* r = new TRadioButton(g);
    r->SetParent(g);
    r->SetBounds(28, 18, 113, 17);
    // The box moves after its child has been placed. The child's offset of 28,18 still counts from
    // the box's corner, so both expressions name the same screen point.
    g->SetBounds(8, 28, 176, 85);
    EXPECT_EQ(r->ClientToScreen(TPoint{0, 0}), g->ClientToScreen(TPoint{28, 18}));
    delete g;
}

} // namespace

namespace {

using RadioGroupInput = FormFixture;

TEST_F(RadioGroupInput, ItemIndexChecksOneItemAndFollowsItemEdits) {
    auto* group = Make<TRadioGroup>();
    group->SetBounds(10, 10, 150, 100);
    group->SetCaption("Tempo");
    for (const char* s : {"wolne", "normalne", "szybkie"})
        group->Items()->Add(s);
    std::vector<int> clicks;
    // Logs the index as seen inside the handler, which shows that the new value is in place before
    // the handler runs.
    group->OnClick = [&](TObject*) { clicks.push_back(group->ItemIndex()); };
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(1);
    group->SetItemIndex(1);
    group->SetItemIndex(5); // no such item: none
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(2);
    // Removing an item above the checked one shifts the index from 2 to 1, with the same item
    // still checked.
    group->Items()->Delete(0);
    EXPECT_EQ(group->ItemIndex(), 1);
    // This time the checked item itself goes, so nothing is checked any more.
    group->Items()->Delete(1);
    EXPECT_EQ(group->ItemIndex(), -1);
    // Five calls or edits left no entry here: the repeated 1, the invalid 5 and the two deletions
    // among them ran no handler.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));

    // A press on the first row checks it.
    const TRect row = group->ItemRect(0);
    // ItemRect is relative to the group, which stands at 10,10 on the form, so 10 is added to both
    // coordinates. The point lies 5 pixels into the row at half its height.
    backend->QueueClick(form, 10 + row.Left + 5, 10 + row.Top + row.Height() / 2);
    Run();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 0}));
}

TEST(NameAndCaption, ControlsWithoutTextDoNotTakeTheirName) {
    TComponent owner(nullptr);
    auto* updown = new TUpDown(&owner);
    auto* shape = new TShape(&owner);
    auto* box = new TCheckBox(&owner);
    updown->SetName("UDPoziom");
    shape->SetName("ShZestaw");
    box->SetName("CkPoziom");
    EXPECT_EQ(updown->Caption(), "");
    EXPECT_EQ(shape->Caption(), "");
    EXPECT_EQ(box->Caption(), "CkPoziom"); // a caption equal to the old name follows it
}

} // namespace

namespace {

TEST_F(RadioScope, ArrowKeysMoveThroughTheGroupAndCheck) {
    Run();
    a->SetChecked(true);
    a->SetFocus();
    // Checking A from code was logged, so the log is emptied before the keys are sent.
    clicks.clear();
    backend->QueueKey(VK_DOWN);
    Run();
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(Checked(), "01000");
    backend->QueueKey(VK_DOWN); // wraps round to A, skipping the check box
    backend->QueueKey(VK_UP);
    Run();
    EXPECT_EQ(Checked(), "01000");
    // The state is "01000" both before and after the last two keys, so the log is what proves the
    // round trip: Down from B checks A, then Up from A checks B.
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A", "B"}));
}

} // namespace
