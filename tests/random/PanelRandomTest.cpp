// Long seeded sequences of user actions against the real settings form on the headless
// backend: mouse presses anywhere on the panel, focus moves, texts typed into the edits and
// left, the keys a user presses, mixed with the writes the data module makes and its range
// clamp. After every step the panel must keep the rules its handlers promise.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Rng.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/EventLoop.h"
#include "platform/win/Windows.h"
#include "settings/PanelCont.h"

namespace {

using randomtest::Rng;

// The 46 keys of the properties text, without the prefix, in sorted order.
const std::vector<std::string> kPropertyKeys = {
    "CBInfoPanel",
    "CBSzybkosc",
    "CkCzasReakcji",
    "CkCzasTreningu",
    "CkEkran",
    "CkInformacjaSluchowa",
    "CkInformacjaWzrokowa",
    "CkInformacjaZmianyPoziomu",
    "CkKlawiatura",
    "CkLiczbaPoprawek",
    "CkMysz",
    "CkPanel",
    "CkPierwszaLitera",
    "CkPierwszaSylaba",
    "CkPorownania",
    "CkPowiedzenia",
    "CkPoziom",
    "CkPrezDzw",
    "CkPrzyslowia",
    "ECzasReakcji",
    "ECzasTreningu",
    "ELiczbaPoprawek",
    "ENazPrezSluch",
    "EPowPrezSluch",
    "EPoziom",
    "EPoziomAktualny",
    "EPoziomNizszy",
    "EPoziomWyzszy",
    "RBNadzorowany",
    "RBNazywanie",
    "RBPowtarzanie",
    "RBSamodzielny",
    "UDCzasReakcji",
    "UDCzasTreningu",
    "UDLiczbaPoprawek",
    "UDNazPrezSluch",
    "UDPowPrezSluch",
    "UDPoziom",
    "UDPoziomNizszy",
    "UDPoziomWyzszy",
    "VantrelEPoziomPor",
    "VantrelEPoziomPow",
    "VantrelEPoziomPrz",
    "VantrelUDPoziomPor",
    "VantrelUDPoziomPow",
    "VantrelUDPoziomPrz",
};

// Second line of the message for an entry that is no number. It is UTF-8, as is this source, so
// CheckStep converts the dialog's Cp1250 text before it compares.
const char* const kInvalidTail = "\nMusi być wprowadzona wartość numeryczna dodatnia.";

// Does no trimming: " 5", "-5" and "+5" all fail, and so does an empty text. ExpectedMessage
// therefore trims first, while CheckInvariants passes the raw text and so also demands that no
// blanks stay in an edit.
bool AllDigits(const AnsiString& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// What leaving a validated edit with `text` in it must show: "" when the entry stands.
std::string ExpectedMessage(const AnsiString& text, int min, int max) {
    // The UTF-8 form goes into the message only; the digits are examined in the edit's own
    // encoding.
    const std::string trimmed = platform::Cp1250ToUtf8(Trim(text));
    if (!AllDigits(Trim(text))) return "Nieprawidłowa wartość: " + trimmed + "." + kInvalidTail;
    const std::string digits = Trim(text);
    // Long digit strings are beyond any range; compare without overflowing.
    const size_t first = digits.find_first_not_of('0');
    // Drops leading zeros, so "0005" is judged as 5; a text of zeros only has nothing left and is
    // judged as 0.
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    // The length test must come first: "12345678901" has 11 digits, and stoi would throw on it.
    // Four digits are enough as long as no up-down has a maximum above 9999.
    const bool inRange =
        significant.size() <= 4 && std::stoi(significant) >= min && std::stoi(significant) <= max;
    if (inRange) return "";
    // Quotes the entry as typed, leading zeros included: "0120" against a range of 1 to 100 is
    // reported as 0120, not 120.
    return "Wartość poza zakresem: " + trimmed + ".\nDopuszczalny zakres to: " + std::to_string(min) + " - " +
           std::to_string(max) + ".";
}

// Decides which window becomes root and what drives the steps. OwnForm and HostWindow are shown in
// Build and stepped by the loop in Run; Dialog stays hidden until RunDialog calls ShowModal, whose
// idle hook does the steps.
enum class Where {
    OwnForm,    // the settings form shown on its own
    Dialog,     // the settings form shown modally, again and again, as a host's settings dialog
    HostWindow, // Panel_Quimbel embedded in a host's window
};

// Ties an edit to its up-down. The up-down's Min and Max are the range the checks apply to the
// text, and its Position must equal the number in an edit that is not being typed into. The
// pointers own nothing; the form's controls outlive the rows' use.
struct NumericRow {
    TEdit* edit;
    TUpDown* upDown;
    bool validated; // has the exit validation
};

// Drives the real form and keeps a small model beside it: savedText for the exit validation and
// materialHandlerRan for the level pairs. Run seeds the generator and calls Build; RandomStep then
// performs one action, lets the event loop handle it, has CheckStep compare the change with the
// model and has CheckInvariants examine the resulting state.
class PanelRandomTest : public ::testing::Test {
protected:
    void Build(Where where) {
        backend = &platform::UseHeadlessBackend();
        // Owns the form and, when there is one, the host window, so a single delete in TearDown
        // releases both.
        owner = new TComponent(nullptr);
        form = new TQuimbelPanelForm(owner);
        if (where != Where::HostWindow) {
            root = form;
        } else {
            // A host-like window: the panel embedded at the top left, a button of its own below.
            host = NewComponent<TForm>(owner);
            host->SetName("HostLike");
            host->SetBorderWidth(8);
            host->SetAutoSize(true);
            // Changes the parent only; the form remains the owner of the panel, which is why
            // TearDown moves it back first.
            form->Panel_Quimbel->SetParent(host);
            form->Panel_Quimbel->SetBounds(0, 0, form->Panel_Quimbel->Width(), form->Panel_Quimbel->Height());
            hostButton = new TButton(host);
            hostButton->SetName("HostStart");
            hostButton->SetCaption("Start");
            hostButton->SetParent(host);
            hostButton->SetBounds(448, 343, 160, 30);
            root = host;
        }
        // A panel not yet shown through its form has had no material handler run.
        materialHandlerRan = where == Where::OwnForm;
        // The dialog is left hidden here because ShowModal is what shows it. The checks at the end
        // of Build thus run on a form not yet shown.
        if (where != Where::Dialog) root->Show();
        platform::ProcessPending();

        rows = {
            {form->EPoziom, form->UDPoziom, true},
            {form->ECzasTreningu, form->UDCzasTreningu, true},
            {form->ECzasReakcji, form->UDCzasReakcji, true},
            {form->ELiczbaPoprawek, form->UDLiczbaPoprawek, true},
            {form->VantrelEPoziomPor, form->VantrelUDPoziomPor, true},
            {form->VantrelEPoziomPow, form->VantrelUDPoziomPow, true},
            {form->VantrelEPoziomPrz, form->VantrelUDPoziomPrz, true},
            {form->EPoziomWyzszy, form->UDPoziomWyzszy, true},
            {form->EPoziomNizszy, form->UDPoziomNizszy, true},
            {form->ENazPrezSluch, form->UDNazPrezSluch, true},
            {form->EPowPrezSluch, form->UDPowPrezSluch, true},
        };
        // Has to follow the change of parent: for a host window the walk starts at the host and so
        // takes in its button as well as the panel. The names are stored at the same indexes as
        // the controls, which CheckInvariants relies on.
        Collect(root, controls);
        for (TControl* c : controls)
            names.push_back(c->Name());
        {
            // The keys in the order the collector gives them; the sorted set must be the 46.
            LPAR list;
            // Sorting makes the comparison independent of the collector's order, so one missing,
            // extra or doubled key fails it. The unsorted list is kept in collectedKeys, because
            // later checks also compare the order.
            CollectControlValues(form->Panel_Quimbel, list);
            std::vector<std::string> sorted;
            for (const PARAM& p : list)
                collectedKeys.push_back(p.first), sorted.push_back(p.first);
            std::sort(sorted.begin(), sorted.end());
            std::vector<std::string> expected;
            for (const std::string& k : kPropertyKeys)
                expected.push_back("Quimbel" + k);
            EXPECT_EQ(sorted, expected);
        }
        // An edit may already have the focus when the form appears. Its text is then the one to be
        // given back after a bad entry, and without this the first such exit would be compared
        // with an empty savedText.
        if (TWinControl* focused = root->ActiveControl()) {
            if (const NumericRow* row = RowOf(focused); row && row->validated)
                savedText = Trim(row->edit->Text());
        }
        CheckInvariants();
    }

    void TearDown() override {
        // Must come before the delete: owner takes both windows down, and the panel should not
        // hang in the host while its owner, the form, is destroyed. The tests for null cover a
        // Build that never got this far.
        if (host) form->Panel_Quimbel->SetParent(form);
        if (root && root->Visible()) root->Hide();
        delete owner;
    }

    // Goes depth first and puts a parent before its children. The starting window itself is not
    // listed. Controls that are no TWinControl are listed too, so clicks can also land on those
    // that never take the focus.
    static void Collect(TWinControl* parent, std::vector<TControl*>& out) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            out.push_back(c);
            if (auto* w = dynamic_cast<TWinControl*>(c)) Collect(w, out);
        }
    }

    // Gives null for a control that is no row's edit and for a null pointer, so callers can pass
    // the focused control without testing it.
    const NumericRow* RowOf(const TControl* c) const {
        for (const NumericRow& r : rows)
            if (r.edit == c) return &r;
        return nullptr;
    }

    // ---- Actions ---------------------------------------------------------------------------

    // Where a point of a control lies in its form's client area.
    std::pair<TCustomForm*, TPoint> FormPoint(TControl* c, int x, int y) const {
        TCustomForm* f = c->ParentForm();
        TPoint p{c->Left() + x, c->Top() + y};
        // Left and Top count from the parent's client area, so the parent does the conversion to
        // the screen. A control without a parent has them in screen coordinates already.
        if (c->Parent()) p = c->Parent()->ClientToScreen(p);
        return {f, f->ScreenToClient(p)};
    }

    // Only queues the press and the release; the panel reacts when ProcessPending runs at the end
    // of the step.
    void ClickAt(TControl* c, int x, int y) {
        auto [f, p] = FormPoint(c, x, y);
        backend->QueueMouseDown(f, p.x, p.y);
        backend->QueueMouseUp(f, p.x, p.y);
    }

    std::vector<TControl*> Showing() const {
        std::vector<TControl*> out;
        for (TControl* c : controls)
            if (c->Showing()) out.push_back(c);
        return out;
    }

    // Controls a user can put the focus on with the mouse.
    std::vector<TWinControl*> Focusable() const {
        std::vector<TWinControl*> out;
        for (TControl* c : controls) {
            auto* w = dynamic_cast<TWinControl*>(c);
            if (w && w->TakesFocusOnClick() && w->CanFocus()) out.push_back(w);
        }
        return out;
    }

    AnsiString RandomText() {
        static const std::vector<std::string> pieces = {
            "0", "1", "5", "7", "9", "15", "60", "85", "100",         "120",  " ", "  ",
            "-", "a", "x", "Z", "ą", "ś",  "Ż",  "ł",  "12345678901", "0005", ":", "+",
        };
        AnsiString text;
        if (rng.Chance(40)) {
            // A number as a user enters one, now and then with blanks around it.
            const AnsiString blanks[] = {"", "", "", " ", "  "};
            // Three of the five entries are empty, so a side more often has no blank than one. A
            // valid number with blanks must be accepted and stored trimmed, which CheckStep
            // verifies.
            return blanks[rng.Below(5)] + IntToStr(rng.Between(0, 130)) + blanks[rng.Below(5)];
        }
        // Zero pieces give an empty text, so the step types nothing. Otherwise the pieces are
        // joined without a gap: "1", "0005" and "a" become "10005a".
        const int n = rng.Between(0, 4);
        for (int i = 0; i < n; ++i)
            text += platform::Utf8ToCp1250(rng.Pick(pieces));
        return text;
    }

    void QueueKeyName(const std::string& name) {
        // Keys that also produce a character pass it along with the key code; the arrows and Home
        // have none. A name not listed, such as "7" or "n", is typed as text.
        if (name == "Up")
            backend->QueueKey(VK_UP);
        else if (name == "Down")
            backend->QueueKey(VK_DOWN);
        else if (name == "Space")
            backend->QueueKey(VK_SPACE, ' ');
        else if (name == "Enter")
            backend->QueueKey(VK_RETURN, '\r');
        else if (name == "Esc")
            backend->QueueKey(VK_ESCAPE, 27);
        else if (name == "Tab")
            backend->QueueKey(VK_TAB, '\t');
        else if (name == "ShiftTab")
            backend->QueueKey(VK_TAB, '\t', TShiftState{ssShift});
        else if (name == "Backspace")
            backend->QueueKey(VK_BACK, 8);
        else if (name == "Home")
            backend->QueueKey(VK_HOME);
        else
            backend->QueueText(name);
    }

    // The writes SettingsToPanel makes after a level change, in its order, then the clamp
    // AdaptLevel runs. Only when the panel could be read at all (a session runs on it).
    bool WriteBackAsAfterLevelChange() {
        // Tests all rows before the first write, so a false return leaves the panel untouched. An
        // empty or half-typed edit would make one of the StrToInt calls below throw.
        for (const NumericRow& r : rows) {
            int v = 0;
            if (!TryStrToInt(r.edit->Text(), v)) return false;
        }
        TEdit* levelEdits[4] = {form->EPoziom, form->VantrelEPoziomPor, form->VantrelEPoziomPow,
                                form->VantrelEPoziomPrz};
        TUpDown* levelUpDowns[4] = {form->UDPoziom, form->VantrelUDPoziomPor, form->VantrelUDPoziomPow,
                                    form->VantrelUDPoziomPrz};
        // Clamps before reading, so that the numbers carried over and written back are the clamped
        // ones.
        ClampUpDownEdits(form);
        // CheckInvariants holds that exactly one of the four boxes is checked, so the sum is an
        // index: none of these three gives 0, for CkPoziom, and CkPrzyslowia gives 3. The two
        // level arrays above are in the same order; with two boxes checked the sum could be 5 and
        // run past them.
        const int group = form->CkPorownania->Checked() * 1 + form->CkPowiedzenia->Checked() * 2 +
                          form->CkPrzyslowia->Checked() * 3;
        int levels[4];
        for (int i = 0; i < 4; ++i)
            levels[i] = StrToInt(levelEdits[i]->Text());
        // Moves only the level of the chosen material, by one step, and holds it at the ends:
        // level 1 moved down stays 1.
        levels[group] = std::clamp(levels[group] + (rng.Chance(50) ? 1 : -1), 1, levelUpDowns[group]->Max());
        // All values are copied before the first write. A setter can set off the form's handlers,
        // and a value read after that could already be a changed one.
        const int minutes = StrToInt(form->ECzasTreningu->Text());
        const int reaction = StrToInt(form->ECzasReakcji->Text());
        const bool reactionCheck = form->CkCzasReakcji->Checked();
        // The pace counts from 1 and the list from 0: index 2 is carried as 3 and written back as
        // 2.
        const int pace = form->CBSzybkosc->ItemIndex() + 1;
        const int lower = StrToInt(form->EPoziomNizszy->Text());
        const int upper = StrToInt(form->EPoziomWyzszy->Text());
        // The order must match that of targets below, since the two arrays are joined by index
        // alone.
        const bool boxes[8] = {form->CkInformacjaSluchowa->Checked(),
                               form->CkInformacjaWzrokowa->Checked(),
                               form->CkKlawiatura->Checked(),
                               form->CkPanel->Checked(),
                               form->CkMysz->Checked(),
                               form->CkEkran->Checked(),
                               form->CkPierwszaLitera->Checked(),
                               form->CkPierwszaSylaba->Checked()};
        const int expression = form->RBNazywanie->Checked() ? 0 : 1;
        const int naming = StrToInt(form->ENazPrezSluch->Text());
        const int repeating = StrToInt(form->EPowPrezSluch->Text());
        const bool sound = form->CkPrezDzw->Checked();
        const int mode = form->RBNadzorowany->Checked() ? 0 : 1;

        for (int i = 0; i < 4; ++i)
            levelEdits[i]->SetText(IntToStr(levels[i]));
        form->ECzasTreningu->SetText(IntToStr(minutes));
        form->ECzasReakcji->SetText(IntToStr(reaction));
        form->CkCzasReakcji->SetChecked(reactionCheck);
        form->CBSzybkosc->SetItemIndex(pace - 1);
        // The group was read from these same boxes, so the four writes repeat the present choice,
        // one box after another. The panel must come out with that choice unchanged whatever its
        // handlers do in between.
        form->CkPoziom->SetChecked(group == 0);
        form->CkPorownania->SetChecked(group == 1);
        form->CkPowiedzenia->SetChecked(group == 2);
        form->CkPrzyslowia->SetChecked(group == 3);
        form->EPoziomNizszy->SetText(IntToStr(lower));
        form->EPoziomWyzszy->SetText(IntToStr(upper));
        TCheckBox* targets[8] = {form->CkInformacjaSluchowa,
                                 form->CkInformacjaWzrokowa,
                                 form->CkKlawiatura,
                                 form->CkPanel,
                                 form->CkMysz,
                                 form->CkEkran,
                                 form->CkPierwszaLitera,
                                 form->CkPierwszaSylaba};
        for (int i = 0; i < 8; ++i)
            targets[i]->SetChecked(boxes[i]);
        form->RBNazywanie->SetChecked(expression == 0);
        form->RBPowtarzanie->SetChecked(expression == 1);
        form->ENazPrezSluch->SetText(IntToStr(naming));
        form->EPowPrezSluch->SetText(IntToStr(repeating));
        form->CkPrezDzw->SetChecked(sound);
        form->RBNadzorowany->SetChecked(mode == 0);
        form->RBSamodzielny->SetChecked(mode == 1);
        ClampUpDownEdits(form);
        return true;
    }

    // The clamp and the reading StartTraining does, then the collection a results record
    // takes. A text no validation stands guard over may hold anything and so may stop the
    // clamp with a conversion error, but nothing else may go wrong.
    void StartTrainingReads() {
        bool readable = true;
        for (const NumericRow& r : rows) {
            int v = 0;
            // An empty edit does not count as unreadable here: the clamp is expected to pass over
            // it, while a text such as "a" must stop it. WriteBackAsAfterLevelChange is stricter,
            // because it converts the texts itself.
            if (!r.edit->Text().empty() && !TryStrToInt(r.edit->Text(), v)) readable = false;
        }
        if (readable) {
            EXPECT_NO_THROW(ClampUpDownEdits(form)) << Trail();
        } else {
            EXPECT_THROW(ClampUpDownEdits(form), EConvertError) << Trail();
        }
        LPAR list;
        // Runs even when the clamp has thrown, since the collection must cope with any text the
        // edits hold.
        EXPECT_NO_THROW(CollectControlValues(form->Panel_Quimbel, list)) << Trail();
        AnsiString text;
        EXPECT_NO_THROW(ParlistToString(list, text));
    }

    // One random step of a user (or of the data module), then every check.
    void RandomStep() {
        // The backend's list of dialogs only grows during a step, so the entries from this index
        // on are those the step caused.
        const size_t dialogsBefore = backend->Dialogs().size();
        TWinControl* focusedBefore = root->ActiveControl();
        // Taken before the action because the exit validation may replace the text: CheckStep
        // needs what the edit held when it was left, and afterwards that can no longer be read
        // from the control.
        std::map<TEdit*, AnsiString> textsBefore;
        for (const NumericRow& r : rows)
            textsBefore[r.edit] = r.edit->Text();

        std::ostringstream what;
        // Out of 100 draws, 30 are mouse presses, 2 the close box, 10 typing, 6 going into an
        // edit, 24 keys, 8 focus moves, 10 code writes, 6 write-backs and 4 clamps. When the panel
        // sits in a host window, the close box's two go to typing.
        const int kind = rng.Between(0, 99);
        // Tested before the other branches, which need something shown to pick from.
        if (!root->Visible()) {
            // The form was closed with its close box: the user opens it again.
            what << "show again";
            root->Show();
        } else if (kind < 30) {
            std::vector<TControl*> shown = Showing();
            TControl* c = rng.Pick(shown);
            // The lower bound of 0 keeps the range valid for a control without width, where it
            // would otherwise be 0 to -1.
            const int x = rng.Between(0, std::max(0, c->Width() - 1));
            const int y = rng.Between(0, std::max(0, c->Height() - 1));
            if (rng.Chance(90)) {
                what << "click " << c->Name() << " at " << x << "," << y;
                ClickAt(c, x, y);
            } else {
                // Pressed on one control, released over another: no click.
                TControl* over = rng.Pick(shown);
                what << "press " << c->Name() << ", release over " << over->Name();
                auto [f, p] = FormPoint(c, x, y);
                // Releases at the middle of the second control. The draw may pick the same control
                // twice, in which case this is a plain click; the checks hold for both.
                auto [g, q] = FormPoint(over, over->Width() / 2, over->Height() / 2);
                backend->QueueMouseDown(f, p.x, p.y);
                backend->QueueMouseUp(g, q.x, q.y);
            }
        } else if (kind < 32 && root == form) {
            what << "close box";
            backend->QueueCloseBox(form);
        } else if (kind < 42) {
            // Typing goes to whatever has the focus; often an edit just clicked or tabbed into.
            const AnsiString text = RandomText();
            what << "type '" << platform::Cp1250ToUtf8(text) << "'";
            backend->QueueText(text);
        } else if (kind < 48) {
            std::vector<TEdit*> edits;
            for (TControl* c : controls)
                if (auto* e = dynamic_cast<TEdit*>(c); e && e->CanFocus()) edits.push_back(e);
            // Leaves without a trail entry or checks, as nothing was queued or changed. The step
            // still counts.
            if (edits.empty()) return;
            TEdit* e = rng.Pick(edits);
            if (rng.Chance(50)) {
                what << "focus " << e->Name();
                backend->QueueFocus(e);
            } else {
                const int x = rng.Between(0, e->Width() - 1);
                what << "click into " << e->Name() << " at " << x;
                ClickAt(e, x, e->Height() / 2);
            }
        } else if (kind < 72) {
            // Tab stands twice, so it has 2 chances in 12 against 1 for the others; it carries the
            // focus out of an edit and so sets off the exit validation.
            static const std::vector<std::string> keys = {"Up",        "Down", "Space", "Enter",
                                                          "Esc",       "Tab",  "Tab",   "ShiftTab",
                                                          "Backspace", "Home", "7",     "n"};
            const std::string& key = rng.Pick(keys);
            what << "key " << key;
            QueueKeyName(key);
        } else if (kind < 80) {
            std::vector<TWinControl*> focusable = Focusable();
            if (focusable.empty()) return;
            TWinControl* w = rng.Pick(focusable);
            what << "focus " << w->Name();
            backend->QueueFocus(w);
        } else if (kind < 90) {
            // From here on the actions change the panel at once instead of queueing input;
            // ProcessPending below then only handles what they leave pending.
            CodeWrite(what);
        } else if (kind < 96) {
            what << "write back after a level change";
            if (!WriteBackAsAfterLevelChange()) what << " (skipped: unreadable)";
        } else {
            what << "clamp and collect";
            StartTrainingReads();
        }
        // Recorded before the events are handled, so that a failure in the checks below shows the
        // action that led to it. Only the last 25 are kept.
        trail.push_back(what.str());
        if (trail.size() > 25) trail.pop_front();
        platform::ProcessPending();
        // CheckStep comes after the events, when the focus has moved and the validation has run. A
        // failed ASSERT in it ends only that function; the invariants are still checked, and the
        // loops stop before the next step.
        CheckStep(focusedBefore, textsBefore, dialogsBefore);
        CheckInvariants();
    }

    // A write the data module or a host makes through a control's own setter.
    void CodeWrite(std::ostringstream& what) {
        // Pointers to members, not to controls: the static table outlives a single test, while the
        // form is built anew for each one. The box of the current form is found with form->*
        // below.
        static const std::vector<TCheckBox* TQuimbelPanelForm::*> boxes = {
            &TQuimbelPanelForm::CkPoziom,
            &TQuimbelPanelForm::CkPorownania,
            &TQuimbelPanelForm::CkPowiedzenia,
            &TQuimbelPanelForm::CkPrzyslowia,
            &TQuimbelPanelForm::CkCzasReakcji,
            &TQuimbelPanelForm::CkCzasTreningu,
            &TQuimbelPanelForm::CkPierwszaLitera,
            &TQuimbelPanelForm::CkPierwszaSylaba,
            &TQuimbelPanelForm::CkKlawiatura,
            &TQuimbelPanelForm::CkPanel,
            &TQuimbelPanelForm::CkMysz,
            &TQuimbelPanelForm::CkEkran,
            &TQuimbelPanelForm::CkPrezDzw,
            &TQuimbelPanelForm::CkInformacjaWzrokowa,
            &TQuimbelPanelForm::CkInformacjaSluchowa,
            &TQuimbelPanelForm::CkInformacjaZmianyPoziomu,
        };
        const int kind = rng.Between(0, 2);
        if (kind == 0) {
            TCheckBox* box = form->*rng.Pick(boxes);
            const bool value = rng.Chance(50);
            what << "code: " << box->Name() << " := " << value;
            box->SetChecked(value);
        } else if (kind == 1) {
            // Radio buttons are written in pairs, as the data module writes them.
            const bool first = rng.Chance(50);
            // Between the two writes both buttons of a pair may be on or off. The rule that
            // exactly one is on is checked only after the step, when both are done.
            if (rng.Chance(50)) {
                what << "code: expression form " << (first ? "naming" : "repeating");
                form->RBNazywanie->SetChecked(first);
                form->RBPowtarzanie->SetChecked(!first);
            } else {
                what << "code: work mode " << (first ? "supervised" : "independent");
                form->RBNadzorowany->SetChecked(first);
                form->RBSamodzielny->SetChecked(!first);
            }
        } else {
            // A number within the row's range (thresholds are only written back unchanged).
            std::vector<const NumericRow*> writable;
            // Leaves the two thresholds out because CheckInvariants wants them at least 15 apart:
            // independent draws such as 70 and 75 would break that without any error in the panel.
            for (const NumericRow& r : rows)
                if (r.edit != form->EPoziomWyzszy && r.edit != form->EPoziomNizszy &&
                    r.edit != form->ELiczbaPoprawek)
                    writable.push_back(&r);
            const NumericRow* r = rng.Pick(writable);
            const int value = rng.Between(r->upDown->Min(), r->upDown->Max());
            what << "code: " << r->edit->Name() << " := " << value;
            // May hit the edit that has the focus. savedText stays as it is then, since it stands
            // for the text at the time of entry.
            r->edit->SetText(IntToStr(value));
        }
    }

    // ---- Checks ----------------------------------------------------------------------------

    std::string Trail() const {
        // The seed and the step number identify the failing action in a rerun; the actions follow
        // with the oldest first.
        std::string out =
            "seed " + std::to_string(seed) + ", step " + std::to_string(step) + "; last actions:";
        for (const std::string& s : trail)
            out += "\n  " + s;
        return out;
    }

    // What this step did to the edit it left, against what the exit validation promises.
    void CheckStep(TWinControl* focusedBefore, const std::map<TEdit*, AnsiString>& textsBefore,
                   size_t dialogsBefore) {
        const auto& dialogs = backend->Dialogs();
        std::vector<std::string> shown;
        for (size_t i = dialogsBefore; i < dialogs.size(); ++i) {
            shown.push_back(platform::Cp1250ToUtf8(dialogs[i].text));
            EXPECT_EQ(platform::Cp1250ToUtf8(dialogs[i].caption), "Błąd") << Trail();
            EXPECT_EQ(dialogs[i].kind, platform::DialogKind::MessageDlg) << Trail();
            EXPECT_EQ(dialogs[i].result, mrCancel) << Trail();
        }
        TWinControl* focusedAfter = root->ActiveControl();
        // Null when the focus stayed where it was or when the control left is no row's edit; no
        // message is allowed in either case.
        const NumericRow* left = focusedBefore != focusedAfter ? RowOf(focusedBefore) : nullptr;
        if (left && left->validated) {
            const AnsiString before = textsBefore.at(left->edit);
            const std::string message = ExpectedMessage(before, left->upDown->Min(), left->upDown->Max());
            if (message.empty()) {
                EXPECT_TRUE(shown.empty()) << Trail();
                // A good entry stands, but trimmed: " 60 " becomes "60".
                EXPECT_EQ(left->edit->Text(), Trim(before)) << Trail();
            } else {
                // Exactly one message is allowed for a bad entry, and the text goes back to that
                // of entry: an edit entered with "60" and left with "60a" shows one dialog and
                // holds "60" again. The ASSERT also guards shown[0].
                ASSERT_EQ(shown.size(), 1u) << Trail();
                EXPECT_EQ(shown[0], message) << Trail();
                EXPECT_EQ(left->edit->Text(), savedText) << Trail();
            }
        } else {
            EXPECT_TRUE(shown.empty())
                << "a dialog without leaving a validated edit: " << (shown.empty() ? "" : shown[0]) << "\n"
                << Trail();
        }
        // Must come after the check above, which still needs the text saved for the edit just
        // left. The edit now entered supplies the value for its own exit.
        if (focusedAfter != focusedBefore) {
            if (const NumericRow* entered = RowOf(focusedAfter); entered && entered->validated)
                savedText = Trim(entered->edit->Text());
        }
    }

    void ExpectPair(TEdit* e, TUpDown* u, bool visible, bool enabled, const char* what) {
        EXPECT_EQ(e->Visible(), visible) << what << "\n" << Trail();
        EXPECT_EQ(u->Visible(), visible) << what << "\n" << Trail();
        // A hidden pair may be enabled or not; only a visible one must match.
        if (visible) {
            EXPECT_EQ(e->Enabled(), enabled) << what << "\n" << Trail();
            EXPECT_EQ(u->Enabled(), enabled) << what << "\n" << Trail();
        }
    }

    void CheckInvariants() {
        TQuimbelPanelForm* f = form;
        const bool material[4] = {f->CkPoziom->Checked(), f->CkPorownania->Checked(),
                                  f->CkPowiedzenia->Checked(), f->CkPrzyslowia->Checked()};
        // The flags add up as integers. An ASSERT, because the pair checks below and the group
        // index in WriteBackAsAfterLevelChange both assume a single choice.
        ASSERT_EQ(material[0] + material[1] + material[2] + material[3], 1) << Trail();
        EXPECT_EQ(f->EPoziom->Enabled(), material[0]) << Trail();
        EXPECT_EQ(f->UDPoziom->Enabled(), material[0]) << Trail();
        // Either sign shows that the handler has run: the sayings pair is visible, or a material
        // other than the first is chosen. The flag then stays set for the rest of the test; until
        // then the rules for the pairs are not applied.
        if (f->VantrelEPoziomPow->Visible() || !material[0]) materialHandlerRan = true;
        if (materialHandlerRan) {
            ExpectPair(f->VantrelEPoziomPor, f->VantrelUDPoziomPor, material[1], true, "similes pair");
            // The sayings pair has a double role: it is also shown, but disabled, while the first
            // material is chosen. The other two pairs are visible only for their own material.
            ExpectPair(f->VantrelEPoziomPow, f->VantrelUDPoziomPow, material[0] || material[2], material[2],
                       "sayings pair");
            ExpectPair(f->VantrelEPoziomPrz, f->VantrelUDPoziomPrz, material[3], true, "proverbs pair");
            EXPECT_TRUE(f->LPoziomMaterial->Visible()) << Trail();
            EXPECT_EQ(f->LPoziomMaterial->Enabled(), !material[0]) << Trail();
        }

        // At most one of these two may be on, and both may be off. Of the four below, at least one
        // must stay on.
        EXPECT_FALSE(f->CkPierwszaLitera->Checked() && f->CkPierwszaSylaba->Checked()) << Trail();
        EXPECT_TRUE(f->CkKlawiatura->Checked() || f->CkPanel->Checked() || f->CkMysz->Checked() ||
                    f->CkEkran->Checked())
            << Trail();

        ASSERT_NE(f->RBNazywanie->Checked(), f->RBPowtarzanie->Checked()) << Trail();
        ASSERT_NE(f->RBNadzorowany->Checked(), f->RBSamodzielny->Checked()) << Trail();
        const bool naming = f->RBNazywanie->Checked();
        EXPECT_EQ(f->CkPrezDzw->Enabled(), naming) << Trail();
        // Needs both conditions: with naming chosen and CkPrezDzw off, neither this pair nor the
        // repeating pair is enabled.
        EXPECT_EQ(f->ENazPrezSluch->Enabled(), naming && f->CkPrezDzw->Checked()) << Trail();
        EXPECT_EQ(f->UDNazPrezSluch->Enabled(), naming && f->CkPrezDzw->Checked()) << Trail();
        EXPECT_EQ(f->EPowPrezSluch->Enabled(), !naming) << Trail();
        EXPECT_EQ(f->UDPowPrezSluch->Enabled(), !naming) << Trail();
        EXPECT_EQ(f->ECzasReakcji->Enabled(), f->CkCzasReakcji->Checked()) << Trail();
        EXPECT_EQ(f->UDCzasReakcji->Enabled(), f->CkCzasReakcji->Checked()) << Trail();
        EXPECT_EQ(f->ECzasTreningu->Enabled(), f->CkCzasTreningu->Checked()) << Trail();
        EXPECT_EQ(f->UDCzasTreningu->Enabled(), f->CkCzasTreningu->Checked()) << Trail();
        EXPECT_FALSE(f->ELiczbaPoprawek->Enabled()) << Trail();
        EXPECT_FALSE(f->UDLiczbaPoprawek->Enabled()) << Trail();
        const bool supervised = f->RBNadzorowany->Checked();
        TPanel* thresholds = f->PRegulacjaPoziomuTrudnosci;
        EXPECT_EQ(thresholds->Enabled(), supervised) << Trail();
        // Looks at the children one by one, since disabling a parent does not change a child's own
        // Enabled.
        for (int i = 0; i < thresholds->ControlCount(); ++i)
            EXPECT_EQ(thresholds->Controls(i)->Enabled(), supervised)
                << thresholds->Controls(i)->Name() << Trail();
        EXPECT_TRUE(f->CBInfoPanel->ItemIndex() >= 0 && f->CBInfoPanel->ItemIndex() <= 2) << Trail();
        EXPECT_TRUE(f->CBSzybkosc->ItemIndex() >= 0 && f->CBSzybkosc->ItemIndex() <= 2) << Trail();

        // Every validated edit that is not being typed into holds a number of its range; once
        // the form has closed, none is.
        TWinControl* focused = root->Visible() ? root->ActiveControl() : nullptr;
        for (const NumericRow& r : rows) {
            if (!r.validated || r.edit == focused) continue;
            const AnsiString text = r.edit->Text();
            // Stops before StrToInt can throw on a text that is no number.
            ASSERT_TRUE(AllDigits(text))
                << r.edit->Name() << " holds '" << platform::Cp1250ToUtf8(text) << "'\n"
                << Trail();
            const int v = StrToInt(text);
            EXPECT_TRUE(v >= r.upDown->Min() && v <= r.upDown->Max())
                << r.edit->Name() << " holds " << v << "\n"
                << Trail();
            EXPECT_EQ(r.upDown->Position(), v) << r.edit->Name() << Trail();
        }
        // While one of the two is being typed into, its text may be anything, so the rules that
        // join them wait until both are left.
        if (focused != f->EPoziomWyzszy && focused != f->EPoziomNizszy) {
            const int lower = StrToInt(f->EPoziomNizszy->Text());
            const int upper = StrToInt(f->EPoziomWyzszy->Text());
            EXPECT_GE(upper, lower + 15) << Trail();
            const AnsiString current = f->EPoziomAktualny->Text();
            const bool asBuilt = current == "60-80" && lower == 60 && upper == 80;
            // The range shown lies just inside the thresholds: 60 and 75 give "61-74". The text
            // "60-80" is accepted beside "61-79" for 60 and 80, because that is how the panel
            // stands before it is first recomputed.
            EXPECT_TRUE(asBuilt || current == IntToStr(lower + 1) + "-" + IntToStr(upper - 1))
                << "current range " << current << " for " << lower << " and " << upper << "\n"
                << Trail();
        }

        // Names never change, and the collected values keep their 46 keys.
        for (size_t i = 0; i < controls.size(); ++i) {
            ASSERT_TRUE(platform::ControlAlive(controls[i])) << Trail();
            EXPECT_EQ(controls[i]->Name(), names[i]) << Trail();
        }
        // The collector walks the whole panel; every tenth step is enough to catch a key gone.
        if (step % 10 != 0) return;
        LPAR list;
        CollectControlValues(f->Panel_Quimbel, list);
        // Guards the index below: a longer list would run past collectedKeys. The loop then
        // compares key by key, so a changed order fails as well.
        ASSERT_EQ(list.size(), collectedKeys.size()) << Trail();
        size_t k = 0;
        for (const PARAM& p : list)
            EXPECT_EQ(p.first, collectedKeys[k++]) << Trail();
    }

    // Seeds the generator before Build, so the same seed gives the same draws. The loop ends at
    // the first failure of either sort, which leaves the trail showing the actions just before it.
    void Run(uint64_t runSeed, Where where, int steps) {
        seed = runSeed;
        rng = Rng(runSeed);
        Build(where);
        if (where == Where::Dialog) {
            RunDialog(steps);
        } else {
            for (step = 0; step < steps && !HasFatalFailure() && !HasNonfatalFailure(); ++step)
                RandomStep();
        }
        // The sequence really went through the panel's paths.
        EXPECT_GT(backend->Dialogs().size(), 0u) << "no validation message in " << steps << " steps";
    }

    // The modal loop asks for input when it has none: each request is one random step. Enter,
    // Esc, Apply and Cancel end the showing; the host then starts a training, which reads the
    // panel, and shows the dialog again.
    void RunDialog(int steps) {
        step = 0;
        int showings = 0;
        backend->SetIdleHook([&] {
            // Once the steps are used up or a check has failed, the hook itself closes the dialog;
            // otherwise ShowModal would go on asking for input and never return.
            if (step >= steps || HasFatalFailure() || HasNonfatalFailure()) {
                form->SetModalResult(mrCancel);
                return platform::HeadlessBackend::IdleResult::Continue;
            }
            // Runs inside ShowModal: the step handles its own input and does its checks before the
            // modal loop goes on. The hook counts the steps, and the loop below only counts the
            // showings.
            RandomStep();
            ++step;
            return platform::HeadlessBackend::IdleResult::Continue;
        });
        while (step < steps && !HasFatalFailure() && !HasNonfatalFailure()) {
            const TModalResult result = form->ShowModal();
            ++showings;
            EXPECT_TRUE(result == mrOk || result == mrCancel) << result << Trail();
            trail.push_back("closed with " + std::to_string(result));
            // Checked with the dialog closed, when no edit is exempt as being typed into, and
            // again after the training's reads, because the clamp may have rewritten edits.
            CheckInvariants();
            StartTrainingReads();
            CheckInvariants();
        }
        // The hook refers to this function's parameter and to the fixture, so it must be gone
        // before the function returns.
        backend->SetIdleHook(nullptr);
        EXPECT_GT(showings, 10) << "the dialog was hardly ever closed";
    }

    platform::HeadlessBackend* backend = nullptr;
    TComponent* owner = nullptr;
    TQuimbelPanelForm* form = nullptr;
    TForm* host = nullptr;
    TButton* hostButton = nullptr;
    // The window the user acts on: the host when the panel is embedded, the form otherwise. Focus
    // and visibility are asked of it, not of the form.
    TCustomForm* root = nullptr;
    std::vector<NumericRow> rows;
    std::vector<TControl*> controls;
    std::vector<AnsiString> names;         // of `controls`, as built
    std::vector<AnsiString> collectedKeys; // as the collector first gave them
    AnsiString savedText;                  // what the exit validation gives back: the trimmed text on entry
    // Build replaces this with its own value before the first check.
    bool materialHandlerRan = true;
    Rng rng{0};
    uint64_t seed = 0;
    // Read by Trail and by the every-tenth-step test in CheckInvariants. The idle hook advances it
    // for a dialog, the loop in Run for the other two.
    int step = 0;
    std::deque<std::string> trail;
};

} // namespace

TEST_F(PanelRandomTest, ShownAsItsOwnFormSeed1) {
    Run(1, Where::OwnForm, 3000);
}
// Trail prints seeds in decimal, so a failure here reads "seed 388818".
TEST_F(PanelRandomTest, ShownAsItsOwnFormSeed2) {
    Run(0x5eed2, Where::OwnForm, 3000);
}
// The 3000 steps are spread over all showings of the dialog, not done in each one.
TEST_F(PanelRandomTest, ShownAsADialogSeed5) {
    Run(5, Where::Dialog, 3000);
}
TEST_F(PanelRandomTest, ShownAsADialogSeed6) {
    Run(0xd1a106, Where::Dialog, 3000);
}
// The only way of showing in which the draws can also pick a control outside the panel's own form,
// the host's button.
TEST_F(PanelRandomTest, EmbeddedInAHostWindowSeed3) {
    Run(3, Where::HostWindow, 3000);
}
TEST_F(PanelRandomTest, EmbeddedInAHostWindowSeed4) {
    Run(0xfeed4, Where::HostWindow, 3000);
}
