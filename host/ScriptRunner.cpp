/*
 * Drives a module's settings panel and exercise window from parsed script lines and prints what
 * happened as JSON lines. Step() takes one line per call and gives it to Execute(), which checks
 * its arguments and passes most verbs on to a method of their own. DoStart() stays inside
 * ShowExerForm() for the whole session, and the lines after `start` are read by Step() calls from
 * the loop nested in it, so m_next, m_pending, m_inSession and m_endReached are shared between the
 * outer and the nested calls. Lines that wait fill m_pending, which Step() looks at before it
 * reads another line. Script errors go through Fail(), which ends the process.
 */
#include "host/ScriptRunner.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "host/ControlDump.h"
#include "host/ModuleLibrary.h"
#include "host/SessionState.h"
#include "host/SoundNames.h"
#include "host/store/PatientRecords.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/UpDown.h"
#include "platform/win/Windows.h"

namespace host {

namespace {

// The clock step requested between two looks at a waiting line; a larger one would notice a new
// state or a passed deadline later.
constexpr int64_t kTickMs = 100;

// Script text is UTF-8, while the controls are compared and filled in CP1250, so script words pass
// through here before they meet a control.
std::string Cp(const std::string& utf8) {
    return platform::Utf8ToCp1250(utf8);
}

// Captions carry '&' accelerators; a script may name them with or without it.
std::string WithoutAccelerators(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after an '&' is copied unseen, so "&Start" gives "Start" and "A && B"
        // gives "A & B". An '&' at the very end has nothing to mark and stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

struct KeyName {
    const char* name;
    WORD key;
    // 0 for a key that goes without a character, such as the arrows.
    char ch;
};

// DoKey() compares these names with exact case. No entry may have key 0, which DoKey() reads as
// "not found".
constexpr KeyName kKeys[] = {
    {"Esc", VK_ESCAPE, 27},    {"Enter", VK_RETURN, 13},
    {"Space", VK_SPACE, ' '},  {"Tab", VK_TAB, 9},
    {"Backspace", VK_BACK, 8}, {"Up", VK_UP, 0},
    {"Down", VK_DOWN, 0},      {"Left", VK_LEFT, 0},
    {"Right", VK_RIGHT, 0},    {"Home", VK_HOME, 0},
    {"End", VK_END, 0},        {"Delete", VK_DELETE, 0},
    {"Pause", VK_PAUSE, 0},    {"Ctrl", VK_CONTROL, 0},
    {"NumPlus", VK_ADD, '+'},  {"NumMultiply", VK_MULTIPLY, '*'},
};

} // namespace

// m_lines must not change after this constructor: m_current and the line reference held by Step()
// point into it, across nested calls too.
ScriptRunner::ScriptRunner(RunnerSetup setup, ModuleLibrary& module, platform::HeadlessBackend& backend,
                           const SoundNames& sounds, TWinControl* settingsPanel, SessionState& session)
    : m_lines(std::move(setup.lines)), m_screenshotDir(std::move(setup.screenshotDir)),
      m_records(setup.records), m_module(module), m_backend(backend), m_sounds(sounds),
      m_panel(settingsPanel), m_session(session) {
    // Sessions do not nest, and every one is closed: check before anything runs.
    const ScriptLine* open = nullptr;
    // `start, end, start, end` passes, while `start, start` fails at the second one and names the
    // line of the first. m_current is set before each Fail() because the message takes its line
    // number and text from there.
    for (const ScriptLine& line : m_lines) {
        if (line.verb == "start") {
            if (open) {
                m_current = &line;
                Fail("a session cannot start inside another (start on line " + std::to_string(open->number) +
                     ")");
            }
            open = &line;
        } else if (line.verb == "end") {
            if (!open) {
                m_current = &line;
                Fail("end without start");
            }
            open = nullptr;
        }
    }
    if (open) {
        m_current = open;
        Fail("start without a matching end");
    }
}

void ScriptRunner::Print(const nlohmann::json& line) {
    // An indent of -1 keeps the object on one line. The replace handler puts U+FFFD in place of
    // invalid UTF-8, where the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is usually buffered in blocks, so without the flush a reader would see the
    // lines late.
    std::fflush(stdout);
}

void ScriptRunner::ReportSpool(const store::SpoolEvent& event) {
    if (event.kind == store::SpoolEvent::Kind::Stored) {
        Print({{"spool", {{"event", "stored"}, {"sessions", event.stored}, {"pending", event.pending}}}});
        return;
    }
    // An empty file name means the record could not be kept on disk either: it becomes null here
    // and selects the second message below.
    const nlohmann::json file = event.file.empty() ? nlohmann::json(nullptr) : nlohmann::json(event.file);
    Print({{"spool",
            {{"event", "kept"},
             {"patient", event.patient},
             {"reason", event.reason},
             {"file", file},
             {"pending", event.pending}}}});
    if (!event.file.empty())
        std::fprintf(
            stderr,
            "ostrelka-host: the session of %s was not stored: %s; it is kept in %s and stored as soon "
            "as the store takes it (at the latest at the next start)\n",
            event.patient.c_str(), event.reason.c_str(), event.file.c_str());
    else
        std::fprintf(
            stderr,
            "ostrelka-host: the session of %s was not stored: %s; it could not be kept on disk either "
            "(%s): it is held in memory and lost if the program ends before the store takes it\n",
            event.patient.c_str(), event.reason.c_str(), event.spoolError.c_str());
    std::fflush(stderr);
}

// Does not return, which is why callers use a value right after its check without an else branch,
// as in `if (!seconds) Fail(...)` followed by `*seconds`.
void ScriptRunner::Fail(const std::string& message) const {
    // Flushed by hand before the error is written, since _Exit() need not write out what stdio
    // still holds.
    std::fflush(stdout);
    if (m_current)
        std::fprintf(stderr, "ostrelka-host: script line %d (%s): %s\n", m_current->number,
                     m_current->text.c_str(), message.c_str());
    else
        std::fprintf(stderr, "ostrelka-host: %s\n", message.c_str());
    std::fflush(stderr);
    // Exit from inside nested event loops without unwinding through the module.
    std::_Exit(2);
}

int64_t ScriptRunner::Milliseconds(double seconds) const {
    // Far beyond any session, and well inside the clock's milliseconds.
    constexpr double kMaxSeconds = 1e9;
    // Written as a negation so that NaN fails too, as a comparison with NaN is false. The test has
    // to come before the conversion, which has no defined result for values outside the integer's
    // range. 2.5 gives 2500, and 0.0004 rounds to 0.
    if (!(seconds <= kMaxSeconds)) Fail("at most 1000000000 seconds in one line");
    return static_cast<int64_t>(std::llround(seconds * 1000.0));
}

// Re-entered during a session: the call that executes `start` is still on the stack while the
// session's loop calls this method for the lines that follow. As long as m_pending is set, no
// further line is read.
platform::HeadlessBackend::IdleResult ScriptRunner::Step() {
    using IdleResult = platform::HeadlessBackend::IdleResult;
    switch (m_pending.kind) {
    case Pending::Kind::UntilState:
        // The state is tested before the deadline, so one reached just at the deadline still
        // counts. Without an exercise window ExerciseState() gives no value, which equals no
        // number, and the wait goes on.
        if (ExerciseState() == m_pending.state) {
            m_pending = {};
            return IdleResult::Continue;
        }
        if (m_backend.NowMs() >= m_pending.deadlineMs)
            Fail("state " + std::to_string(m_pending.state) + " not reached");
        m_backend.RequestAdvance(kTickMs);
        return IdleResult::Continue;
    // There is no test for success here: the wait is over when ShowExerForm() returns and
    // DoStart() clears m_pending. This case only keeps the clock moving and watches the deadline.
    case Pending::Kind::EndSession:
        if (m_backend.NowMs() >= m_pending.deadlineMs) Fail("the session did not end in time");
        m_backend.RequestAdvance(kTickMs);
        return IdleResult::Continue;
    case Pending::Kind::None:
        break;
    }
    if (m_next >= m_lines.size()) {
        if (m_inSession) Fail("the script ended inside a session");
        return IdleResult::Finished;
    }
    // m_next moves on before the line runs. Otherwise the nested Step() calls inside `start` would
    // read `start` again instead of the line after it.
    const ScriptLine& line = m_lines[m_next++];
    m_current = &line;
    Execute(line);
    // However many lines run without input or time in between, the script is not stuck.
    return IdleResult::Progress;
}

void ScriptRunner::Execute(const ScriptLine& line) {
    const std::string& v = line.verb;
    if (v == "set") {
        DoSet(SplitArguments(line.rest, 2));
    } else if (v == "click") {
        DoClick(line.rest);
    } else if (v == "edit") {
        DoEdit(SplitArguments(line.rest, 2));
    } else if (v == "dump") {
        DoDump(line.rest);
    } else if (v == "start") {
        DoStart(SplitArguments(line.rest, 2));
    } else if (v == "wait") {
        auto seconds = ParseSeconds(line.rest);
        if (!seconds) Fail("wait needs a number of seconds");
        // Handed to the backend as a clock advance and not kept in m_pending. DoStart() cancels
        // what is left of it when the session closes.
        m_backend.RequestAdvance(Milliseconds(*seconds));
    } else if (v == "until") {
        // `until state 5` has two words and waits up to the default 3600 seconds; `until state 5
        // max 30` has four. Three words, as in `until state 5 30`, fail.
        auto args = SplitArguments(line.rest, 4);
        if (args.size() < 2 || args[0] != "state") Fail("usage: until state N [max SECONDS]");
        auto state = ParseInt(args[1]);
        if (!state) Fail("until state needs a state number");
        double max = 3600;
        if (args.size() >= 3) {
            auto m = args.size() == 4 && args[2] == "max" ? ParseSeconds(args[3]) : std::nullopt;
            if (!m) Fail("usage: until state N [max SECONDS]");
            max = *m;
        }
        if (!m_module.GetExerFormAddress()) Fail("there is no exercise window");
        if (!m_inSession) Fail("until state runs inside a session");
        // Only notes the wait; the polling starts with the next Step(). The deadline is an
        // absolute clock time: at 10000 ms, `max 30` gives 40000.
        m_pending = {Pending::Kind::UntilState, *state, m_backend.NowMs() + Milliseconds(max)};
    } else if (v == "end") {
        double max = 7200;
        if (!line.rest.empty()) {
            auto args = SplitArguments(line.rest, 2);
            auto m = args.size() == 2 && args[0] == "max" ? ParseSeconds(args[1]) : std::nullopt;
            if (!m) Fail("usage: end [max SECONDS]");
            max = *m;
        }
        // Tells DoStart() that this session's `end` has been read, so that it does not look for
        // one further down and skip the lines of a later session.
        m_endReached = true;
        m_pending = {Pending::Kind::EndSession, 0, m_backend.NowMs() + Milliseconds(max)};
    } else if (v == "close") {
        if (!line.rest.empty()) Fail("usage: close");
        DoClose();
    } else if (v == "hold") {
        DoHold(line.rest);
    } else if (v == "key") {
        DoKey(line.rest);
    } else if (v == "shot") {
        DoShot(line.rest);
    } else if (v == "dialogs") {
        Print({{"dialogs", TakeDialogs()}});
    } else if (v == "sounds") {
        Print({{"sounds", TakeSounds()}});
    } else if (v == "patient" || v == "plan" || v == "backup" || v == "restore") {
        DoRecords(line);
    } else {
        Fail("unknown script line '" + v + "'");
    }
}

// Searches depth first with the root included, ignoring case. With showingOnly a hidden control is
// not returned, but its children are still searched. A null root finds nothing.
TControl* ScriptRunner::FindByName(TWinControl* root, const std::string& utf8Name, bool showingOnly) const {
    if (!root) return nullptr;
    const std::string wanted = AnsiUpperCase(Cp(utf8Name));
    auto fits = [&](TControl* c) {
        return AnsiUpperCase(c->Name()) == wanted && (!showingOnly || c->Showing());
    };
    if (fits(root)) return root;
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* child = root->Controls(i);
        if (fits(child)) return child;
        if (auto* win = dynamic_cast<TWinControl*>(child))
            if (TControl* found = FindByName(win, utf8Name, showingOnly)) return found;
    }
    return nullptr;
}

// Unlike FindByName(), this does not test the root itself, so a form is not found by its own
// title, and case matters.
TControl* ScriptRunner::FindByCaption(TWinControl* root, const std::string& utf8Caption,
                                      bool showingOnly) const {
    if (!root) return nullptr;
    const std::string wanted = Cp(utf8Caption);
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* child = root->Controls(i);
        const std::string caption = child->Caption();
        // A control captioned "&OK" is found as "&OK" and as "OK". Controls without a caption are
        // left out, so they cannot match an empty name.
        if (!caption.empty() && (caption == wanted || WithoutAccelerators(caption) == wanted) &&
            (!showingOnly || child->Showing()))
            return child;
        if (auto* win = dynamic_cast<TWinControl*>(child))
            if (TControl* found = FindByCaption(win, utf8Caption, showingOnly)) return found;
    }
    return nullptr;
}

// Accepts hidden controls too, so `set` can reach a control that is not on screen.
TControl* ScriptRunner::Require(TWinControl* root, const std::string& utf8Name) const {
    if (!root) Fail("there is no settings panel");
    TControl* c = FindByName(root, utf8Name);
    if (!c) Fail("no control named " + utf8Name);
    return c;
}

TWinControl* ScriptRunner::TopRoot() const {
    // A modal form opened from the panel, such as a message box, comes before the panel even
    // outside a session. If no form is active the panel is used, which may be null; the Find
    // methods accept that.
    if (m_inSession || !platform::ModalForms().empty()) {
        if (TCustomForm* form = platform::ActiveForm()) return form;
    }
    return m_panel;
}

void ScriptRunner::DoSet(const std::vector<std::string>& args) {
    if (args.size() != 2) Fail("usage: set NAME VALUE");
    // Looked up in the settings panel even during a session, unlike the target of `click`.
    TControl* c = Require(m_panel, args[0]);
    const std::string& value = args[1];
    if (auto* edit = dynamic_cast<TEdit*>(c)) {
        // The text changes without the focus moving; `edit` is the line that enters and leaves the
        // field.
        edit->SetText(Cp(value));
    } else if (auto* box = dynamic_cast<TCheckBox*>(c)) {
        if (value != "0" && value != "1") Fail("a check box takes 0 or 1");
        box->SetChecked(value == "1");
    } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
        if (value != "0" && value != "1") Fail("a radio button takes 0 or 1");
        radio->SetChecked(value == "1");
    } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
        const int index = combo->Items()->IndexOf(Cp(value));
        if (index < 0) Fail("the combo box " + args[0] + " has no item '" + value + "'");
        combo->SetItemIndex(index);
    } else if (auto* updown = dynamic_cast<TUpDown*>(c)) {
        auto position = ParseInt(value);
        if (!position) Fail("an up-down takes a number");
        updown->SetPosition(*position);
    } else {
        Fail("cannot set a control of class " + Utf8(c->ClassName()));
    }
}

// The forms are tried in the order point, #ID, arrow, then name or caption. An earlier form wins:
// `click 3 4` is a point even if a control has the caption "3 4", and text that starts with '#' is
// taken as an id.
void ScriptRunner::DoClick(const std::string& rest) {
    if (rest.empty()) Fail("usage: click NAME [up|down] | click X Y | click #ID");
    const std::vector<std::string> words = SplitArguments(rest, 3);
    // A point of the topmost form's client area: the form's own click, or whatever lies there.
    if (words.size() == 2 && ParseInt(words[0]) && ParseInt(words[1])) {
        TCustomForm* form = platform::ActiveForm();
        if (!form) Fail("no form is shown");
        m_backend.QueueClick(form, *ParseInt(words[0]), *ParseInt(words[1]));
        return;
    }
    // A control by its id in the last dump.
    if (rest[0] == '#') {
        const auto id = ParseInt(rest.substr(1));
        if (!id) Fail("click #ID needs the number of a control in the last dump");
        if (*id < 0 || static_cast<size_t>(*id) >= m_lastDump.size())
            Fail("the last dump has no control " + rest);
        TControl* c = m_lastDump[static_cast<size_t>(*id)];
        // m_lastDump holds plain pointers that do not keep their controls alive, so this test must
        // come before the first use of c, Showing() included.
        if (!platform::ControlAlive(c)) Fail("control " + rest + " of the last dump is gone");
        if (!c->Showing()) Fail("control " + rest + " is not on screen");
        m_backend.QueueClickOn(c);
        return;
    }
    std::string name = rest;
    std::optional<TUDBtnType> arrow;
    // Only the last word can name an arrow: `Speed Box down` gives the name `Speed Box` and
    // btPrev. A lone `up` has no blank and stays a name.
    size_t blank = rest.rfind(' ');
    if (blank != std::string::npos) {
        const std::string last = rest.substr(blank + 1);
        if (last == "up" || last == "down") {
            name = rest.substr(0, blank);
            arrow = last == "up" ? btNext : btPrev;
        }
    }
    TWinControl* root = TopRoot();
    if (arrow) {
        // Hidden controls are considered here as well. A match that is not an up-down fails, and
        // only when nothing matches does the search go on with the whole text.
        TControl* c = FindByName(root, name);
        if (!c) c = FindByCaption(root, name);
        if (c) {
            auto* updown = dynamic_cast<TUpDown*>(c);
            if (!updown) Fail(name + " is not an up-down");
            if (!updown->InputEnabled()) return; // a disabled arrow does nothing
            // Called directly, not queued in the backend like the other clicks.
            updown->ClickButton(*arrow);
            return;
        }
        name = rest; // a caption that happens to end in "up" or "down"
    }
    // The first control of that name (else caption) that is on screen: a hidden one named like
    // it (a label kept hidden beside a button) is not what a user could click.
    TControl* c = FindByName(root, name, true);
    if (!c) c = FindByCaption(root, name, true);
    if (!c) {
        // This second search only chooses the message: the control exists but is hidden, or there
        // is none.
        if (FindByName(root, name) || FindByCaption(root, name)) Fail(name + " is not on screen");
        Fail("no control named or captioned " + name);
    }
    m_backend.QueueClickOn(c);
}

void ScriptRunner::DoClose() {
    TCustomForm* form = platform::ActiveForm();
    if (!form) Fail("no form is shown");
    m_backend.QueueCloseBox(form);
}

void ScriptRunner::DoHold(const std::string& rest) {
    const auto seconds = ParseSeconds(rest);
    if (!seconds) Fail("usage: hold SECONDS");
    m_backend.SetDialogHold(Milliseconds(*seconds));
}

void ScriptRunner::DoEdit(const std::vector<std::string>& args) {
    if (args.size() != 2) Fail("usage: edit NAME TEXT");
    // During a session the topmost form is searched first and the panel after it. Outside one only
    // the panel is searched, even if a modal form is open.
    TWinControl* root = m_inSession ? TopRoot() : m_panel;
    TControl* c = FindByName(root, args[0]);
    if (!c && root != m_panel) c = FindByName(m_panel, args[0]);
    if (!c) Fail("no control named " + args[0]);
    auto* edit = dynamic_cast<TEdit*>(c);
    if (!edit) Fail(args[0] + " is not an edit");
    TCustomForm* form = edit->ParentForm();
    if (!form || !edit->CanFocus()) Fail(args[0] + " cannot take the focus");
    // A user could not type there, so neither can a script.
    if (edit->ReadOnly()) Fail(args[0] + " is read-only");
    // The order matters: the field is entered, changed and then left, so that its exit handling
    // sees the new text. Setting the text alone would not make the field lose the focus.
    form->SetActiveControl(edit);
    edit->SetText(Cp(args[1]));
    form->SetActiveControl(nullptr);
}

void ScriptRunner::DoDump(const std::string& which) {
    TControl* root = nullptr;
    if (which.empty() || which == "panel") {
        root = m_panel;
        if (!root) Fail("there is no settings panel");
    } else if (which == "exercise") {
        root = m_module.GetExerFormAddress();
        if (!root) Fail("there is no exercise window");
    } else if (which == "top") {
        root = platform::ActiveForm();
        if (!root) Fail("no form is shown");
    } else {
        Fail("usage: dump [panel|exercise|top]");
    }
    // A printed id is a position in this list, so CollectControls() must gather the controls in
    // the order in which DumpControlTree() numbers them. Each dump replaces the ids of the one
    // before.
    m_lastDump.clear();
    CollectControls(root, m_lastDump);
    Print({{"dump", DumpControlTree(root)}});
}

void ScriptRunner::DoStart(const std::vector<std::string>& args) {
    int a = 0, b = 0;
    if (!args.empty()) {
        // Both numbers or none: `start` passes 0 and 0, `start 3 1` passes 3 and 1, and `start 3`
        // fails.
        auto pa = args.size() == 2 ? ParseInt(args[0]) : std::nullopt;
        auto pb = args.size() == 2 ? ParseInt(args[1]) : std::nullopt;
        if (!pa || !pb) Fail("usage: start [A B]");
        a = *pa;
        b = *pb;
    }
    // The index of the `start` line itself, as Step() has already moved m_next past it. It is
    // taken now because nested Step() calls move m_next further during the session.
    const size_t startLine = m_next - 1;
    // Starting a training is a click on the host's start button: the field being typed in is
    // left first, so its exit validation runs before the session reads the settings.
    if (TCustomForm* hostWindow = m_panel ? m_panel->ParentForm() : nullptr)
        if (hostWindow->ActiveControl()) hostWindow->SetActiveControl(nullptr);
    // The flags and BeginSession() must come before ShowExerForm(): script lines and module
    // callbacks that run inside that call already depend on them, and BeginSession() drops the
    // previous session's results.
    m_inSession = true;
    m_endReached = false;
    m_session.BeginSession();
    const int result = m_module.ShowExerForm(a, b);
    m_inSession = false;
    // The window closed while the script still waited for a state: that state never came.
    if (m_pending.kind == Pending::Kind::UntilState)
        Fail("state " + std::to_string(m_pending.state) + " not reached before the session ended");
    // Ends the wait of an `end` line. Left set, it would keep Step() from reading the lines after
    // the session.
    m_pending = {};
    // Whatever the session left of a requested advance does not outlive it.
    m_backend.CancelAdvance();
    // Once the session is over, the rest of its lines are skipped.
    for (size_t i = std::max(m_next, startLine + 1); !m_endReached && i < m_lines.size(); ++i) {
        // Reached when the window closed before `end` was read. With `start` at index 4, `end` at
        // 9 and the window closed after 6, the script goes on at 10. The first `end` found belongs
        // to this session, since sessions do not nest.
        if (m_lines[i].verb == "end") {
            m_next = i + 1;
            m_current = &m_lines[i];
            break;
        }
    }
    // Built after ShowExerForm() has returned, so the record and tasks include what the callbacks
    // delivered while the window was closing.
    Print({{"session",
            {{"result", result},
             {"record", m_session.Record()},
             {"tasks", m_session.Tasks()},
             {"dialogs", TakeDialogs()}}}});
    // Sounds that no later line reports are not kept: a script of many sessions stays flat.
    if (std::none_of(m_lines.begin() + static_cast<std::ptrdiff_t>(m_next), m_lines.end(),
                     [](const ScriptLine& line) { return line.verb == "sounds"; }))
        m_backend.ClearSounds();
}

void ScriptRunner::DoKey(const std::string& name) {
    WORD key = 0;
    char ch = 0;
    // Letters and digits are their own virtual key codes. `A` sends the key 'A' with the character
    // 'a', as typed without Shift; a lower-case `a` is not accepted and ends as an unknown key.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        key = static_cast<WORD>(name[0]);
        ch = static_cast<char>(name[0] - 'A' + 'a');
    } else if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        key = static_cast<WORD>(name[0]);
        ch = name[0];
    } else {
        for (const KeyName& k : kKeys)
            if (name == k.name) {
                key = k.key;
                ch = k.ch;
            }
    }
    // 0 is still there only if neither the ranges nor the table matched.
    if (key == 0) Fail("unknown key " + name);
    m_backend.QueueKey(key, ch);
}

void ScriptRunner::DoShot(const std::string& name) {
    if (name.empty()) Fail("usage: shot NAME");
    if (m_screenshotDir.empty()) Fail("shot needs --screenshots DIR");
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        Fail("a shot name cannot hold a path");
    TCustomForm* form = platform::ActiveForm();
    if (!form) Fail("no form is shown");
    std::string file = m_screenshotDir + "/" + name;
    // The extension test minds case: `menu` becomes menu.png, `menu.PNG` becomes menu.PNG.png. The
    // size is tested first because a path such as `d/a` is shorter than the extension, and size()
    // - 4 would wrap round and make compare() throw.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    if (!platform::WritePng(platform::RenderForm(form), file)) Fail("cannot write " + file);
}

nlohmann::json ScriptRunner::TakeDialogs() {
    nlohmann::json out = nlohmann::json::array();
    for (const platform::DialogRecord& d : m_backend.Dialogs())
        out.push_back({{"caption", Utf8(d.caption)}, {"text", Utf8(d.text)}});
    // Reported once: a long run keeps no list of every dialog it showed.
    m_backend.ClearDialogs();
    return out;
}

nlohmann::json ScriptRunner::TakeSounds() {
    nlohmann::json out = nlohmann::json::array();
    for (const platform::SoundRecord& s : m_backend.Sounds()) {
        const double time = static_cast<double>(s.timeMs) / 1000.0;
        // A stop carries only its time; it has no size or name to look up.
        if (s.kind == platform::SoundRecord::Kind::Stop) {
            out.push_back({{"time", time}, {"stop", true}});
            continue;
        }
        // A sound is recognised by its hash and size. An unknown one is still listed, with a null
        // name.
        auto name = m_sounds.Find(s.hash, s.bytes);
        nlohmann::json entry = {{"time", time},
                                {"size", s.bytes},
                                {"name", name ? nlohmann::json(Utf8(*name)) : nlohmann::json(nullptr)}};
        if (s.kind == platform::SoundRecord::Kind::Invalid) entry["invalid"] = true;
        out.push_back(std::move(entry));
    }
    // Emptied after the report, so the next `sounds` line gives only what was played since this
    // one.
    m_backend.ClearSounds();
    return out;
}

// Reads the state from the text of the window's EState edit. No window gives no value, a window
// without that edit fails the script, and text that is not a number counts as -1.
std::optional<int> ScriptRunner::ExerciseState() const {
    TForm* window = m_module.GetExerFormAddress();
    if (!window) return std::nullopt;
    TComponent* state = window->FindComponent("EState");
    auto* edit = dynamic_cast<TEdit*>(state);
    if (!edit) Fail("the exercise window shows no state yet");
    return StrToIntDef(edit->Text(), -1);
}

} // namespace host
