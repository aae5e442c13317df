// The exercise window's components, its show and close, and its resize.
#include "exercise/ShowExerUnit.h"

#include "chrome/ControlPanel.h"
#include "chrome/InfoPanel.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Builds the window and its controls once in the constructor, then runs one session per showing.
// FormShow clears what the last session left, reads the options, creates a fresh control panel and
// ends by putting up the instruction; from there the timer and the input handlers drive the
// states. FormClose and AbortSession both go through ReleaseSession, which undoes what FormShow
// set up. m_resultsDue, raised in FormShow and lowered by whichever of the two comes first, keeps
// a session from being handed on twice.
constexpr TColor kWindowColour = 10801789; // RGB 125, 210, 164
constexpr TColor kCellColour = 15268349;
constexpr TColor kVerdictGreen = 24612; // RGB 36, 96, 0

TLabel* NewLabel(TQuimbelShowExer* form, TWinControl* parent, const AnsiString& name,
                 const AnsiString& caption, int fontHeight, bool bold) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(parent);
    // The label takes its parent's font until it is detached here, so this comes after SetParent
    // and before its own font is set.
    label->SetParentFont(false);
    label->Font()->SetName("Arial");
    // A negative height asks for the height of the characters themselves, without the leading a
    // positive one would include.
    label->Font()->SetHeight(-fontHeight);
    if (bold) label->Font()->SetStyle({fsBold});
    label->SetCaption(caption);
    return label;
}

TEdit* NewEdit(TQuimbelShowExer* form, TWinControl* parent, const AnsiString& name, int left, int top,
               bool enabled = true) {
    auto* edit = new TEdit(form);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetBounds(left, top, 57, 21);
    // Naming a fresh VCL edit also writes the name into its text, so the text is emptied after
    // SetName.
    edit->SetText("");
    edit->SetEnabled(enabled);
    return edit;
}

TButton* NewButton(TQuimbelShowExer* form, TWinControl* parent, const AnsiString& name,
                   const AnsiString& caption, int left, int top) {
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetBounds(left, top, 57, 25);
    return button;
}

// Builds the component names from a one-based number. With twoDigits, 7 gives "LLett07" and 12
// gives "LLett12"; without it, 1 gives "LWord1".
AnsiString Numbered(const char* stem, int n, bool twoDigits = false) {
    AnsiString number = IntToStr(n);
    if (twoDigits && n < 10) number = "0" + number;
    return AnsiString(stem) + number;
}

} // namespace

// Fills in the five delays that follow the pace; message, wrong and solution keep their defaults
// from the struct. Pace 2 gives a taskLead of 1 s, a timeOut of 1.5 s and a commit of 0.05 s. A
// pace of 0 counts as 1, and 7 counts as 3.
SessionDelays SessionDelays::ForPace(int pace) {
    // The settings or a dialog may hand over a pace outside 1 to 3; every delay is divided by it.
    const float p = static_cast<float>(pace < 1 ? 1 : (pace > 3 ? 3 : pace));
    SessionDelays d;
    d.taskLead = 2.0f / p;
    d.presentationPad = 1.0f / p;
    d.timeOut = 3.0f / p;
    d.commit = 0.1f / p;
    d.betweenTasks = 2.0f / p;
    return d;
}

// m_layout starts with an empty set of components because the controls do not exist yet; the real
// layout replaces it once CreateComponents has filled the pointers.
TQuimbelShowExer::TQuimbelShowExer(TComponent* owner, TQuimbelData* data)
    : TForm(owner), m_data(data), m_layout(SentenceComponents{}) {
    SetName("QuimbelShowExer");
    SetBorderStyle(bsNone);
    SetColor(kWindowColour);
    SetCaption("QuimbelShowExer");
    SetClientWidth(688);
    SetClientHeight(453);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    CreateComponents();

    // The pointers are copied as they are now, so this must stay after CreateComponents. A control
    // created later would reach the layout as null.
    SentenceComponents c;
    c.client = this;
    c.LWord = LWord;
    c.ShWrdFram = ShWrdFram;
    c.LDots = LDots;
    c.Image = Image;
    c.LLett = LLett;
    c.LMainInfo = LMainInfo;
    c.LResultWord = LResultWord;
    m_layout = SentenceLayout(c);

    // The pause summary lives with the window; its parent is the window, hidden until a pause.
    infoPanel = new InfoPanel(this);
    infoPanel->SetParent(this);
    infoPanel->Hide();

    // The events are connected last, so the size changes at the top of the constructor cannot
    // reach FormResize while the labels and the layout are still missing.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyPress = [this](TObject* s, char& key) { FormKeyPress(s, key); };
    OnClick = [this](TObject* s) { FormClick(s); };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TQuimbelShowExer::~TQuimbelShowExer() = default;

void TQuimbelShowExer::CreateComponents() {
    LMainInfo = NewLabel(this, this, "LMainInfo", "[...polecenie...:]", 32, false);
    // Names count from 1 and the arrays from 0: LWord[0] is the component "LWord1" and shares its
    // index with its frame.
    for (int w = 0; w < kLayoutWords; ++w) {
        LWord[w] = NewLabel(this, this, Numbered("LWord", w + 1), "word", 35, false);
        LWord[w]->SetTransparent(true);
        auto* frame = new TShape(this);
        frame->SetName(Numbered("ShWrdFram", w + 1));
        frame->SetParent(this);
        frame->Brush()->SetColor(kCellColour);
        frame->Pen()->SetWidth(8);
        frame->Hide();
        ShWrdFram[w] = frame;
    }
    for (int c = 0; c < kLayoutCells; ++c) {
        // Index 20 is the cell named "LLett21"; it alone gets the height 32 instead of 37.
        TLabel* cell = NewLabel(this, this, Numbered("LLett", c + 1, true), "_", c == 20 ? 32 : 37, true);
        cell->SetColor(kCellColour);
        cell->Hide();
        LLett[c] = cell;
    }
    // A gap has a dots label and a picture under the same index, both hidden until something shows
    // them.
    for (int i = 0; i < kLayoutGaps; ++i) {
        LDots[i] = NewLabel(this, this, Numbered("LDots", i + 1), "...", 35, true);
        LDots[i]->SetColor(kWindowColour);
        LDots[i]->Hide();
        auto* image = new TImage(this);
        image->SetName(Numbered("Image", i + 1));
        image->SetParent(this);
        image->SetStretch(true);
        image->Hide();
        Image[i] = image;
    }
    LResultWord = NewLabel(this, this, "LResultWord", "DOBRZE", 35, true);
    LResultWord->Font()->SetColor(kVerdictGreen);
    LResultWord->SetTransparent(true);
    LResultWord->Hide();
    LResultWord->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        old_ImgCommitMouseDown(s, b, sh, x, y);
    };
    old_ImgCommit = new TImage(this);
    old_ImgCommit->SetName("old_ImgCommit");
    old_ImgCommit->SetParent(this);
    old_ImgCommit->Hide();
    // Copies the handler assigned to LResultWord above, so a press on either control does the
    // same. The assignment must come first, or an empty handler would be copied.
    old_ImgCommit->OnMouseDown = LResultWord->OnMouseDown;

    // The diagnostic panel: never shown, but the window keeps its edits current and the key
    // and panel commands reach its buttons' handlers.
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetBounds(8, 0, 665, 81);
    Panel1->SetCaption("");
    Panel1->Hide();
    // The seven captions stand at 8, 68 and so on up to 368, the same 60-pixel steps as the upper
    // row of edits below, so a caption and its edit must move together.
    int x = 8;
    for (const char* caption : {"id", "1.", "level", "<", "Reakcja", "Sesja [sec]", "script"}) {
        auto* label = new TLabel(this);
        label->SetParent(Panel1);
        label->SetCaption(caption);
        label->SetLeft(x);
        label->SetTop(4);
        x += 60;
    }
    LQInfoString = new TLabel(this);
    LQInfoString->SetName("LQInfoString");
    LQInfoString->SetParent(Panel1);
    LQInfoString->SetBounds(8, 60, 300, 13);
    LvHistory = new TLabel(this);
    LvHistory->SetName("LvHistory");
    LvHistory->SetParent(Panel1);
    LvHistory->SetBounds(320, 60, 300, 13);
    ShIndic = new TShape(this);
    ShIndic->SetName("ShIndic");
    ShIndic->SetParent(Panel1);
    ShIndic->SetBounds(640, 4, 16, 16);

    EIQ = NewEdit(this, Panel1, "EIQ", 8, 20);
    ELevel = NewEdit(this, Panel1, "ELevel", 68, 20);
    ELevelFirst = NewEdit(this, Panel1, "ELevelFirst", 128, 20);
    ELevelNext = NewEdit(this, Panel1, "ELevelNext", 188, 20);
    EQTime = NewEdit(this, Panel1, "EQTime", 248, 20);
    ESTime = NewEdit(this, Panel1, "ESTime", 308, 20);
    EScript = NewEdit(this, Panel1, "EScript", 368, 20);
    EGeneralTimer = NewEdit(this, Panel1, "EGeneralTimer", 428, 20);
    EState = NewEdit(this, Panel1, "EState", 488, 20);
    EcCor = NewEdit(this, Panel1, "EcCor", 8, 44, false);
    EcInc = NewEdit(this, Panel1, "EcInc", 68, 44, false);
    EcExp = NewEdit(this, Panel1, "EcExp", 128, 44, false);

    BZamknij = NewButton(this, Panel1, "BZamknij", "Zamknij", 548, 20);
    BZamknij->OnClick = [this](TObject* s) { BZamknijClick(s); };
    BReplay = NewButton(this, Panel1, "BReplay", "R", 608, 20);
    BReplay->OnClick = [this](TObject* s) { BReplayClick(s); };
    BEditInfo = NewButton(this, Panel1, "BEditInfo", "", 608, 48);
    BEditInfo->Hide();
    // Both send "+" as a character, which the window ignores.
    BNextQuestion = NewButton(this, Panel1, "BNextQuestion", "+", 188, 44);
    BNextError = NewButton(this, Panel1, "BNextError", "nast. błąd"_pl, 248, 44);
    for (TButton* b : {BNextQuestion, BNextError})
        b->OnClick = [this](TObject* s) {
            // FormKeyPress takes the key by reference and may change it, so every click needs a
            // fresh variable.
            char plus = '+';
            FormKeyPress(s, plus);
        };

    Timer = new TTimer(this);
    Timer->SetName("Timer");
    // These 100 ms are the 0.1 s that TickDown subtracts. Changing one without the other would
    // stretch or shorten every delay of the session.
    Timer->SetInterval(100);
    // Stays off here so that no tick runs before a session has been set up.
    Timer->SetEnabled(false);
    Timer->OnTimer = [this](TObject* s) { TimerTimer(s); };
}

void TQuimbelShowExer::FormCreate(TObject*) {
    controlPanel = nullptr;
    task.levelRecord = nullptr;
}

void TQuimbelShowExer::FormShow(TObject*) {
    m_resultsDue = true;
    m_reportedAny = false;
    m_answered = true;
    // Emptied before the window is maximised, because that can fire FormResize, which lays out
    // whatever task holds.
    task = SngQuest{}; // nothing of the last session's task may count in this one
    SetWindowState(wsMaximized);
    Panel1->Hide();
    // Must precede the FormResize call below, which chooses by state what stays visible;
    // NotStarted makes it hide the task display.
    SetState(SessionState::NotStarted);
    m_pace = 1;

    m_data->ResetSession();
    m_data->StartTraining();
    // A copy for this showing, taken after the data module has reset and started the session.
    m_opts = m_data->Options();

    FormResize(this);
    // Date and time, not the time of day alone: a session that runs past midnight would show a
    // work time of nearly a day.
    m_startTime = Now();
    m_pauseTicks = 0;
    m_workShown = 0;

    CreateControlPanel();
    if (m_opts.touch && Screen) {
        // The screen's cursor applies to the whole application, so the old one is kept for
        // ReleaseSession; m_cursorChanged tells it that there is one to restore.
        m_savedCursor = Screen->Cursor();
        m_cursorChanged = true;
        Screen->SetCursor(crNone);
    }

    // The order counts: the pace first, then the delays divided by it, then the instruction, whose
    // duration is one of the delays.
    m_pace = m_opts.pace;
    computeDelays();
    // This edit carries the remaining session time from task to task, so a value left from the
    // last showing would count in the new one.
    ESTime->SetText("");
    showInstruction();
}

// Runs once per showing, after the window has its final size. It overwrites the pointer, so the
// previous panel must already have been freed by ReleaseSession.
void TQuimbelShowExer::CreateControlPanel() {
    // The data module's own archive path: a bare name would be found in whatever folder is
    // current.
    controlPanel = new ControlPanel(this, m_data->ArchivePath());
    controlPanel->SetParent(this);
    controlPanel->Hide();
    // The bar takes the bottom eighth. A client height of 1050 gives 131 after integer division
    // and a top of 919; subtracting the rounded height keeps the bar flush with the lower edge.
    const int height = ClientHeight() / 8;
    controlPanel->SetBounds(0, ClientHeight() - height, ClientWidth(), height);

    controlPanel->setInfoMode(m_opts.infoMode);
    const ControlPanelChoice choice = m_data->PanelChoice();
    const int variant = choice.supervised ? kArrangeSupervised : kArrangeIndependent;
    // The share starts at 60 when supervised and 20 otherwise, and grows by 10 each for the clock
    // and the replay button: supervised with only a clock gives 70, independent with both gives
    // 40.
    int share = 0;
    if (choice.clock && choice.replay)
        share = choice.supervised ? 80 : 40;
    else if (choice.clock || choice.replay)
        share = choice.supervised ? 70 : 30;
    else
        share = choice.supervised ? 60 : 20;
    controlPanel->arrange(variant, choice.replay, choice.clock, share, true, true);

    controlPanel->setButtonVisible(false, "PMinalCzas");
    controlPanel->showMessage(cmNone);
    controlPanel->setCursor(Cursor());
    controlPanel->setInfoText(1, "Ostrelka, ekspr.");
    controlPanel->setButtonTextColors(clRed);
    controlPanel->setButtonColor(clWhite);
    controlPanel->setFrameWidth(3);
    controlPanel->Show();

    controlPanel->bindButton(csDobrze, [this](TObject* s) { DobrzeClick(s); });
    controlPanel->bindButton(csZle, [this](TObject* s) { ZleClick(s); });
    controlPanel->bindButton(csMinalCzas, [this](TObject* s) { MinalCzasClick(s); });
    controlPanel->bindButton(csReplay, [this](TObject* s) { BReplayClick(s); });
    controlPanel->bindButton(csDalej, [this](TObject*) { commitAnswer(); });
}

// Lays the sentence out for the new size first and then corrects what is visible for the current
// state. The reverse order would let the layout bring back what was just hidden.
void TQuimbelShowExer::FormResize(TObject*) {
    m_layout.applyResize(task, [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        LettAndFramMouseDown(s, b, sh, x, y);
    });
    // Restoring the display brings the sentence back; it belongs only to the states that show it.
    switch (m_state) {
    case SessionState::TaskShown:
    case SessionState::Presentation:
    case SessionState::Answer:
    case SessionState::TimeOut:
    case SessionState::Committed:
    case SessionState::Wrong:
        break;
    case SessionState::Solution:
        // The correct sentence stands on one line with its missing words filled in, so it is built
        // anew over the ordinary gap layout.
        showSolutionDisplay();
        break;
    default:
        // Reached in NotStarted, Instruction, BetweenTasks, Paused and Finished, where no sentence
        // may be on the screen.
        hideTaskDisplay();
    }
}

void TQuimbelShowExer::LettAndFramMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The letter cells stay hidden in this module: nothing to do.
}

// An ordinary close is refused until the end screen's state is reached. AbortSession gets past
// this by hiding the window instead of closing it.
void TQuimbelShowExer::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = m_state == SessionState::Finished;
}

// May run twice for one showing, as when an abort follows a failed close: the panel pointer and
// the cursor flag are cleared, so the second run neither frees nor restores anything again.
void TQuimbelShowExer::ReleaseSession() {
    Timer->SetEnabled(false);
    stopSound();
    if (controlPanel) {
        ControlPanel* panel = controlPanel;
        // Cleared before the panel is freed, so code that runs during its destruction finds null
        // and not a dying object.
        controlPanel = nullptr;
        panel->Free();
    }
    infoPanel->Hide();
    if (m_cursorChanged && Screen) Screen->SetCursor(m_savedCursor);
    m_cursorChanged = false;
}

void TQuimbelShowExer::FormClose(TObject*, TCloseAction&) {
    ReleaseSession();
    // Once per showing: a close that follows a failed one (the exception path of the export)
    // must not hand the same session to the host again.
    if (!m_resultsDue) return;
    // Lowered before the call, so that it stays down if EndSession throws and AbortSession then
    // returns without handing anything on.
    m_resultsDue = false;
    m_data->EndSession();
}

void TQuimbelShowExer::AbortSession() {
    ReleaseSession();
    Hide();
    if (!m_resultsDue) return;
    m_resultsDue = false;
    // A therapist must not lose the tasks already done; before the first one there is nothing.
    if (m_reportedAny) m_data->EndInterruptedSession();
}
