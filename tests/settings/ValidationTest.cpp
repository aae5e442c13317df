// Numeric entries checked on leaving an edit, and the two thresholds kept 15 apart.
#include "SettingsFixture.h"

namespace {

// The literals here are UTF-8, the encoding in which `DialogTexts` returns the messages.
const char* const kInvalid = "\nMusi być wprowadzona wartość numeryczna dodatnia.";

// `text` is the entry as the dialog quotes it, which is after trimming: three blanks are expected
// as "Nieprawidłowa wartość: ." with nothing before the full stop.
std::string InvalidMessage(const std::string& text) {
    return "Nieprawidłowa wartość: " + text + "." + kInvalid;
}

// The entry is passed as text, not as a number, so that 99999999999 can be expected digit for
// digit although it does not fit a 32-bit int.
std::string RangeMessage(const std::string& text, int min, int max) {
    return "Wartość poza zakresem: " + text + ".\nDopuszczalny zakres to: " + std::to_string(min) + " - " +
           std::to_string(max) + ".";
}

} // namespace

class ValidationTest : public SettingsFormTest {
protected:
    // The base has to run first because it creates the form. The form is then shown, since these
    // tests work by moving the focus and a VCL control takes it only on a visible form.
    void SetUp() override {
        SettingsFormTest::SetUp();
        form->Show();
    }
};

TEST_F(ValidationTest, EntriesAreCheckedOnLeaving) {
    // Anything but digits after trimming is an invalid value, so "-5" gets that message and not
    // the range one, while 99999999999 is all digits and counts as out of range. Bounds are
    // inclusive: with 5 to 60, "60" stands, and "70" brings back "30" with a range message. An
    // accepted entry is left trimmed, " 45 " becoming "45".
    struct Case {
        const char* what;
        // A pointer to member, so that the table names the edit and the loop applies it to the
        // form of this test.
        TEdit* TQuimbelPanelForm::*edit;
        const char* typed;
        const char* after;   // the edit's text once left
        std::string message; // "" when the entry stands
    } cases[] = {
        {"letters", &TQuimbelPanelForm::ECzasTreningu, "abc", "30", InvalidMessage("abc")},
        {"empty", &TQuimbelPanelForm::ECzasTreningu, "", "30", InvalidMessage("")},
        {"blanks only", &TQuimbelPanelForm::ECzasTreningu, "   ", "30", InvalidMessage("")},
        {"minus sign", &TQuimbelPanelForm::ECzasTreningu, "-5", "30", InvalidMessage("-5")},
        {"colon", &TQuimbelPanelForm::ECzasTreningu, "4:5", "30", InvalidMessage("4:5")},
        {"trimmed", &TQuimbelPanelForm::ECzasTreningu, " 45 ", "45", ""},
        {"at the bounds", &TQuimbelPanelForm::ECzasTreningu, "60", "60", ""},
        {"above", &TQuimbelPanelForm::ECzasTreningu, "70", "30", RangeMessage("70", 5, 60)},
        {"below, trimmed in the message", &TQuimbelPanelForm::ECzasTreningu, "\t4 ", "30",
         RangeMessage("4", 5, 60)},
        {"too long for a number", &TQuimbelPanelForm::ECzasTreningu, "99999999999", "30",
         RangeMessage("99999999999", 5, 60)},
        {"level above 14", &TQuimbelPanelForm::EPoziom, "15", "1", RangeMessage("15", 1, 14)},
        {"reaction in seconds", &TQuimbelPanelForm::ECzasReakcji, "5", "30", RangeMessage("5", 10, 120)},
        {"proverbs level", &TQuimbelPanelForm::VantrelEPoziomPrz, "4", "1", RangeMessage("4", 1, 3)},
        {"similes level", &TQuimbelPanelForm::VantrelEPoziomPor, "6", "6", ""},
        {"sayings level", &TQuimbelPanelForm::VantrelEPoziomPow, "x", "1", InvalidMessage("x")},
        {"upper threshold", &TQuimbelPanelForm::EPoziomWyzszy, "101", "80", RangeMessage("101", 15, 100)},
        {"lower threshold", &TQuimbelPanelForm::EPoziomNizszy, "86", "60", RangeMessage("86", 0, 85)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The backend keeps adding to its list of dialogs; emptying it makes the count below
        // belong to this case alone.
        backend->ClearDialogs();
        TEdit* edit = form->*c.edit;
        // The level edits of the material groups are only shown for their group.
        edit->SetVisible(true);
        // A disabled control cannot take the focus, and without entering and leaving the edit
        // nothing would be checked.
        edit->SetEnabled(true);
        const AnsiString before = edit->Text();
        // Entering must come before the new text is set: the form saves the text at this moment
        // and puts it back if the entry is rejected.
        FocusOn(edit);
        edit->SetText(platform::Utf8ToCp1250(c.typed));
        FocusOn(form->CBSzybkosc);
        EXPECT_EQ(Utf8(edit->Text()), c.after);
        if (c.message.empty()) {
            EXPECT_TRUE(backend->Dialogs().empty());
        } else {
            // Stops the test unless there is exactly one dialog, because the lines below read
            // element 0.
            ASSERT_EQ(backend->Dialogs().size(), 1u);
            EXPECT_EQ(DialogTexts()[0], c.message);
            EXPECT_EQ(Utf8(backend->Dialogs()[0].caption), "Błąd");
            EXPECT_EQ(backend->Dialogs()[0].result, mrCancel);
        }
        // The focus went on to where the user sent it.
        EXPECT_EQ(form->ActiveControl(), form->CBSzybkosc);
        // Several cases share an edit and expect its first value back. Without this, "70" would
        // fall back to the "60" accepted one case earlier and not to "30".
        edit->SetText(before);
    }
}

TEST_F(ValidationTest, RestoresTheTextTheEditHadOnEntry) {
    // The saved text is the trimmed text at entry, not the text the edit was built with.
    form->ECzasTreningu->SetText(" 25");
    // Saves "25", the trimmed form of the text set just above.
    FocusOn(form->ECzasTreningu);
    form->ECzasTreningu->SetText("zz");
    FocusOn(form->EPoziom);
    EXPECT_EQ(form->ECzasTreningu->Text(), "25");
    // Entering another edit saves anew.
    form->EPoziom->SetText("junk");
    // The focus was already on EPoziom when "junk" was set, so the text saved is EPoziom's own
    // "1". Had the earlier save remained, "25" would come back here.
    FocusOn(form->CBInfoPanel);
    EXPECT_EQ(form->EPoziom->Text(), "1");
    // One dialog for each of the two rejected entries, as the list was not cleared in between.
    EXPECT_EQ(backend->Dialogs().size(), 2u);
}

TEST_F(ValidationTest, ReadOnlyEditIsNotValidated) {
    FocusOn(form->EPoziomAktualny);
    // Setting the text from code works on a read-only edit too, and "abc" is an entry the numeric
    // edits reject.
    form->EPoziomAktualny->SetText("abc");
    FocusOn(form->CBSzybkosc);
    EXPECT_EQ(form->EPoziomAktualny->Text(), "abc");
    EXPECT_TRUE(backend->Dialogs().empty());
}

// A typed slip in a presentation count must not reach the start of a patient's session, where
// it would end it: these two have the exit check of the other numeric edits.
TEST_F(ValidationTest, PresentationCountsAreChecked) {
    form->RBPowtarzanie->SetChecked(true); // enables the repeating count
    struct Case {
        TEdit* edit;
        const char* typed;
        const char* after;
        std::string message; // "" when the entry stands
    };
    // The cases run in order on one edit and nothing is put back between them. Once " 7 " has been
    // accepted, the text saved at the next entry is "7", so the rejected "11" returns to "7" and
    // no longer to "5".
    const Case cases[] = {
        {form->EPowPrezSluch, "abc", "5", InvalidMessage("abc")},
        {form->EPowPrezSluch, "", "5", InvalidMessage("")},
        {form->EPowPrezSluch, " 7 ", "7", ""},
        {form->EPowPrezSluch, "11", "7", RangeMessage("11", 1, 10)},
        {form->EPowPrezSluch, "10", "10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        backend->ClearDialogs();
        FocusOn(c.edit);
        c.edit->SetText(c.typed);
        FocusOn(form->CBSzybkosc);
        EXPECT_EQ(c.edit->Text(), c.after);
        if (c.message.empty()) {
            EXPECT_TRUE(backend->Dialogs().empty());
        } else {
            ASSERT_EQ(backend->Dialogs().size(), 1u);
            EXPECT_EQ(DialogTexts()[0], c.message);
        }
    }
    // The naming count the same way, once the naming form with its presentation enables it.
    form->RBNazywanie->SetChecked(true);
    // Leaves only the dialog of the entry below to be counted.
    backend->ClearDialogs();
    FocusOn(form->ENazPrezSluch);
    form->ENazPrezSluch->SetText("x1");
    FocusOn(form->CBSzybkosc);
    EXPECT_EQ(form->ENazPrezSluch->Text(), "5");
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(DialogTexts()[0], InvalidMessage("x1"));
}

// Calls the two message methods directly, without any edit. The limits are printed as given, so a
// minimum of -1 reads "-1 - 3".
TEST_F(ValidationTest, MessagesHaveTheirTexts) {
    form->ShowInvalidValueMessage("q");
    form->ShowOutOfRangeMessage("7", -1, 3);
    ASSERT_EQ(backend->Dialogs().size(), 2u);
    EXPECT_EQ(DialogTexts()[0], InvalidMessage("q"));
    EXPECT_EQ(DialogTexts()[1], RangeMessage("7", -1, 3));
    EXPECT_EQ(backend->Dialogs()[1].kind, platform::DialogKind::MessageDlg);
}

// Sends the text through the input queue where the other tests use `SetText`, so the edit receives
// it as typing.
TEST_F(ValidationTest, TypedEntryIsChecked) {
    FocusOn(form->ECzasTreningu); // selects the whole text
    backend->QueueText("7a");
    platform::ProcessPending();
    // The typed text replaced the selected "30", and the letter was let in: the check comes only
    // when the edit is left.
    EXPECT_EQ(form->ECzasTreningu->Text(), "7a");
    FocusOn(form->EPoziom);
    EXPECT_EQ(form->ECzasTreningu->Text(), "30");
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(DialogTexts()[0], InvalidMessage("7a"));
}

// An accepted threshold moves the other one only when fewer than 15 lie between them, and then to
// exactly 15 away. Upper 70 against lower 60 leaves 10, so the lower becomes 55; upper 75 leaves
// exactly 15 and moves nothing. The current range is what lies strictly between the two, so 55 and
// 70 give "56-69". The limits, 15 to 100 and 0 to 85, keep the moved threshold within its own
// range: 15 gives 0 and 85 gives 100.
TEST_F(ValidationTest, LeavingAThresholdCouplesTheOther) {
    struct Case {
        const char* what;
        bool upper; // which threshold is entered
        const char* typed;
        const char* lower; // both thresholds and the current range afterwards
        const char* higher;
        const char* current;
    } cases[] = {
        {"upper 70 pushes the lower down", true, "70", "55", "70", "56-69"},
        {"upper 75 exactly 15 above", true, "75", "60", "75", "61-74"},
        {"upper 90 leaves the lower", true, "90", "60", "90", "61-89"},
        {"upper 15 takes the lower to 0", true, "15", "0", "15", "1-14"},
        {"lower 80 pushes the upper up", false, "80", "80", "95", "81-94"},
        {"lower 65 exactly 15 below", false, "65", "65", "80", "66-79"},
        {"lower 50 leaves the upper", false, "50", "50", "80", "51-79"},
        {"lower 85 takes the upper to 100", false, "85", "85", "100", "86-99"},
        {"a rejected entry changes nothing", true, "abc", "60", "80", "60-80"},
        {"an out-of-range entry changes nothing", false, "90", "60", "80", "60-80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->EPoziomNizszy->SetText("60");
        form->EPoziomWyzszy->SetText("80");
        // A text the coupling would not write for these thresholds, since 60 and 80 give "61-79".
        // If it is still "60-80" after a rejected entry, the coupling did not run.
        form->EPoziomAktualny->SetText("60-80");
        Enter(c.upper ? form->EPoziomWyzszy : form->EPoziomNizszy, c.typed, form->CBSzybkosc);
        EXPECT_EQ(form->EPoziomNizszy->Text(), c.lower);
        EXPECT_EQ(form->EPoziomWyzszy->Text(), c.higher);
        EXPECT_EQ(form->EPoziomAktualny->Text(), c.current);
        // The up-down must follow its edit even when the lower threshold was moved by the coupling
        // and not typed.
        EXPECT_EQ(form->UDPoziomNizszy->Position(), StrToInt(c.lower));
    }
}

// The arrows keep the same distance of 15 as typed entries. From 65 and 80, one step down on the
// upper gives 79 and takes the lower to 64; from 60 and 80 the same step leaves the lower alone.
TEST_F(ValidationTest, ThresholdArrowsCoupleTheOther) {
    struct Case {
        const char* what;
        int lower, upper;
        bool onUpper;
        TUDBtnType button;
        int clicks;
        int lowerAfter, upperAfter;
        const char* current;
    } cases[] = {
        {"upper one down", 60, 80, true, btPrev, 1, 60, 79, "61-78"},
        {"upper down into the gap", 65, 80, true, btPrev, 1, 64, 79, "65-78"},
        {"upper up", 60, 80, true, btNext, 1, 60, 81, "61-80"},
        // At a bound the position stays; whether the handler runs then is not relied on.
        {"upper at its maximum", 60, 100, true, btNext, 1, 60, 100, nullptr},
        {"upper at its minimum", 0, 15, true, btPrev, 1, 0, 15, nullptr},
        {"lower one up", 60, 80, false, btNext, 1, 61, 80, "62-79"},
        {"lower up into the gap", 65, 80, false, btNext, 1, 66, 81, "67-80"},
        {"lower down", 60, 80, false, btPrev, 3, 57, 80, "58-79"},
        {"lower at its maximum", 85, 100, false, btNext, 1, 85, 100, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets both thresholds itself, so it does not depend on where the clicks of the
        // case before ended.
        form->EPoziomNizszy->SetText(IntToStr(c.lower));
        form->EPoziomWyzszy->SetText(IntToStr(c.upper));
        TUpDown* ud = c.onUpper ? form->UDPoziomWyzszy : form->UDPoziomNizszy;
        // Each click moves by one and runs the coupling again: three clicks down take the lower
        // from 60 to 57.
        for (int i = 0; i < c.clicks; ++i)
            ud->ClickButton(c.button);
        EXPECT_EQ(form->EPoziomNizszy->Text(), IntToStr(c.lowerAfter));
        EXPECT_EQ(form->EPoziomWyzszy->Text(), IntToStr(c.upperAfter));
        if (c.current) {
            EXPECT_EQ(form->EPoziomAktualny->Text(), c.current);
        }
    }
    // The list is not cleared inside the loop, so this covers all the cases: arrow steps bring up
    // no message, at the bounds either.
    EXPECT_TRUE(backend->Dialogs().empty());
}
