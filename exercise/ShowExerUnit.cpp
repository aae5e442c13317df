#include "exercise/ShowExerUnit.h"

#include "data/DataModule.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr TColor kWindowColour = 10801789; // RGB 125, 210, 164
}

TQuimbelShowExer::TQuimbelShowExer(TComponent* owner, TQuimbelData* data) : TForm(owner), m_data(data) {
    SetName("QuimbelShowExer");
    SetBorderStyle(bsNone);
    SetColor(kWindowColour);
    SetCaption("QuimbelShowExer");
    SetClientWidth(688);
    SetClientHeight(453);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetVisible(false);
    EState = new TEdit(this);
    EState->SetName("EState");
    EState->SetParent(Panel1);
    EState->SetText("");

    Timer = new TTimer(this);
    Timer->SetName("Timer");
    Timer->SetInterval(100);
    Timer->SetEnabled(false);
    Timer->OnTimer = [this](TObject* s) { TimerTimer(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TQuimbelShowExer::SetState(SessionState state) {
    m_state = state;
    EState->SetText(IntToStr(static_cast<int>(state)));
}

void TQuimbelShowExer::FormCreate(TObject*) {}

void TQuimbelShowExer::FormShow(TObject*) {
    m_resultsDue = true;
    SetWindowState(wsMaximized);
    Panel1->Hide();
    SetState(SessionState::NotStarted);
    m_data->ResetSession();
    m_data->StartTraining();
    SetState(SessionState::Instruction);
    Timer->SetEnabled(true);
}

void TQuimbelShowExer::TimerTimer(TObject*) {
    // Until the task screens exist, a session ends at its first tick.
    SetState(SessionState::Finished);
    Timer->SetEnabled(false);
    Close();
}

void TQuimbelShowExer::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = m_state == SessionState::Finished;
}

void TQuimbelShowExer::FormClose(TObject*, TCloseAction&) {
    Timer->SetEnabled(false);
    // Once per showing: a close that follows a failed one (the exception path of the export)
    // must not hand the same session to the host again.
    if (!m_resultsDue) return;
    m_resultsDue = false;
    m_data->EndSession();
}

void TQuimbelShowExer::AbortSession() {
    Timer->SetEnabled(false);
}
