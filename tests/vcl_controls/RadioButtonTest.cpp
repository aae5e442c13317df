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

namespace {

class RadioScope : public FormFixture {
protected:
    void SetUp() override {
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

    TRadioButton* Radio(const char* name, TWinControl* parent, int top) {
        auto* r = Make<TRadioButton>(parent, 16, top);
        r->SetName(name);
        r->OnClick = [this, r](TObject* sender) {
            EXPECT_EQ(sender, r);
            clicks.push_back(r->Name());
        };
        return r;
    }

    std::string Checked() const {
        std::string s;
        for (TWinControl* x : {static_cast<TWinControl*>(a), static_cast<TWinControl*>(b),
                               static_cast<TWinControl*>(box), static_cast<TWinControl*>(c),
                               static_cast<TWinControl*>(d)})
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
    clicks.clear();

    b->SetChecked(true);
    EXPECT_EQ(Checked(), "01111"); // A unchecked; box, C and D untouched
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    b->SetChecked(true); // already checked: nothing
    b->SetChecked(false); // unchecking: no OnClick
    EXPECT_EQ(Checked(), "00111");
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

TEST_F(RadioScope, SiblingsAreAlreadyUncheckedWhenTheOwnHandlerRuns) {
    a->SetChecked(true);
    std::string seen;
    b->OnClick = [&](TObject*) { seen = Checked(); };
    b->SetChecked(true);
    EXPECT_EQ(seen, "01000");
}

TEST_F(RadioScope, UserClicksCheckAnUncheckedButtonAndIgnoreACheckedOne) {
    backend->QueueClickOn(a);
    Run();
    EXPECT_EQ(Checked(), "10000");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    backend->QueueClickOn(a);
    Run();
    EXPECT_EQ(Checked(), "10000");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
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
    TGroupBox* g = new TGroupBox(nullptr);
    EXPECT_EQ(g->ClientOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(g->ClientWidth(), g->Width());
    auto* r = new TRadioButton(g);
    r->SetParent(g);
    r->SetBounds(28, 18, 113, 17);
    g->SetBounds(8, 28, 176, 85);
    EXPECT_EQ(r->ClientToScreen(TPoint{0, 0}), g->ClientToScreen(TPoint{28, 18}));
    delete g;
}

} // namespace
