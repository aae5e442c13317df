// The pace dialog, driven through its own form while it runs modally: its layout, the result
// for every way of closing it, and never a pace of 0.
#include <functional>

#include "ChromeFixture.h"
#include "chrome/PaceDialog.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/RadioButton.h"
#include "platform/win/Windows.h"

namespace {

using namespace chrome_test;

// The dialog's control whose caption is `caption` (UTF-8), of type T; null when none.
template <class T> T* Find(TWinControl* root, const std::string& caption) {
    // The search goes depth first through the children of `root`; `root` itself is not compared. A
    // control with the right caption but another type is not a match, yet its own children are
    // still searched.
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (auto* t = dynamic_cast<T*>(c); t && platform::Cp1250ToUtf8(c->Caption()) == caption) return t;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (T* inner = Find<T>(w, caption)) return inner;
    }
    return nullptr;
}

// Drives a dialog whose call blocks until it closes. Ask installs an idle hook, calls askPace, and
// the hook hands the open form to the test's action from inside that call. The action inspects the
// form or queues input, which the modal loop handles after the action returns. An action therefore
// has to arrange for the dialog to close.
class PaceDialogTest : public ChromeTest {
protected:
    // Runs askPace; `act` gets the dialog once, the first time its loop is idle.
    int Ask(int current, const std::function<void(TCustomForm*)>& act) {
        bool acted = false;
        backend->SetIdleLimit(1000); // a dialog that never closes fails instead of hanging
        // The hook captures locals of Ask by reference, so it must be removed before Ask returns.
        backend->SetIdleHook([&] {
            const auto modal = platform::ModalForms();
            // The loop can be idle again after the action, while queued input is still being
            // worked through. The flag keeps the action from running twice.
            if (acted || modal.empty()) return platform::HeadlessBackend::IdleResult::Continue;
            acted = true;
            dialog = modal.back();
            act(dialog);
            return platform::HeadlessBackend::IdleResult::Progress;
        });
        const int before = owner->ComponentCount();
        // The action runs within this call, so everything below sees the state after the dialog
        // has closed.
        const int pace = askPace(owner, current);
        backend->SetIdleHook(nullptr);
        EXPECT_TRUE(acted);
        EXPECT_EQ(owner->ComponentCount(), before) << "the dialog is freed";
        EXPECT_TRUE(platform::ModalForms().empty());
        return pace;
    }
    // Points at the form only while askPace runs; the form is freed before Ask returns.
    TCustomForm* dialog = nullptr;
};

TEST_F(PaceDialogTest, LayoutAndPreselection) {
    const struct {
        int current;
        // Paces 0 and 7 lie outside 1 to 3, so no button may be preselected for them.
        const char* checked; // nullptr: none
    } cases[] = {{1, "wolne (domyślne)"}, {2, "normalne"}, {3, "szybkie"}, {0, nullptr}, {7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // A failed ASSERT leaves just this lambda, before the close box is queued at its end. The
        // idle limit then ends the run.
        Ask(c.current, [&](TCustomForm* form) {
            EXPECT_EQ(platform::Cp1250ToUtf8(form->Caption()), "Przyspieszenie");
            EXPECT_EQ(form->Owner(), owner);
            EXPECT_EQ(form->BorderStyle(), bsDialog);
            EXPECT_EQ(form->Width(), 200);
            EXPECT_EQ(form->Height(), 185);
            EXPECT_EQ(form->Left(), (1024 - 200) / 2) << "centred on the screen";
            EXPECT_EQ(form->Top(), (768 - 185) / 2);
            auto* prompt = Find<TLabel>(form, "Określ tempo zadania:");
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->BoundsRect().Left, 8);
            EXPECT_EQ(prompt->Width(), 177);
            auto* group = Find<TGroupBox>(form, "Tempo");
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->BoundsRect().Top, 28);
            EXPECT_EQ(group->Width(), 176);
            EXPECT_EQ(group->Height(), 85);
            // The buttons stand 20 apart, at 18, 38 and 58 inside the group box.
            int top = 18;
            for (const char* name : {"wolne (domyślne)", "normalne", "szybkie"}) {
                auto* radio = Find<TRadioButton>(form, name);
                ASSERT_NE(radio, nullptr) << name;
                EXPECT_EQ(radio->Parent(), group);
                EXPECT_EQ(radio->Left(), 28);
                EXPECT_EQ(radio->Top(), top);
                top += 20;
                // The null test comes first because a string must not be compared with a null
                // pointer. With null, all three buttons must be unchecked.
                EXPECT_EQ(radio->Checked(), c.checked != nullptr && std::string(name) == c.checked) << name;
            }
            auto* ok = Find<TButton>(form, "OK");
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->Default());
            EXPECT_EQ(ok->BoundsRect(), (TRect{100, 120, 182, 150}));
            backend->QueueCloseBox(form);
        });
    }
}

TEST_F(PaceDialogTest, ResultIsTheChoiceHoweverTheDialogCloses) {
    auto check = [](const char* caption) {
        return [caption](TCustomForm* form) { Find<TRadioButton>(form, caption)->SetChecked(true); };
    };
    // The order matters: the choice has to be made before the input that closes the dialog. Both
    // actions are copied into the result, because the returned lambda outlives this call's
    // parameters.
    auto both = [](std::function<void(TCustomForm*)> a, std::function<void(TCustomForm*)> b) {
        return [a, b](TCustomForm* form) { a(form), b(form); };
    };
    auto closeBox = [this](TCustomForm* form) { backend->QueueCloseBox(form); };
    auto enter = [this](TCustomForm*) { backend->QueueKey(VK_RETURN, '\r'); };
    auto esc = [this](TCustomForm*) { backend->QueueKey(VK_ESCAPE, '\x1B'); };
    auto clickOk = [this](TCustomForm* form) { backend->QueueClickOn(Find<TButton>(form, "OK")); };
    // Closing never cancels: the close box and Esc return the checked pace just as OK and Enter
    // do. Where a button is chosen, the starting pace differs from the expected one, so a dialog
    // that ignored the choice would fail.
    const struct {
        const char* what;
        int current;
        std::function<void(TCustomForm*)> act;
        int expected;
    } cases[] = {
        {"pace 2, close box at once", 2, closeBox, 2},
        {"szybkie, Enter", 1, both(check("szybkie"), enter), 3},
        {"normalne, OK clicked", 3, both(check("normalne"), clickOk), 2},
        {"wolne, Esc", 3, both(check("wolne (domyślne)"), esc), 1},
        {"szybkie by the arrow key, Enter", 2,
         [this](TCustomForm* form) {
             // The arrow key moves on from the focused button, so the focus is put on the second
             // one first. Down then selects the third, which gives 3.
             Find<TRadioButton>(form, "normalne")->SetFocus();
             backend->QueueKey(VK_DOWN);
             backend->QueueKey(VK_RETURN, '\r');
         },
         3},
        // Nothing is checked when it closes: no pace of 0, by which the delays are divided.
        {"pace 0, closed without a choice", 0, closeBox, 1},
        {"pace 9, Enter without a choice", 9, enter, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ask(c.current, c.act), c.expected);
    }
}

} // namespace
