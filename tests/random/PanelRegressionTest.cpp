// Cases the random sequences found, kept as plain tests of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/EventLoop.h"
#include "platform/win/Windows.h"
#include "settings/PanelCont.h"

namespace {

class PanelRegressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        owner = new TComponent(nullptr);
        form = new TQuimbelPanelForm(owner);
    }
    void TearDown() override {
        if (host) form->Panel_Quimbel->SetParent(form);
        for (TCustomForm* f : {static_cast<TCustomForm*>(form), static_cast<TCustomForm*>(host)})
            if (f && f->Visible()) f->Hide();
        delete owner;
    }

    // Panel_Quimbel inside a window of the host's, as the host program shows it.
    void Embed() {
        host = NewComponent<TForm>(owner);
        form->Panel_Quimbel->SetParent(host);
        host->Show();
    }

    // A press on the upper or lower arrow of an up-down, through the mouse.
    void ClickArrow(TUpDown* upDown, bool up) {
        TCustomForm* f = upDown->ParentForm();
        TPoint p =
            upDown->Parent()->ClientToScreen(TPoint{upDown->Left() + 5, upDown->Top() + (up ? 3 : 20)});
        p = f->ScreenToClient(p);
        backend->QueueClick(f, p.x, p.y);
    }

    std::vector<std::string> DialogTexts() const {
        std::vector<std::string> texts;
        for (const auto& d : backend->Dialogs())
            texts.push_back(platform::Cp1250ToUtf8(d.text));
        return texts;
    }

    platform::HeadlessBackend* backend = nullptr;
    TComponent* owner = nullptr;
    TQuimbelPanelForm* form = nullptr;
    TForm* host = nullptr;
};

const char* const kInvalidAbc =
    "Nieprawidłowa wartość: abc.\nMusi być wprowadzona wartość numeryczna dodatnia.";

} // namespace

// The data module clamps through the settings form; a host that shows the panel in its own
// window has taken the panel out of the form's children, and its values must still be clamped.
TEST_F(PanelRegressionTest, ClampReachesThePanelEmbeddedInAHostWindow) {
    Embed();
    struct Case {
        TEdit* edit;
        const char* text;
        const char* clamped;
    } cases[] = {
        {form->VantrelEPoziomPrz, "9", "3"}, {form->ENazPrezSluch, "50", "10"},
        {form->ECzasReakcji, "3", "10"},     {form->EPoziomWyzszy, "101", "100"},
        {form->EPowPrezSluch, "0", "1"},     {form->EPoziom, "", ""},
        {form->ECzasTreningu, "45", "45"},
    };
    for (const Case& c : cases)
        c.edit->SetText(c.text);
    ClampUpDownEdits(form);
    for (const Case& c : cases)
        EXPECT_EQ(c.edit->Text(), c.clamped) << c.edit->Name();

    // A text that is no number still stops the clamp with a conversion error.
    form->EPowPrezSluch->SetText("x");
    EXPECT_THROW(ClampUpDownEdits(form), EConvertError);
}

// The arrows leave the focus where it is. A refused entry then gets back the text the edit had
// on entry, and the pair must again be 15 apart with the current range telling the truth.
TEST_F(PanelRegressionTest, RefusedThresholdEntryAfterArrowsKeepsThePairApart) {
    form->Show();
    struct Case {
        const char* what;
        bool typeIntoUpper; // which edit has the focus
        TUpDown* TQuimbelPanelForm::*arrows;
        bool up;
        int presses;
        const char *lower, *upper, *current; // after the refused entry
    } cases[] = {
        {"other pushed this one down, this one comes back", false, &TQuimbelPanelForm::UDPoziomWyzszy, false,
         30, "60", "75", "61-74"},
        {"other pushed this one up, this one comes back", true, &TQuimbelPanelForm::UDPoziomNizszy, true, 30,
         "65", "80", "66-79"},
        {"own arrows undone, range follows", false, &TQuimbelPanelForm::UDPoziomNizszy, true, 5, "60", "80",
         "61-79"},
        {"own arrows pushed the other, which stays", true, &TQuimbelPanelForm::UDPoziomWyzszy, false, 10,
         "55", "80", "56-79"},
        {"untouched pair changes nothing", true, &TQuimbelPanelForm::UDPoziomWyzszy, true, 0, "60", "80",
         "60-80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->ClearDialogs();
        form->EPoziomNizszy->SetText("60");
        form->EPoziomWyzszy->SetText("80");
        form->EPoziomAktualny->SetText("60-80");
        TEdit* edit = c.typeIntoUpper ? form->EPoziomWyzszy : form->EPoziomNizszy;
        backend->QueueFocus(edit);
        for (int i = 0; i < c.presses; ++i)
            ClickArrow(form->*c.arrows, c.up);
        platform::ProcessPending();
        ASSERT_EQ(form->ActiveControl(), edit);
        edit->SelectAll();
        backend->QueueText("abc");
        backend->QueueFocus(form->CBSzybkosc);
        platform::ProcessPending();
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{kInvalidAbc});
        EXPECT_EQ(form->EPoziomNizszy->Text(), c.lower);
        EXPECT_EQ(form->EPoziomWyzszy->Text(), c.upper);
        EXPECT_EQ(form->EPoziomAktualny->Text(), c.current);
    }
}

// Enter and Esc close the settings dialog through its default and cancel buttons without a
// focus move; the field being typed in must be checked all the same, or the next training
// reads a text that is no number.
TEST_F(PanelRegressionTest, ClosingTheDialogChecksTheFieldBeingTypedIn) {
    struct Case {
        const char* what;
        TEdit* TQuimbelPanelForm::*edit;
        const char* typed;
        WORD key;
        char ch;
        TModalResult result;
        const char* after;
        const char* message; // nullptr: none
        const char* lowerAfter;
    } cases[] = {
        {"junk, Enter", &TQuimbelPanelForm::ECzasTreningu, "abc", VK_RETURN, '\r', mrOk, "30", kInvalidAbc,
         "60"},
        {"junk, Esc", &TQuimbelPanelForm::EPoziom, "abc", VK_ESCAPE, 27, mrCancel, "1", kInvalidAbc, "60"},
        {"out of range, Enter", &TQuimbelPanelForm::ECzasReakcji, "125", VK_RETURN, '\r', mrOk, "30",
         "Wartość poza zakresem: 125.\nDopuszczalny zakres to: 10 - 120.", "60"},
        {"accepted, trimmed", &TQuimbelPanelForm::ECzasTreningu, " 45 ", VK_RETURN, '\r', mrOk, "45", nullptr,
         "60"},
        {"accepted threshold couples", &TQuimbelPanelForm::EPoziomWyzszy, "70", VK_RETURN, '\r', mrOk, "70",
         nullptr, "55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->ClearDialogs();
        form->CkCzasReakcji->SetChecked(true);
        TEdit* edit = form->*c.edit;
        backend->QueueFocus(edit);
        backend->QueueText(platform::Utf8ToCp1250(c.typed));
        backend->QueueKey(c.key, c.ch);
        EXPECT_EQ(form->ShowModal(), c.result);
        EXPECT_EQ(edit->Text(), c.after);
        EXPECT_EQ(DialogTexts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(form->EPoziomNizszy->Text(), c.lowerAfter);
        EXPECT_NO_THROW(ClampUpDownEdits(form));
        form->EPoziomNizszy->SetText("60");
        form->EPoziomWyzszy->SetText("80");
    }
}
