// Focus and keys: tab order, OnEnter/OnExit, a dialog shown from OnExit, key routing to the
// focused control or the form, default and cancel buttons, mouse routing.
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Windows.h"

namespace {

// A focusable windowed control that logs what reaches it.
class TProbeEdit : public TWinControl {
public:
    TProbeEdit(TComponent* owner, std::vector<std::string>* log, const char* name)
        : TWinControl(owner), m_log(log) {
        SetName(name);
        SetTabStop(true);
        OnEnter = [this](TObject*) { m_log->push_back("enter " + Name()); };
        OnExit = [this](TObject*) { m_log->push_back("exit " + Name()); };
        OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
            m_log->push_back(Name() + " down " + std::to_string(key));
        };
        OnKeyPress = [this](TObject*, char& key) {
            m_log->push_back(Name() + " press " + std::to_string(key));
        };
        OnKeyUp = [this](TObject*, WORD& key, TShiftState) {
            m_log->push_back(Name() + " up " + std::to_string(key));
        };
    }
    bool TakesFocusOnClick() const override { return true; }

private:
    std::vector<std::string>* m_log;
};

class TProbeGraphic : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

struct FormWithEdits {
    std::vector<std::string> log;
    Owned<TForm> form;
    TProbeEdit* a;
    TProbeEdit* b;
    TProbeEdit* c;

    FormWithEdits() {
        form = Make<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 400, 300);
        a = Add("A", 10);
        b = Add("B", 40);
        c = Add("C", 70);
    }
    TProbeEdit* Add(const char* name, int top) {
        auto* e = new TProbeEdit(form.get(), &log, name);
        e->SetBounds(10, top, 100, 21);
        e->SetParent(form.get());
        return e;
    }
};

} // namespace

using Focus = HeadlessTest;

TEST_F(Focus, ShowingFocusesTheFirstTabStopAndTabMovesInTabOrder) {
    FormWithEdits f;
    f.c->SetTabOrder(0); // C, A, B
    EXPECT_EQ(f.c->TabOrder(), 0);
    EXPECT_EQ(f.a->TabOrder(), 1);
    f.form->Show();
    EXPECT_TRUE(f.c->Focused());
    backend->QueueKey(VK_TAB);
    backend->QueueKey(VK_TAB);
    backend->QueueKey(VK_TAB, 0, {ssShift});
    RunUntilIdle();
    // Tab itself is the form's: only its release reaches the control that has focus by then.
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter C", "exit C", "enter A", "A up 9", "exit A", "enter B",
                                               "B up 9", "exit B", "enter A", "A up 9"}));
    EXPECT_EQ(Screen->ActiveControl(), f.a);
}

TEST_F(Focus, TabSkipsHiddenDisabledAndNonTabStopControlsAndWraps) {
    FormWithEdits f;
    f.form->Show();
    f.b->SetEnabled(false);
    backend->QueueKey(VK_TAB);
    RunUntilIdle();
    EXPECT_TRUE(f.c->Focused());
    f.b->SetEnabled(true);
    f.a->SetTabStop(false);
    backend->QueueKey(VK_TAB);
    RunUntilIdle();
    EXPECT_TRUE(f.b->Focused()) << "wrapped past A";
    f.c->Hide();
    backend->QueueKey(VK_TAB);
    RunUntilIdle();
    EXPECT_TRUE(f.b->Focused()) << "nothing else to go to";
}

TEST_F(Focus, SetFocusRaisesOnControlsThatCannotTakeIt) {
    FormWithEdits f;
    EXPECT_THROW(f.a->SetFocus(), EInvalidOperation) << "form not shown";
    f.form->Show();
    f.b->Hide();
    EXPECT_THROW(f.b->SetFocus(), EInvalidOperation);
    f.b->Show();
    f.b->SetEnabled(false);
    EXPECT_THROW(f.b->SetFocus(), EInvalidOperation);
}

TEST_F(Focus, DialogFromOnExitShowsOnceAndFocusGoesOnToTheChosenControl) {
    FormWithEdits f;
    AnsiString saved;
    AnsiString text = "abc";
    f.a->OnEnter = [&](TObject*) {
        f.log.push_back("enter A");
        saved = "12";
    };
    f.a->OnExit = [&](TObject*) {
        f.log.push_back("exit A");
        if (text != saved) {
            MessageDlg("Niepoprawna warto\xB6\xE6", mtError, {mbCancel}, 0);
            text = saved;
        }
    };
    f.form->Show();
    ASSERT_TRUE(f.a->Focused());
    backend->QueueKey(VK_TAB);
    RunUntilIdle();
    EXPECT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(text, "12");
    EXPECT_TRUE(f.b->Focused());
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "exit A", "enter B", "B up 9"}));

    // A click on another control goes the same way.
    f.log.clear();
    backend->QueueClickOn(f.c);
    RunUntilIdle();
    EXPECT_EQ(f.log, (std::vector<std::string>{"exit B", "enter C"}));
}

TEST_F(Focus, ModalDialogFromOnExitCausesNoSecondExitOrEnter) {
    FormWithEdits f;
    auto dialog = Make<TForm>(nullptr);
    f.a->OnExit = [&](TObject*) {
        f.log.push_back("exit A");
        dialog->ShowModal(); // another window takes the keyboard meanwhile
    };
    f.form->Show();
    backend->QueueKey(VK_TAB);
    backend->SetIdleHook([&] {
        if (dialog->Visible()) {
            EXPECT_EQ(platform::ActiveForm(), dialog.get());
            dialog->Close();
            return platform::HeadlessBackend::IdleResult::Continue;
        }
        return platform::HeadlessBackend::IdleResult::Finished;
    });
    RunUntilIdle();
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
    EXPECT_TRUE(f.b->Focused());
}

TEST_F(Focus, FocusRequestFromOnExitWins) {
    FormWithEdits f;
    f.a->OnExit = [&](TObject*) {
        f.log.push_back("exit A");
        f.a->SetFocus(); // validation keeps the focus where it is
    };
    f.form->Show();
    backend->QueueKey(VK_TAB);
    RunUntilIdle();
    EXPECT_TRUE(f.a->Focused());
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "exit A", "A up 9"}));
}

TEST_F(Focus, DestroyingTheFocusedControlLeavesNoDanglingFocus) {
    FormWithEdits f;
    f.form->Show();
    ASSERT_TRUE(f.a->Focused());
    f.a->Free();
    EXPECT_EQ(f.form->ActiveControl(), nullptr);
    backend->QueueKey('Q', 'q');
    RunUntilIdle(); // reaches the form now; must not touch the freed edit
    EXPECT_EQ(Screen->ActiveControl(), nullptr);
}

TEST_F(Focus, DestroyedControlLeavesTheTabOrder) {
    FormWithEdits f;
    f.form->Show();
    f.b->Free();
    EXPECT_EQ(f.c->TabOrder(), 1);
    backend->QueueKey(VK_TAB);
    RunUntilIdle();
    EXPECT_TRUE(f.c->Focused());
}

using Keys = HeadlessTest;

TEST_F(Keys, KeyStrokesReachTheFocusedControlInOrder) {
    FormWithEdits f;
    f.form->Show();
    struct Case {
        WORD key;
        char ch;
        std::vector<std::string> expected;
    } cases[] = {
        {'T', 't', {"A down 84", "A press 116", "A up 84"}}, // letters: upper-case codes
        {'T', 'T', {"A down 84", "A press 84", "A up 84"}},
        {VK_RETURN, '\r', {"A down 13", "A press 13", "A up 13"}},
        {VK_SPACE, ' ', {"A down 32", "A press 32", "A up 32"}},
        {VK_CONTROL, 0, {"A down 17", "A up 17"}},
        {VK_PAUSE, 0, {"A down 19", "A up 19"}},
        {VK_ADD, '+', {"A down 107", "A press 43", "A up 107"}},
        {VK_MULTIPLY, '*', {"A down 106", "A press 42", "A up 106"}},
    };
    for (const Case& c : cases) {
        f.log.clear();
        backend->QueueKey(c.key, c.ch);
        RunUntilIdle();
        EXPECT_EQ(f.log, c.expected) << c.key;
    }
}

TEST_F(Keys, FormGetsKeysWhenNoChildHasFocus) {
    auto form = ShownForm("Exercise");
    std::vector<std::string> log;
    form->OnKeyDown = [&](TObject* s, WORD& key, TShiftState) {
        EXPECT_EQ(s, form.get());
        log.push_back("down " + std::to_string(key));
    };
    form->OnKeyPress = [&](TObject*, char& key) { log.push_back("press " + std::to_string(key)); };
    auto* hidden = new TProbeEdit(form.get(), &log, "Hidden");
    hidden->SetParent(form.get());
    hidden->Hide();
    backend->QueueChar('t');
    backend->QueueChar('\r');
    backend->QueueKey(VK_ESCAPE, 27);
    backend->QueueKey(VK_TAB, '\t');
    RunUntilIdle();
    EXPECT_EQ(
        log, (std::vector<std::string>{"down 84", "press 116", "down 13", "press 13", "down 27", "press 27"}))
        << "Tab is the form's own navigation key";
}

TEST_F(Keys, HeldKeyRepeatsKeyDownThenOneKeyUp) {
    auto form = ShownForm();
    int downs = 0, ups = 0;
    form->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++downs; };
    form->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++ups; };
    backend->QueueKey('D', 0, {}, 3);
    RunUntilIdle();
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 1);
}

TEST_F(Keys, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
    FormWithEdits f;
    auto* ok = new TProbeGraphic(f.form.get());
    auto* cancel = new TProbeGraphic(f.form.get());
    ok->SetParent(f.form.get());
    cancel->SetParent(f.form.get());
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    f.form->SetDefaultButton(ok);
    f.form->SetCancelButton(cancel);
    f.form->Show();
    backend->QueueKey(VK_RETURN, '\r');
    backend->QueueKey(VK_ESCAPE, 27);
    RunUntilIdle();
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "A up 13", "A up 27"}))
        << "a key the form handles sends no key-down or character to the control";

    // A disabled default button leaves Enter to the control.
    ok->SetEnabled(false);
    f.log.clear();
    backend->QueueKey(VK_RETURN, '\r');
    RunUntilIdle();
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A down 13", "A press 13", "A up 13"}));
    // Freed buttons are forgotten.
    cancel->Free();
    EXPECT_EQ(f.form->CancelButton(), nullptr);
}

TEST_F(Keys, KeyPreviewLetsTheFormSeeKeysFirst) {
    FormWithEdits f;
    f.form->SetKeyPreview(true);
    f.form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        f.log.push_back("form down " + std::to_string(key));
        if (key == 'Z') key = 0;
    };
    f.form->Show();
    backend->QueueKey('N');
    backend->QueueKey('Z');
    RunUntilIdle();
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "form down 78", "A down 78", "A up 78",
                                               "form down 90", "A up 90"}));
}

TEST_F(Keys, DisabledFormAndControlsGetNothing) {
    FormWithEdits f;
    f.form->Show();
    f.a->SetEnabled(false); // focused but disabled: keys go to the form
    int formKeys = 0;
    f.form->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++formKeys; };
    backend->QueueKey('A');
    RunUntilIdle();
    EXPECT_EQ(formKeys, 1);
    f.form->SetEnabled(false);
    backend->QueueKey('A');
    RunUntilIdle();
    EXPECT_EQ(formKeys, 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A"}));
}

using Mouse = HeadlessTest;

TEST_F(Mouse, ClickNeedsDownAndUpOverTheSameEnabledControl) {
    auto form = ShownForm();
    auto* image = new TProbeGraphic(form.get());
    image->SetBounds(10, 10, 50, 50);
    image->SetParent(form.get());
    auto* panel = new TProbeEdit(form.get(), nullptr, "P");
    panel->OnEnter = panel->OnExit = nullptr;
    panel->SetBounds(100, 100, 100, 100);
    panel->SetParent(form.get());
    std::vector<std::string> log;
    image->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    image->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        log.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    image->OnClick = [&](TObject*) { log.push_back("click image"); };
    form->OnClick = [&](TObject*) { log.push_back("click form"); };
    panel->OnClick = [&](TObject*) { log.push_back("click panel"); };

    struct Case {
        const char* what;
        std::function<void()> queue;
        std::vector<std::string> expected;
    } cases[] = {
        {"left click",
         [&] { backend->QueueClick(form.get(), 20, 30); },
         {"down 0 10,20", "up 0 10,20", "click image"}},
        {"right click",
         [&] { backend->QueueClick(form.get(), 20, 30, mbRight); },
         {"down 1 10,20", "up 1 10,20"}},
        {"released elsewhere",
         [&] {
             backend->QueueMouseDown(form.get(), 20, 30);
             backend->QueueMouseUp(form.get(), 300, 30);
         },
         {"down 0 10,20", "up 0 290,20"}},
        {"form only where nothing is hit",
         [&] { backend->QueueClick(form.get(), 300, 250); },
         {"click form"}},
        {"on a control", [&] { backend->QueueClickOn(panel); }, {"click panel"}},
        {"disabled image passes the click to the form",
         [&] {
             image->SetEnabled(false);
             backend->QueueClick(form.get(), 20, 30);
         },
         {"click form"}},
        {"disabled windowed control swallows it",
         [&] {
             panel->SetEnabled(false);
             backend->QueueClickOn(panel);
         },
         {}},
    };
    for (const Case& c : cases) {
        log.clear();
        c.queue();
        RunUntilIdle();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(Mouse, PressOnAControlFocusesIt) {
    FormWithEdits f;
    f.form->Show();
    backend->QueueClickOn(f.c);
    RunUntilIdle();
    EXPECT_TRUE(f.c->Focused());
    backend->QueueFocus(f.b);
    RunUntilIdle();
    EXPECT_TRUE(f.b->Focused());
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter A", "exit A", "enter C", "exit C", "enter B"}));
}

TEST_F(Mouse, InputQueuedForAControlFreedMeanwhileIsDropped) {
    FormWithEdits f;
    f.form->Show();
    backend->QueueFocus(f.c);
    f.c->Free();
    RunUntilIdle();
    EXPECT_TRUE(f.a->Focused());
}
