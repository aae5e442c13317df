// Message dialogs and message boxes: captions, default answers, recording, the box sink.
#include "platform/vcl/Dialogs.h"
#include "TestSupport.h"
#include "platform/rtl/Cp1250.h"
#include "platform/win/Windows.h"

using DialogTest = HeadlessTest;

TEST_F(DialogTest, MessageDlgAnswersWithTheDefaultButtonAndRecordsCaptionAndText) {
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        TModalResult expected;
        AnsiString caption;
    } cases[] = {
        {mtError, {mbCancel}, mrCancel, "Błąd"_pl},
        {mtWarning, {mbOK}, mrOk, "Ostrzeżenie"_pl},
        {mtConfirmation, {mbYes, mbNo}, mrYes, "Potwierdzenie"_pl},
        {mtConfirmation, {mbNo, mbCancel}, mrCancel, "Potwierdzenie"_pl},
        {mtInformation, {mbOK, mbCancel}, mrOk, "Informacja"_pl},
        {mtInformation, {mbAbort, mbRetry, mbIgnore}, mrRetry, "Informacja"_pl},
        {mtError, {mbIgnore}, mrIgnore, "Błąd"_pl},
        {mtError, {}, mrCancel, "Błąd"_pl},
    };
    for (const Case& c : cases) {
        backend->ClearDialogs();
        EXPECT_EQ(MessageDlg("Linia 1\nLinia 2", c.type, c.buttons, 0), c.expected);
        ASSERT_EQ(backend->Dialogs().size(), 1u);
        const platform::DialogRecord& r = backend->Dialogs()[0];
        EXPECT_EQ(r.caption, c.caption);
        EXPECT_EQ(r.text, "Linia 1\nLinia 2");
        EXPECT_EQ(r.result, c.expected);
        EXPECT_EQ(r.kind, platform::DialogKind::MessageDlg);
        EXPECT_EQ(r.timeMs, backend->NowMs());
    }
}

TEST_F(DialogTest, ShowMessageAndCustomDialogsUseTheApplicationTitle) {
    Application->SetTitle("Ostrelka");
    ShowMessage("a");
    MessageDlg("b", mtCustom, {mbOK}, 0);
    ASSERT_EQ(backend->Dialogs().size(), 2u);
    EXPECT_EQ(backend->Dialogs()[0].caption, "Ostrelka");
    EXPECT_EQ(backend->Dialogs()[0].text, "a");
    EXPECT_EQ(backend->Dialogs()[0].kind, platform::DialogKind::ShowMessage);
    EXPECT_EQ(backend->Dialogs()[1].caption, "Ostrelka");
}

TEST_F(DialogTest, ScriptedAnswerReplacesTheDefault) {
    backend->SetDialogAnswerer([](const platform::DialogRequest& r) {
        EXPECT_EQ(r.buttons, (std::vector<int>{mrYes, mrNo, mrCancel}));
        EXPECT_EQ(r.cancelResult, mrCancel);
        return mrNo;
    });
    EXPECT_EQ(MessageDlg("?", mtConfirmation, mbYesNoCancel(), 0), mrNo);
    EXPECT_EQ(backend->Dialogs().back().result, mrNo);
}

TEST_F(DialogTest, MessageBoxAnswersItsDefaultButton) {
    struct Case {
        UINT type;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONSTOP, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const Case& c : cases) {
        backend->ClearDialogs();
        EXPECT_EQ(MessageBoxA(nullptr, "Brak zasobu", "Quimbel", c.type), c.expected) << c.type;
        ASSERT_EQ(backend->Dialogs().size(), 1u);
        EXPECT_EQ(backend->Dialogs()[0].caption, "Quimbel");
        EXPECT_EQ(backend->Dialogs()[0].text, "Brak zasobu");
        EXPECT_EQ(backend->Dialogs()[0].kind, platform::DialogKind::MessageBox);
    }
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(backend->Dialogs().back().text, "");
}

TEST_F(DialogTest, SinkCollectsBoxesWithoutTheBackend) {
    std::vector<std::string> seen;
    auto old = platform::SetMessageBoxSink([&](const AnsiString& text, const AnsiString& caption, UINT type) {
        seen.push_back(caption + ":" + text + ":" + std::to_string(type));
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
    Application->SetTitle("T");
    Application->ShowException(Exception("boom"));
    platform::SetMessageBoxSink(std::move(old));
    EXPECT_EQ(seen, (std::vector<std::string>{"y:x:1", "T:boom.:" + std::to_string(MB_OK | MB_ICONSTOP)}));
    EXPECT_TRUE(backend->Dialogs().empty());
    MessageBoxA(nullptr, "after", "z", MB_OK);
    EXPECT_EQ(backend->Dialogs().size(), 1u);
}

TEST_F(DialogTest, DialogsShownInsideAModalRunAreRecordedAtTheirTime) {
    auto f = Make<TForm>(nullptr);
    int64_t start = backend->NowMs();
    int step = 0;
    backend->SetIdleHook([&] {
        if (step++ == 0)
            backend->RequestAdvance(250);
        else {
            MessageDlg("late", mtError, {mbCancel}, 0);
            f->Close();
        }
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    f->ShowModal();
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].timeMs - start, 250);
}
