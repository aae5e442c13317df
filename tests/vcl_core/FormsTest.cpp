// Forms: showing, modal runs and closing, exceptions leaving ShowModal, placement, auto-size,
// the application's exception box, the screen's cursor.
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Timer.h"

namespace {

class TProbeWin : public TWinControl {
public:
    using TWinControl::TWinControl;
};

// Runs `action` from the loop of whatever form is modal when the script reaches it.
void AtIdle(platform::HeadlessBackend* backend, std::vector<std::function<void()>> steps) {
    auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    backend->SetIdleHook([queue, next]() {
        if (*next >= queue->size()) return platform::HeadlessBackend::IdleResult::Finished;
        (*queue)[(*next)++]();
        return platform::HeadlessBackend::IdleResult::Continue;
    });
}

} // namespace

using FormShowing = HeadlessTest;

TEST_F(FormShowing, NewFormIsHiddenWithTheDefaultLook) {
    auto f = Make<TForm>(nullptr);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(f->Color(), clBtnFace);
    EXPECT_EQ(f->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(f->Font()->Height(), -11);
    EXPECT_EQ(f->Font()->Size(), 8);
    EXPECT_EQ(f->ModalResult(), mrNone);
    EXPECT_EQ(f->ClassName(), "TForm");
    EXPECT_EQ(Screen->FormCount(), 1);
    EXPECT_EQ(Screen->Forms(0), f.get());
}

TEST_F(FormShowing, OnShowAtEveryShowingAndOnCreateAfterTheConstructors) {
    struct TProbeForm : TForm {
        explicit TProbeForm(TComponent* owner) : TForm(owner) {
            OnCreate = [this](TObject*) { log.push_back("create caption=" + Caption()); };
            OnShow = [this](TObject*) { log.push_back("show"); };
            OnHide = [this](TObject*) { log.push_back("hide"); };
            SetCaption("Ustawienia");
        }
        std::vector<std::string> log;
    };
    auto f = Make<TProbeForm>(nullptr);
    f->Show();
    f->Hide();
    f->Show();
    f->Show(); // already shown: nothing
    EXPECT_EQ(f->log, (std::vector<std::string>{"create caption=Ustawienia", "show", "hide", "show"}));
}

TEST_F(FormShowing, MaximisedBorderlessFormCoversTheScreenAndResizesSynchronously) {
    backend->SetScreenSize(800, 600);
    auto f = Make<TForm>(nullptr);
    f->SetBorderStyle(bsNone);
    f->SetClientWidth(688);
    f->SetClientHeight(453);
    std::vector<std::pair<int, int>> sizes;
    f->OnResize = [&](TObject*) { sizes.emplace_back(f->ClientWidth(), f->ClientHeight()); };
    f->OnShow = [&](TObject*) { f->SetWindowState(wsMaximized); };
    f->Show();
    EXPECT_EQ(f->ClientWidth(), Screen->Width());
    EXPECT_EQ(f->ClientHeight(), Screen->Height());
    EXPECT_EQ(f->Left(), 0);
    EXPECT_EQ(f->Top(), 0);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{800, 600}}));
    f->SetWindowState(wsNormal);
    EXPECT_EQ(f->ClientWidth(), 688);
}

TEST_F(FormShowing, ScreenCentreAtShowing) {
    backend->SetScreenSize(1024, 768);
    auto f = Make<TForm>(nullptr);
    f->SetBorderStyle(bsDialog);
    f->SetBounds(0, 0, 200, 185);
    f->SetPosition(poScreenCenter);
    f->Show();
    EXPECT_EQ(f->Left(), (1024 - 200) / 2);
    EXPECT_EQ(f->Top(), (768 - 185) / 2);
}

TEST_F(FormShowing, AutoSizeFitsTheClientToTheChildrenPlusBorderWidth) {
    auto f = Make<TForm>(nullptr);
    f->SetBorderStyle(bsDialog);
    f->SetBorderWidth(8);
    auto* panel = new TProbeWin(f.get());
    panel->SetBounds(0, 0, 608, 300);
    panel->SetParent(f.get());
    f->SetAutoSize(true);
    EXPECT_EQ(f->ClientWidth(), 608);
    EXPECT_EQ(f->Width(), 608 + 2 * 8 + 6);
    EXPECT_EQ(f->ClientHeight(), 300);
    // Setting a size while on keeps the fitted one; a child growing re-fits.
    f->SetBounds(0, 0, 630, 425);
    EXPECT_EQ(f->Width(), 630);
    EXPECT_EQ(f->ClientHeight(), 300) << "re-fitted";
    panel->SetHeight(335);
    EXPECT_EQ(f->ClientHeight(), 335);
    f->SetAutoSize(false);
    panel->SetHeight(100);
    EXPECT_EQ(f->ClientHeight(), 335);
}

using ModalRun = HeadlessTest;

TEST_F(ModalRun, ShowModalOnAVisibleFormRaises) {
    auto f = ShownForm();
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);
}

TEST_F(ModalRun, CloseAsksCloseQueryFromTheLoopAndARefusalResetsTheResult) {
    auto f = Make<TForm>(nullptr);
    bool allow = false;
    std::vector<std::string> log;
    f->OnCloseQuery = [&](TObject*, bool& canClose) {
        EXPECT_TRUE(canClose) << "preset true";
        log.push_back(allow ? "query yes" : "query no");
        canClose = allow;
    };
    f->OnClose = [&](TObject*, TCloseAction& action) {
        EXPECT_EQ(action, caHide);
        log.push_back("close");
    };
    AtIdle(backend, {
                        [&] {
                            f->Close();
                            log.push_back("after Close, result " + std::to_string(f->ModalResult()));
                        },
                        [&] {
                            log.push_back("still shown " + std::to_string(f->Visible()) + ", result " +
                                          std::to_string(f->ModalResult()));
                            allow = true;
                            f->Close();
                        },
                    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(log, (std::vector<std::string>{"after Close, result 2", "query no", "still shown 1, result 0",
                                             "query yes", "close"}));

    // The next ShowModal starts from ModalResult 0 and does not end at once.
    log.clear();
    AtIdle(backend, {[&] { log.push_back("looping, result " + std::to_string(f->ModalResult())); },
                     [&] { f->SetModalResult(mrOk); }});
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(log.front(), "looping, result 0");
}

TEST_F(ModalRun, OnCloseWithCaNoneKeepsTheFormAndCaFreeReleasesIt) {
    auto f = Make<TForm>(nullptr);
    TCloseAction next = caNone;
    f->OnClose = [&](TObject*, TCloseAction& action) { action = next; };
    AtIdle(backend, {[&] { f->SetModalResult(mrOk); },
                     [&] {
                         EXPECT_EQ(f->ModalResult(), mrNone);
                         EXPECT_TRUE(f->Visible());
                         next = caHide;
                         f->SetModalResult(mrYes);
                     }});
    EXPECT_EQ(f->ShowModal(), mrYes);

    // caFree: the loop frees the form after ShowModal has returned.
    TForm* raw = f.release();
    raw->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    AtIdle(backend, {[&] { raw->Close(); }});
    EXPECT_EQ(raw->ShowModal(), mrCancel);
    EXPECT_TRUE(platform::ControlAlive(raw));
    platform::ProcessPending();
    EXPECT_FALSE(platform::ControlAlive(raw));
}

TEST_F(ModalRun, OtherFormsTakeNoInputWhileAModalFormRuns) {
    auto host = ShownForm("Host");
    int hostClicks = 0;
    host->OnClick = [&](TObject*) { ++hostClicks; };
    auto dialog = Make<TForm>(nullptr);
    AtIdle(backend, {[&] {
                         EXPECT_FALSE(host->InputAllowed());
                         EXPECT_FALSE(host->InputEnabled());
                         EXPECT_TRUE(host->Enabled()) << "the host's own flag is untouched";
                         backend->QueueClick(host.get(), 10, 10);
                     },
                     [&] { dialog->Close(); }});
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(hostClicks, 0);

    // A form shown from inside the modal run is not one of those held back.
    auto later = Make<TForm>(nullptr);
    AtIdle(backend, {[&] {
                         later->Show();
                         EXPECT_TRUE(later->InputAllowed());
                         EXPECT_FALSE(host->InputAllowed());
                         later->Hide();
                     },
                     [&] { dialog->Close(); }});
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(host->InputAllowed());
    backend->QueueClick(host.get(), 10, 10);
    RunUntilIdle();
    EXPECT_EQ(hostClicks, 1);
}

TEST_F(ModalRun, ModalInsideModalAndClosingBoth) {
    auto outer = Make<TForm>(nullptr);
    auto inner = Make<TForm>(nullptr);
    outer->SetName("Outer");
    inner->SetName("Inner");
    std::vector<std::string> log;
    int innerResult = -1;
    AtIdle(backend,
           {
               [&] {
                   log.push_back("outer loop");
                   innerResult = inner->ShowModal(); // nested loop: runs the next steps
                   log.push_back("inner returned");
                   EXPECT_TRUE(outer->InputAllowed());
                   EXPECT_EQ(platform::ActiveForm(), outer.get());
               },
               [&] {
                   log.push_back("inner loop");
                   EXPECT_FALSE(outer->InputAllowed());
                   EXPECT_EQ(platform::ModalForms(), (std::vector<TCustomForm*>{outer.get(), inner.get()}));
                   EXPECT_EQ(platform::ActiveForm(), inner.get());
                   inner->SetModalResult(mrOk);
               },
               [&] {
                   log.push_back("outer again");
                   outer->Close();
               },
           });
    EXPECT_EQ(outer->ShowModal(), mrCancel);
    EXPECT_EQ(innerResult, mrOk);
    EXPECT_EQ(log, (std::vector<std::string>{"outer loop", "inner loop", "inner returned", "outer again"}));
    EXPECT_TRUE(platform::ModalForms().empty());
    EXPECT_FALSE(inner->Visible());
    EXPECT_FALSE(outer->Visible());
}

TEST_F(ModalRun, HandlerExceptionLeavesShowModalHidesAndReenables) {
    auto host = ShownForm("Host");
    struct Case {
        const char* where;
    } cases[] = {{"timer"}, {"key"}, {"show"}};
    for (const Case& c : cases) {
        auto window = Make<TForm>(nullptr);
        TTimer timer(window.get());
        timer.SetInterval(100);
        timer.SetEnabled(false);
        const std::string where = c.where;
        timer.OnTimer = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
        window->OnKeyDown = [](TObject*, WORD&, TShiftState) { throw std::runtime_error("foreign"); };
        window->OnShow = [&](TObject*) {
            if (where == "show") throw Exception("from OnShow");
            timer.SetEnabled(where == "timer");
        };
        AtIdle(backend, {[&] {
                   if (where == "timer")
                       backend->RequestAdvance(1000);
                   else
                       backend->QueueKey('T', 't');
               }});
        bool canClose = false;
        window->OnCloseQuery = [&](TObject*, bool& ok) { ok = canClose; };
        bool closed = false;
        window->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
        if (where == "key")
            EXPECT_THROW(window->ShowModal(), std::runtime_error);
        else
            EXPECT_THROW(window->ShowModal(), Exception) << where;
        EXPECT_FALSE(window->Visible()) << where;
        EXPECT_FALSE(window->Modal()) << where;
        EXPECT_TRUE(host->InputAllowed()) << where;
        EXPECT_TRUE(platform::ModalForms().empty()) << where;
        // The caller's later Close meets the refusal: OnClose does not run, the timer stays on.
        window->Close();
        EXPECT_FALSE(closed) << where;
        EXPECT_EQ(timer.Enabled(), where == "timer") << where;
        timer.OnTimer = nullptr;
    }
}

TEST_F(ModalRun, StarvedModalLoopEndsWithAClearError) {
    auto f = Make<TForm>(nullptr);
    f->SetName("Dialog");
    backend->SetIdleHook(nullptr);
    try {
        f->ShowModal();
        FAIL() << "a modal loop with no input left must not wait forever";
    } catch (const platform::ELoopStarved& e) {
        EXPECT_NE(e.Message().find("Dialog"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(f->Visible());
    EXPECT_TRUE(platform::ModalForms().empty());
}

TEST_F(ModalRun, TerminateEndsTheModalLoopWithCancel) {
    auto f = Make<TForm>(nullptr);
    AtIdle(backend, {[&] { Application->Terminate(); }});
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ModalRun, FormDestroyedInsideItsOwnModalLoop) {
    TForm* f = NewComponent<TForm>(nullptr);
    auto host = ShownForm("Host");
    AtIdle(backend, {[&] { f->Free(); }});
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_TRUE(host->InputAllowed());
    EXPECT_TRUE(platform::ModalForms().empty());
}

TEST_F(ModalRun, CursorSetDuringTheRunGivesWayToTheDefaultAfterwards) {
    auto f = Make<TForm>(nullptr);
    Screen->SetCursor(crHourGlass);
    AtIdle(backend, {[&] { f->Close(); }});
    f->ShowModal();
    EXPECT_EQ(Screen->Cursor(), crHourGlass) << "untouched during the run: restored";

    f->OnShow = [](TObject*) { Screen->SetCursor(crNone); };
    AtIdle(backend, {[&] {
               EXPECT_FALSE(backend->PointerVisible());
               f->Close();
           }});
    f->ShowModal();
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(backend->PointerVisible());
}

TEST_F(ModalRun, NonModalCloseRunsQueryAndCloseAtOnce) {
    auto f = ShownForm();
    std::vector<std::string> log;
    f->OnCloseQuery = [&](TObject*, bool&) { log.push_back("query"); };
    f->OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
    f->Close();
    EXPECT_EQ(log, (std::vector<std::string>{"query", "close"}));
    EXPECT_FALSE(f->Visible());
}

using ApplicationTest = HeadlessTest;

TEST_F(ApplicationTest, ShowExceptionAppendsAPeriodAfterCharactersSortingAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Brak pliku", "Brak pliku."},
        {"Koniec.", "Koniec."},
        {"Co?", "Co?."},      // '?' sorts after '.'
        {"Uwaga!", "Uwaga!"}, // '!' sorts before '.'
        {"Liczba 5", "Liczba 5."},
        {"a-", "a-"},
        {"", ""},
        {"\xB3\xF3"
         "d\xBC",
         "\xB3\xF3"
         "d\xBC."},
    };
    Application->SetTitle("Ostrelka");
    for (const Case& c : cases) {
        backend->ClearDialogs();
        Application->ShowException(Exception(c.message));
        ASSERT_EQ(backend->Dialogs().size(), 1u);
        EXPECT_EQ(backend->Dialogs()[0].text, c.shown);
        EXPECT_EQ(backend->Dialogs()[0].caption, "Ostrelka");
        EXPECT_EQ(backend->Dialogs()[0].kind, platform::DialogKind::Exception);
        EXPECT_EQ(TApplication::ExceptionText(c.message), c.shown);
    }
}

TEST_F(ApplicationTest, RunShowsHandlerExceptionsAndEndsWhenTheMainFormCloses) {
    TApplication app(nullptr);
    app.SetTitle("Host");
    auto* main = app.CreateForm<TForm>();
    EXPECT_EQ(app.MainForm(), main);
    main->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == 'X') throw Exception("Zły klawisz");
    };
    AtIdle(backend, {[&] { backend->QueueKey('X', 'x'); }, [&] { main->Close(); }});
    app.Run();
    EXPECT_TRUE(app.Terminated());
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].caption, "Host");
    EXPECT_EQ(backend->Dialogs()[0].text, "Zły klawisz.");
}

TEST_F(ApplicationTest, ProcessMessagesHandlesPendingInputWithoutWaiting) {
    auto f = ShownForm();
    int keys = 0;
    f->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keys; };
    backend->SetIdleHook([] {
        ADD_FAILURE() << "ProcessMessages must not wait";
        return platform::HeadlessBackend::IdleResult::Finished;
    });
    backend->QueueKey('A');
    backend->QueueKey('B');
    Application->ProcessMessages();
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(backend->QueuedInput(), 0u);
}
