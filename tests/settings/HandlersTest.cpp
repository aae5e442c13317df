// The click handlers and the chains they start: a box set from code runs its own handler,
// which may set further boxes.
#include "SettingsFixture.h"
#include "platform/win/Windows.h"

namespace {

// What an edit and its up-down are expected to have in common. ExpectPair ignores enabled when
// visible is false, so {false, false} asks no more than that both are hidden.
struct PairState {
    bool visible, enabled;
};

} // namespace

class HandlersTest : public SettingsFormTest {
protected:
    // The base SetUp has to come first because form is used right after it. Tests that need the
    // form before its first showing are written against SettingsFormTest instead.
    void SetUp() override {
        SettingsFormTest::SetUp();
        form->Show(); // FormShow brings the states in line
    }

    // Compares Enabled for a visible pair alone, because a hidden one may stay enabled: on the
    // first showing the similes edit is hidden with Enabled still true. The text in what goes into
    // the trace, so a failure names the pair.
    void ExpectPair(TEdit* edit, TUpDown* upDown, PairState s, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(edit->Visible(), s.visible);
        EXPECT_EQ(upDown->Visible(), s.visible);
        if (s.visible) {
            EXPECT_EQ(edit->Enabled(), s.enabled);
            EXPECT_EQ(upDown->Enabled(), s.enabled);
        }
    }
    // Takes the pairs in the order Por, Pow, Prz. Every call in these tests expects exactly one of
    // the three to be visible.
    void ExpectMaterialPairs(PairState por, PairState pow, PairState prz) {
        ExpectPair(form->VantrelEPoziomPor, form->VantrelUDPoziomPor, por, "similes pair");
        ExpectPair(form->VantrelEPoziomPow, form->VantrelUDPoziomPow, pow, "sayings pair");
        ExpectPair(form->VantrelEPoziomPrz, form->VantrelUDPoziomPrz, prz, "proverbs pair");
    }
};

TEST_F(HandlersTest, MaterialChoiceChain) {
    constexpr PairState hidden{false, false};

    // The chain starts with the level box checked and the sayings pair visible but disabled. One
    // write has to uncheck the level box, disable its edit and up-down, and enable the sayings
    // pair and the material label.
    form->CkPowiedzenia->SetChecked(true);
    EXPECT_FALSE(form->CkPoziom->Checked());
    EXPECT_FALSE(form->EPoziom->Enabled());
    EXPECT_FALSE(form->UDPoziom->Enabled());
    ExpectMaterialPairs(hidden, {true, true}, hidden);
    EXPECT_TRUE(form->LPoziomMaterial->Visible());
    EXPECT_TRUE(form->LPoziomMaterial->Enabled());

    // Going straight from one material to another must not bring the level box back on the way,
    // although the previous material box gets unchecked.
    form->CkPrzyslowia->SetChecked(true);
    EXPECT_FALSE(form->CkPowiedzenia->Checked());
    EXPECT_FALSE(form->CkPoziom->Checked());
    ExpectMaterialPairs(hidden, hidden, {true, true});

    form->CkPorownania->SetChecked(true);
    EXPECT_FALSE(form->CkPrzyslowia->Checked());
    ExpectMaterialPairs({true, true}, hidden, hidden);

    // With no material left the level box comes back. The pair on view is then the sayings pair,
    // disabled, and not the similes pair that was just in use.
    form->CkPorownania->SetChecked(false);
    EXPECT_TRUE(form->CkPoziom->Checked());
    EXPECT_TRUE(form->EPoziom->Enabled());
    EXPECT_TRUE(form->UDPoziom->Enabled());
    ExpectMaterialPairs(hidden, {true, false}, hidden);
    EXPECT_TRUE(form->LPoziomMaterial->Visible());
    EXPECT_FALSE(form->LPoziomMaterial->Enabled());
}

TEST_F(HandlersTest, ExactlyOneMaterialBoxAfterEveryClick) {
    TCheckBox* boxes[] = {form->CkPoziom, form->CkPorownania, form->CkPowiedzenia, form->CkPrzyslowia};
    // A fixed walk of user clicks over the four boxes.
    const int clicks[] = {1, 1, 2, 3, 0, 2, 2, 0, 0, 3, 1, 3, 3, 2};
    // From the level box the walk leaves these indexes checked: 1, 0, 2, 3, 0, 2, 0, 0, 0, 3, 1,
    // 3, 0, 2. It covers switching between materials, unchecking a material box by a second click,
    // and clicking the level box while it is checked.
    for (int k : clicks) {
        boxes[k]->Click();
        int checked = 0;
        for (TCheckBox* b : boxes)
            checked += b->Checked();
        EXPECT_EQ(checked, 1) << "after clicking " << boxes[k]->Name();
        EXPECT_EQ(form->EPoziom->Enabled(), form->CkPoziom->Checked());
    }
}

TEST_F(HandlersTest, UncheckingTheLevelBoxBringsItBack) {
    int runs = 0;
    // Keeps a copy of the handler the form has bound, so that the wrapper can count a run and
    // still pass the click on. Without that call the box would stay unchecked.
    auto bound = form->CkPoziom->OnClick;
    form->CkPoziom->OnClick = [&](TObject* Sender) {
        ++runs;
        bound(Sender);
    };
    form->CkPoziom->Click(); // the user unchecks it
    EXPECT_TRUE(form->CkPoziom->Checked());
    EXPECT_TRUE(form->EPoziom->Enabled());
    EXPECT_TRUE(form->UDPoziom->Enabled());
    EXPECT_EQ(runs, 2); // the unchecking, then the re-checking from inside the handler

    // From code the same.
    form->CkPoziom->SetChecked(false);
    EXPECT_TRUE(form->CkPoziom->Checked());
}

TEST_F(HandlersTest, LevelBoxUnchecksTheMaterialBoxes) {
    form->CkPowiedzenia->SetChecked(true);
    form->CkPoziom->SetChecked(true); // as the data module writes group 0
    EXPECT_FALSE(form->CkPowiedzenia->Checked());
    EXPECT_TRUE(form->EPoziom->Enabled());
    // The sayings pair stays visible when its box is unchecked; it is just disabled.
    ExpectMaterialPairs({false, false}, {true, false}, {false, false});
}

TEST_F(HandlersTest, DataModuleWritesKeepOneGroup) {
    // SettingsToPanel writes the four boxes in this order; for group 3 the end state is one box.
    form->CkPoziom->SetChecked(false);
    // The write before this one does not last: no material box is checked yet, so the level box
    // checks itself again. The two writes of false meet boxes that are already unchecked, and it
    // takes the final write of true to turn the level box off.
    form->CkPorownania->SetChecked(false);
    form->CkPowiedzenia->SetChecked(false);
    form->CkPrzyslowia->SetChecked(true);
    EXPECT_FALSE(form->CkPoziom->Checked());
    EXPECT_TRUE(form->CkPrzyslowia->Checked());
    ExpectMaterialPairs({false, false}, {false, false}, {true, true});
}

TEST_F(HandlersTest, AtMostOneHint) {
    ASSERT_TRUE(form->CkPierwszaLitera->Checked());
    form->CkPierwszaSylaba->SetChecked(true);
    EXPECT_TRUE(form->CkPierwszaSylaba->Checked());
    EXPECT_FALSE(form->CkPierwszaLitera->Checked());
    // Unlike the material boxes, the hints may both be off: unchecking one does not bring the
    // other back.
    form->CkPierwszaSylaba->SetChecked(false);
    EXPECT_FALSE(form->CkPierwszaSylaba->Checked());
    EXPECT_FALSE(form->CkPierwszaLitera->Checked());
    form->CkPierwszaLitera->Click();
    EXPECT_TRUE(form->CkPierwszaLitera->Checked());
    form->CkPierwszaSylaba->Click();
    EXPECT_FALSE(form->CkPierwszaLitera->Checked());
    EXPECT_TRUE(form->CkPierwszaSylaba->Checked());
}

TEST_F(HandlersTest, FormOfExpression) {
    struct Case {
        const char* what;
        // sound is the state written to CkPrezDzw. It decides namingEnabled while naming is
        // chosen, and changes nothing in the expected states while repeating is.
        bool repeating;
        bool sound;
        bool prezEnabled, namingEnabled, repeatingEnabled;
    } cases[] = {
        {"naming with sound", false, true, true, true, false},
        {"naming without sound", false, false, true, false, false},
        {"repeating, sound box checked", true, true, false, false, true},
        {"repeating, sound box unchecked", true, false, false, false, true},
    };
    // The cases share one form, so each starts from the state the previous one left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both orders of writing, as a user and as the data module do it.
        for (bool soundFirst : {false, true}) {
            // When the mode is written first, a repeating case writes the sound box after it has
            // been disabled. The end state must not depend on that.
            if (soundFirst) form->CkPrezDzw->SetChecked(c.sound);
            (c.repeating ? form->RBPowtarzanie : form->RBNazywanie)->SetChecked(true);
            if (!soundFirst) form->CkPrezDzw->SetChecked(c.sound);
            EXPECT_EQ(form->RBNazywanie->Checked(), !c.repeating);
            EXPECT_EQ(form->CkPrezDzw->Enabled(), c.prezEnabled);
            EXPECT_EQ(form->ENazPrezSluch->Enabled(), c.namingEnabled);
            EXPECT_EQ(form->UDNazPrezSluch->Enabled(), c.namingEnabled);
            EXPECT_EQ(form->EPowPrezSluch->Enabled(), c.repeatingEnabled);
            EXPECT_EQ(form->UDPowPrezSluch->Enabled(), c.repeatingEnabled);
        }
    }
}

TEST_F(HandlersTest, WorkModeLocksTheThresholds) {
    TPanel* group = form->PRegulacjaPoziomuTrudnosci;
    // Checks the group panel and its direct children, so a control added to the group later is
    // covered without being listed here.
    auto allEnabled = [&](bool expected) {
        EXPECT_EQ(group->Enabled(), expected);
        for (int i = 0; i < group->ControlCount(); ++i) {
            TControl* c = group->Controls(i);
            if (dynamic_cast<TShape*>(c)) continue; // the frame draws the same either way
            EXPECT_EQ(c->Enabled(), expected) << c->Name() << " " << Utf8(c->Caption());
        }
    };
    allEnabled(true);
    form->RBSamodzielny->SetChecked(true);
    EXPECT_FALSE(form->RBNadzorowany->Checked());
    allEnabled(false);
    EXPECT_FALSE(form->UDPoziomWyzszy->Enabled());
    EXPECT_FALSE(form->EPoziomAktualny->Enabled());
    form->RBNadzorowany->Click();
    allEnabled(true);
}

TEST_F(HandlersTest, RowBoxesEnableTheirRow) {
    // The reaction time box starts unchecked and its row disabled, so this write has something to
    // change.
    form->CkCzasReakcji->SetChecked(true);
    EXPECT_TRUE(form->ECzasReakcji->Enabled());
    EXPECT_TRUE(form->UDCzasReakcji->Enabled());
    form->CkCzasReakcji->Click();
    EXPECT_FALSE(form->CkCzasReakcji->Checked());
    EXPECT_FALSE(form->ECzasReakcji->Enabled());
    EXPECT_FALSE(form->UDCzasReakcji->Enabled());
    // The hidden training time box keeps its state and still drives its row.
    form->CkCzasTreningu->SetChecked(false);
    EXPECT_FALSE(form->ECzasTreningu->Enabled());
    form->CkCzasTreningu->SetChecked(true);
    EXPECT_TRUE(form->ECzasTreningu->Enabled());
}

TEST_F(HandlersTest, AtLeastOneDevice) {
    // Leaves the mouse as the last checked device. The two assertions below make sure of it; with
    // another device still on, the mouse could be unchecked.
    form->CkKlawiatura->SetChecked(false);
    ASSERT_FALSE(form->CkPanel->Checked());
    ASSERT_FALSE(form->CkEkran->Checked());
    form->CkMysz->Click(); // the only checked device
    EXPECT_TRUE(form->CkMysz->Checked());
    form->CkMysz->SetChecked(false);
    EXPECT_TRUE(form->CkMysz->Checked());

    // The rule protects whichever device is last, not the mouse: once the touch screen is on the
    // mouse can go, and then the touch screen cannot.
    form->CkEkran->SetChecked(true);
    form->CkMysz->SetChecked(false);
    EXPECT_FALSE(form->CkMysz->Checked());
    form->CkEkran->Click();
    EXPECT_TRUE(form->CkEkran->Checked());
}

TEST_F(HandlersTest, UserClicksGoThroughTheSameHandlers) {
    // Queuing does nothing by itself; the click is delivered when ProcessPending runs.
    backend->QueueClickOn(form->CkPowiedzenia);
    platform::ProcessPending();
    EXPECT_TRUE(form->CkPowiedzenia->Checked());
    EXPECT_FALSE(form->CkPoziom->Checked());
    ExpectMaterialPairs({false, false}, {true, true}, {false, false});
    backend->QueueClickOn(form->RBPowtarzanie);
    platform::ProcessPending();
    EXPECT_FALSE(form->CkPrezDzw->Enabled());
}

// Uses SettingsFormTest because HandlersTest has already shown the form in its SetUp, and the
// first checks here are about the time before that.
TEST_F(SettingsFormTest, FormShowBringsStatesInLine) {
    // Right after construction the panel is already as a showing leaves it: a host that only
    // embeds the panel sees the level edit of the checked material.
    EXPECT_TRUE(form->VantrelEPoziomPow->Visible());
    // States out of line with the boxes, as after a host's own changes.
    form->EPoziom->SetEnabled(false);
    form->CkPrezDzw->SetEnabled(false);
    form->EPowPrezSluch->SetEnabled(true);
    form->PRegulacjaPoziomuTrudnosci->SetEnabled(false);
    form->EPoziomWyzszy->SetEnabled(false);

    form->Show();
    EXPECT_TRUE(form->EPoziom->Enabled());
    EXPECT_TRUE(form->CkPrezDzw->Enabled());
    EXPECT_FALSE(form->EPowPrezSluch->Enabled());
    EXPECT_TRUE(form->PRegulacjaPoziomuTrudnosci->Enabled());
    EXPECT_TRUE(form->EPoziomWyzszy->Enabled());
    EXPECT_TRUE(form->VantrelEPoziomPow->Visible());
    EXPECT_FALSE(form->VantrelEPoziomPow->Enabled());

    // Every showing does it again.
    form->Hide();
    form->RBSamodzielny->SetChecked(true);
    // Choosing independent work has just locked the thresholds; enabling one edit by hand gives
    // the next showing something to correct.
    form->EPoziomWyzszy->SetEnabled(true);
    form->Show();
    EXPECT_FALSE(form->EPoziomWyzszy->Enabled());
}

TEST_F(SettingsFormTest, ShownAsADialogApplyAndCancelEndIt) {
    // The click is queued beforehand because ShowModal does not return until the dialog has ended.
    backend->QueueClickOn(form->BZastosuj);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->VantrelEPoziomPow->Visible()); // FormShow ran

    // Escape acts through the cancel button, and Enter, further down, through the default one.
    backend->QueueKey(VK_ESCAPE, 27);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    backend->QueueKey(VK_RETURN, 13);
    EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(SettingsFormTest, EmbeddedPanelWorksInTheHostsWindow) {
    auto* host = new TForm(owner);
    host->SetClientWidth(800);
    host->SetClientHeight(600);
    // Moves the panel to another parent, which leaves its owner unchanged. Its handlers therefore
    // still belong to form and go on working inside host.
    form->Panel_Quimbel->SetParent(host);
    host->Show();

    EXPECT_EQ(form->Panel_Quimbel->Owner(), form);
    backend->QueueClickOn(form->CkPrzyslowia);
    platform::ProcessPending();
    EXPECT_TRUE(form->CkPrzyslowia->Checked());
    EXPECT_TRUE(form->VantrelEPoziomPrz->Visible());

    LPAR list;
    CollectControlValues(form->Panel_Quimbel, list);
    EXPECT_EQ(list.size(), 46u);
    ClampUpDownEdits(form->Panel_Quimbel);

    // The form still owns its panel and takes it along when it goes.
    form->Free();
    // The pointer is dangling after Free, so it is cleared before anything can use it again.
    form = nullptr;
    EXPECT_EQ(host->ControlCount(), 0);
    EXPECT_EQ(owner->FindComponent("QuimbelEPoziom"), nullptr);
    host->Hide();
}
