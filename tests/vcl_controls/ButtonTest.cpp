// TButton and TBitBtn: a click sets the form's ModalResult before OnClick, which ends a modal
// showing; Enter and Esc click the Default and Cancel buttons; the accelerator of a caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Panel.h"
#include "platform/win/Windows.h"

namespace {

// The base class of a typed test depends on the type parameter, so the bodies reach the fixture
// through this-> and call Make with the template keyword; without them the names would not be
// found.
template <class T> class ButtonContract : public FormFixture {};

using ButtonKinds = ::testing::Types<TButton, TBitBtn>;
TYPED_TEST_SUITE(ButtonContract, ButtonKinds);

TYPED_TEST(ButtonContract, ClickEndsAModalShowingWithTheButtonsModalResult) {
    auto* apply = this->template Make<TypeParam>(nullptr, 100, 200);
    apply->SetModalResult(mrOk);
    // Starts at a value other than mrOk, so a handler that never ran fails the check below.
    TModalResult seenInHandler = -1;
    apply->OnClick = [&](TObject*) { seenInHandler = this->form->ModalResult(); };
    // The click is queued before ShowModal because that call returns only once the form has a
    // modal result; nothing after it could deliver the click.
    this->backend->QueueClickOn(apply);
    EXPECT_EQ(this->form->ShowModal(), mrOk);
    EXPECT_EQ(seenInHandler, mrOk); // set before OnClick
    EXPECT_FALSE(this->form->Visible());
}

TYPED_TEST(ButtonContract, EnterAndEscClickTheDefaultAndCancelButtons) {
    struct Case {
        WORD key;
        char ch;
        TModalResult result;
        const char* clicked;
    };
    const Case cases[] = {{VK_RETURN, '\r', mrOk, "apply"}, {VK_ESCAPE, '\x1B', mrCancel, "cancel"}};
    auto* edit = this->template Make<TEdit>(nullptr, 10, 10); // focus sits in an edit
    auto* apply = this->template Make<TypeParam>(nullptr, 100, 200);
    auto* cancel = this->template Make<TypeParam>(nullptr, 200, 200);
    apply->SetCaption("&Zastosuj");
    apply->SetDefault(true);
    apply->SetModalResult(mrOk);
    cancel->SetCaption("&Anuluj");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    EXPECT_EQ(this->form->DefaultButton(), apply);
    EXPECT_EQ(this->form->CancelButton(), cancel);
    std::vector<std::string> clicks;
    apply->OnClick = [&](TObject*) { clicks.push_back("apply"); };
    cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    for (const auto& c : cases) {
        clicks.clear();
        // Both rounds reuse one form, so the active control is cleared and the edit is focused
        // again. The key then has to find its button through the form, not because the button
        // holds focus.
        this->form->SetActiveControl(nullptr);
        this->backend->QueueFocus(edit);
        this->backend->QueueKey(c.key, c.ch);
        EXPECT_EQ(this->form->ShowModal(), c.result);
        EXPECT_EQ(clicks, (std::vector<std::string>{c.clicked}));
    }
    // Turning Default off must also clear the form's reference, or Enter would go on clicking this
    // button.
    apply->SetDefault(false);
    EXPECT_EQ(this->form->DefaultButton(), nullptr);
}

TYPED_TEST(ButtonContract, PlainButtonsSetModalResultZeroAndTheFormStays) {
    auto* plain = this->template Make<TypeParam>(nullptr, 10, 10);
    int clicks = 0;
    plain->OnClick = [&](TObject*) { ++clicks; };
    this->Run();
    // A nonzero result is left on the form first, so the mrNone checked below shows that the click
    // wrote the button's own result over it.
    this->form->SetModalResult(mrAbort);
    this->backend->QueueClickOn(plain);
    this->Run();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(this->form->ModalResult(), mrNone);
    EXPECT_TRUE(this->form->Visible());
    plain->SetEnabled(false);
    plain->Click(); // from code: runs whatever Enabled
    EXPECT_EQ(clicks, 2);
}

TYPED_TEST(ButtonContract, SpaceAndEnterClickTheFocusedButtonItself) {
    auto* def = this->template Make<TypeParam>(nullptr, 10, 10);
    auto* other = this->template Make<TypeParam>(nullptr, 100, 10);
    // The default button is there to be passed over: while another button has focus, Enter belongs
    // to that one, so def must record no click.
    def->SetDefault(true);
    std::vector<std::string> clicks;
    def->OnClick = [&](TObject*) { clicks.push_back("default"); };
    other->OnClick = [&](TObject*) { clicks.push_back("other"); };
    this->Run();
    other->SetFocus();
    this->backend->QueueKey(VK_RETURN, '\r');
    this->backend->QueueKey(VK_SPACE, ' ');
    this->Run();
    EXPECT_EQ(clicks, (std::vector<std::string>{"other", "other"}));
}

TYPED_TEST(ButtonContract, DestroyedDefaultButtonIsForgottenByTheForm) {
    auto* def = this->template Make<TypeParam>(nullptr, 10, 10);
    def->SetDefault(true);
    // The form holds a pointer to its default button. Unless the button's destruction clears it,
    // the Enter queued below would click a freed object.
    def->Free();
    EXPECT_EQ(this->form->DefaultButton(), nullptr);
    this->backend->QueueKey(VK_RETURN, '\r');
    this->Run(); // Enter with no default button: nothing happens
    EXPECT_TRUE(this->form->Visible());
}

TEST(Button, DefaultsAndAccelerators) {
    TButton b(nullptr);
    EXPECT_EQ(b.Width(), 75);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_EQ(b.ModalResult(), mrNone);
    EXPECT_FALSE(b.Default());
    EXPECT_FALSE(b.Cancel());
    EXPECT_TRUE(b.TabStop());
    struct Case {
        const char* caption;
        char key;
    };
    // The key is the letter after a single &, in upper case, or 0 if there is none. A doubled & is
    // a literal ampersand, so "R&&D &test" skips the pair and yields T, and a & at the very end
    // has no letter to give. The last literal is split because a and d are hex digits and would
    // otherwise be read as part of the \xB3 escape.
    const Case cases[] = {{"&Zastosuj", 'Z'},
                          {"&anuluj", 'A'},
                          {"OK", 0},
                          {"a&&b", 0},
                          {"R&&D &test", 'T'},
                          {"x&", 0},
                          {"&\xB3"
                           "adny",
                           '\xA3'}}; // ł -> Ł in Windows-1250
    for (const auto& c : cases) {
        b.SetCaption(c.caption);
        EXPECT_EQ(b.Accelerator(), c.key) << c.caption;
    }
}

TEST(Button, ClickWithoutAFormJustRunsOnClick) {
    TBitBtn b(nullptr);
    // No form is there to receive this result, so the click has to skip that step and still reach
    // OnClick.
    b.SetModalResult(mrOk);
    int clicks = 0;
    b.OnClick = [&](TObject*) { ++clicks; };
    b.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.ClassName(), "TBitBtn");
}

} // namespace

namespace {

using Accelerators = FormFixture;

TEST_F(Accelerators, ClickAcceleratorFindsTheButtonOfALetter) {
    // One button sits inside a panel and the other directly on the form, so the search has to
    // descend into nested controls.
    auto* panel = Make<TPanel>();
    auto* apply = Make<TButton>(panel, 10, 10);
    auto* cancel = Make<TButton>(nullptr, 200, 200);
    apply->SetCaption("&Zastosuj");
    cancel->SetCaption("&Anuluj");
    std::vector<std::string> clicks;
    apply->OnClick = [&](TObject*) { clicks.push_back("apply"); };
    cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    Run();
    // Letters match in either case: z finds "&Zastosuj" and A finds "&Anuluj". The return value
    // tells whether a button was clicked.
    EXPECT_TRUE(platform::ClickAccelerator(form, 'z'));
    EXPECT_TRUE(platform::ClickAccelerator(form, 'A'));
    EXPECT_FALSE(platform::ClickAccelerator(form, 'q'));
    cancel->SetEnabled(false);
    EXPECT_FALSE(platform::ClickAccelerator(form, 'a'));
    // Hiding the panel is enough to take its button out of the search, although the button's own
    // Visible is untouched. The refused calls add nothing to clicks.
    panel->SetVisible(false);
    EXPECT_FALSE(platform::ClickAccelerator(form, 'z'));
    EXPECT_EQ(clicks, (std::vector<std::string>{"apply", "cancel"}));
}

} // namespace
