// A small settings-like form built from the real controls, driven headless with keys, clicks
// and virtual time: the base classes and the controls working together.
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"

namespace {

class TPanelForm : public TForm {
public:
    explicit TPanelForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsDialog);
        SetCaption("Ustawienia");
        SetBounds(0, 0, 400, 300);
        SetPosition(poScreenCenter);

        group = Add<TPanel>(this, "PGroup", 8, 8, 380, 200);
        group->SetColor(clSkyBlue);
        title = Add<TLabel>(group, "LTitle", 8, 8, 0, 0);
        title->SetCaption("Poziom");
        level = Add<TEdit>(group, "EPoziom", 8, 30, 25, 21);
        levelUpDown = Add<TUpDown>(group, "UDPoziom", 33, 30, 17, 21);
        levelUpDown->SetMin(1);
        levelUpDown->SetMax(10);
        levelUpDown->SetAssociate(level); // writes the position into the edit
        // Set after the range and the association, so the position falls within 1 to 10 and
        // reaches the edit, which then shows "1".
        levelUpDown->SetPosition(1);
        sound = Add<TCheckBox>(group, "CkDzwiek", 8, 60, 97, 17);
        sound->SetCaption("D\xBCwi\xEAk");
        supervised = Add<TRadioButton>(group, "RBNadzorowany", 8, 90, 113, 17);
        independent = Add<TRadioButton>(group, "RBSamodzielny", 8, 110, 113, 17);
        pace = Add<TComboBox>(group, "CBTempo", 8, 140, 80, 24);
        pace->SetStyle(csDropDownList);
        pace->Items()->Add("wolne");
        pace->Items()->Add("normalne");
        pace->Items()->Add("szybkie");
        // Indexes count from zero, so 1 selects "normalne".
        pace->SetItemIndex(1);
        ok = Add<TButton>(this, "BOk", 230, 240, 75, 25);
        ok->SetCaption("OK");
        ok->SetModalResult(mrOk);
        ok->SetDefault(true);
        cancel = Add<TButton>(this, "BAnuluj", 310, 240, 75, 25);
        cancel->SetCaption("Anuluj");
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        // Owned by the form like the controls, but it has no parent or bounds, so it does not go
        // through Add.
        clock = new TTimer(this);
        clock->SetInterval(100);
        clock->OnTimer = [this](TObject*) { ++ticks; };

        // Entering the edit stores its text and leaving it checks the new text. With "1" stored
        // and "x" typed, the conversion fails, one dialog opens and "1" comes back. Numbers
        // outside 1 to 10 take the same path.
        level->OnEnter = [this](TObject*) { saved = level->Text(); };
        level->OnExit = [this](TObject*) {
            int v = 0;
            if (!TryStrToInt(level->Text(), v) || v < 1 || v > 10) {
                MessageDlg("Niepoprawny poziom", mtError, {mbCancel}, 0);
                level->SetText(saved);
            }
        };
        // Logs the state as it stands when the handler runs, so a click on the unchecked box gives
        // "sound on".
        sound->OnClick = [this](TObject*) {
            log.push_back(std::string("sound ") + (sound->Checked() ? "on" : "off"));
        };
        supervised->OnClick = [this](TObject*) { log.push_back("supervised"); };
        independent->OnClick = [this](TObject*) { log.push_back("independent"); };
    }

    // Makes the form the owner of every control, whichever parent it sits in, so FindComponent on
    // the form also finds the controls inside the group. A width of 0 keeps the control's own size
    // and sets only the position, as for the title label.
    template <class T> T* Add(TWinControl* parent, const char* name, int l, int t, int w, int h) {
        auto* c = new T(this);
        c->SetName(name);
        c->SetParent(parent);
        if (w > 0)
            c->SetBounds(l, t, w, h);
        else
            c->SetBounds(l, t, c->Width(), c->Height());
        return c;
    }

    // Plain pointers to children that the form owns and destroys; the form must not delete them
    // itself.
    TPanel* group;
    TLabel* title;
    TEdit* level;
    TUpDown* levelUpDown;
    TCheckBox* sound;
    TRadioButton* supervised;
    TRadioButton* independent;
    TComboBox* pace;
    TButton* ok;
    TButton* cancel;
    TTimer* clock;
    AnsiString saved;
    int ticks = 0;
    std::vector<std::string> log;
};

} // namespace

using SmallForm = HeadlessTest;

TEST_F(SmallForm, BuiltTreeNamesOwnershipAndInheritance) {
    auto form = Make<TPanelForm>(Application);
    EXPECT_EQ(form->Owner(), Application);
    // The lookup ignores case: the control was named "EPoziom".
    EXPECT_EQ(form->FindComponent("epoziom"), form->level);
    EXPECT_EQ(form->group->ClassName(), "TPanel");
    EXPECT_EQ(form->ClassName(), "TPanelForm");
    EXPECT_EQ(form->title->Color(), clSkyBlue) << "a label takes its panel's colour";
    EXPECT_EQ(form->level->Text(), "1");
    EXPECT_EQ(form->levelUpDown->Position(), 1);
    EXPECT_EQ(form->pace->Text(), "normalne");
    // Graphic children list first, whatever the order of creation.
    EXPECT_EQ(form->group->Controls(0), form->title);
    // The dialog border takes 6 pixels of the width, leaving 394 of the 400.
    EXPECT_EQ(form->ClientWidth(), 400 - 6);
    form->Show();
    // Showing the form replaces the left edge of 0 given in the constructor: (1024 - 400) / 2 =
    // 312.
    EXPECT_EQ(form->Left(), (1024 - 400) / 2);
    EXPECT_TRUE(form->level->Focused()) << "the first tab stop";
    form->Hide();
}

TEST_F(SmallForm, DrivenModallyWithKeysClicksAndTime) {
    auto form = Make<TPanelForm>(Application);
    int64_t start = backend->NowMs();
    int step = 0;
    std::vector<std::string> seen;
    backend->SetIdleHook([&] {
        // Each idle call checks what the previous batch of input did, then queues the next one.
        // Reading a result in the same step that queues its input would see the old state.
        switch (step++) {
        case 0:
            // Type a bad level, then Tab out: one dialog, the old text back, focus goes on.
            backend->QueueKey(VK_END);
            // End puts the caret after "1", so Backspace empties the edit and the text becomes "x"
            // before Tab leaves it.
            backend->QueueKey(VK_BACK, 8);
            backend->QueueText("x");
            backend->QueueKey(VK_TAB, '\t');
            break;
        case 1:
            seen.push_back("level " + form->level->Text() + ", dialogs " +
                           std::to_string(backend->Dialogs().size()));
            seen.push_back(std::string("focus on ") +
                           (platform::FocusedControl() ? platform::FocusedControl()->Name() : "-"));
            // Step the level up twice with the arrow, toggle the box, pick a radio button.
            backend->QueueClick(form.get(), form->group->Left() + form->levelUpDown->Left() + 8,
                                form->group->Top() + form->levelUpDown->Top() + 3);
            // The point is relative to the form: 8 + 33 + 8 = 49 across and 8 + 30 + 3 = 41 down.
            // Three pixels into a control 21 high lies in its upper half, which steps up, so two
            // clicks take the level from 1 to 3.
            backend->QueueClick(form.get(), form->group->Left() + form->levelUpDown->Left() + 8,
                                form->group->Top() + form->levelUpDown->Top() + 3);
            backend->QueueClickOn(form->sound);
            backend->QueueClickOn(form->independent);
            backend->QueueClickOn(form->independent); // a checked radio button: nothing
            // The timer's period is 100 ms and it started at the same virtual time as `start`, so
            // 1000 ms gives exactly 10 ticks, the last one at 1000.
            backend->RequestAdvance(1000);
            break;
        case 2:
            seen.push_back("level " + form->level->Text() + ", position " +
                           std::to_string(form->levelUpDown->Position()));
            seen.push_back("ticks " + std::to_string(form->ticks) + " at " +
                           std::to_string(backend->NowMs() - start));
            // Enter clicks the default button, whichever control has focus.
            backend->QueueKey(VK_RETURN, '\r');
            break;
        default:
            // Reached only if Enter left the form open; it ends the script instead of queuing more
            // input.
            return platform::HeadlessBackend::IdleResult::Finished;
        }
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    // The single dialog is the one for "x". Stepping the level to 3 afterwards opens no other.
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].caption, "Błąd"_pl);
    EXPECT_EQ(seen, (std::vector<std::string>{"level 1, dialogs 1", "focus on CkDzwiek",
                                              "level 3, position 3", "ticks 10 at 1000"}));
    // The second click on the checked radio button adds no entry, and "supervised" never appears
    // because its button was not clicked.
    EXPECT_EQ(form->log, (std::vector<std::string>{"sound on", "independent"}));
    EXPECT_TRUE(form->sound->Checked());
    EXPECT_TRUE(form->independent->Checked());
    EXPECT_FALSE(form->supervised->Checked());
    EXPECT_FALSE(form->Visible());
}

TEST_F(SmallForm, EscClicksCancelAndTheCloseBoxCancelsToo) {
    auto form = Make<TPanelForm>(Application);
    backend->SetIdleHook([&] {
        // Escape is queued while the form is visible. A hidden form means the key has done its
        // work and there is nothing left to feed.
        if (!form->Visible()) return platform::HeadlessBackend::IdleResult::Finished;
        backend->QueueKey(VK_ESCAPE, 27);
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);

    // Allows one close box click. A second idle call would mean the form stayed open, and the hook
    // then ends the script.
    bool first = true;
    backend->SetIdleHook([&] {
        if (!first) return platform::HeadlessBackend::IdleResult::Finished;
        first = false;
        backend->QueueCloseBox(form.get());
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    // The same form object is run modally a second time, so a closed form has to be reusable.
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(SmallForm, DestroyingTheEditDetachesTheUpDown) {
    auto form = Make<TPanelForm>(Application);
    // Frees a child ahead of its owner. From here form->level dangles, so the checks go through
    // the up-down and the name lookup. The child must also leave the owner's list, or the form
    // would destroy it again at the end of the test.
    form->level->Free();
    EXPECT_EQ(form->levelUpDown->Associate(), nullptr);
    EXPECT_EQ(form->FindComponent("EPoziom"), nullptr);
    form->levelUpDown->SetPosition(5); // no edit to write to: must not touch freed memory
    EXPECT_EQ(form->levelUpDown->Position(), 5);
}
