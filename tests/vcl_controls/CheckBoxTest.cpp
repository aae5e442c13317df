// TCheckBox: OnClick from code only on a change, nested changes from inside OnClick, user
// clicks and Space through the same path, state kept while hidden or disabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/vcl/CheckBox.h"
#include "platform/win/Windows.h"

namespace {

TEST(CheckBox, Defaults) {
    TCheckBox box(nullptr);
    EXPECT_EQ(box.Width(), 97);
    EXPECT_EQ(box.Height(), 17);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_FALSE(box.AllowGrayed());
    EXPECT_TRUE(box.TabStop());
    // An unchecked box still holds a value here, so the presence of a state and the state itself
    // are checked apart.
    ASSERT_TRUE(box.CheckedState().has_value());
    EXPECT_FALSE(*box.CheckedState());
    box.SetChecked(true);
    const TControl& asControl = box;
    EXPECT_EQ(asControl.CheckedState(), std::optional<bool>(true)); // reachable for dumps
}

TEST(CheckBox, SettingCheckedFromCodeRunsOnClickOnlyWhenTheStateChanges) {
    TCheckBox box(nullptr);
    std::vector<bool> seen; // the state each OnClick saw
    box.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &box);
        seen.push_back(box.Checked());
    };
    // The box starts unchecked, so the first, third and fifth values are changes and the repeated
    // ones are not: three calls that see true, false, true.
    for (bool value : {true, true, false, false, true})
        box.SetChecked(value);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST(CheckBox, HandlerThatRechecksItsOwnBoxRunsNestedAndTheBoxEndsChecked) {
    TCheckBox box(nullptr);
    // Done before the handler is set, so this change leaves no entry in the trace.
    box.SetChecked(true);
    std::vector<std::string> trace;
    int depth = 0;
    box.OnClick = [&](TObject*) {
        ++depth;
        trace.push_back("enter " + std::to_string(depth) + (box.Checked() ? " on" : " off"));
        // The inner SetChecked runs OnClick again before it returns. That second call sees the box
        // checked and goes no deeper, so the guard is what ends the recursion.
        if (!box.Checked()) box.SetChecked(true); // this box cannot be unchecked
        trace.push_back("leave " + std::to_string(depth));
        --depth;
    };
    box.SetChecked(false);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(trace, (std::vector<std::string>{"enter 1 off", "enter 2 on", "leave 2", "leave 1"}));
}

// Four boxes of which exactly one stays checked, kept so by handlers that set the others from
// inside their OnClick: every nested OnClick must run at once, inside the outer one.
TEST(CheckBox, HandlersSettingOtherBoxesKeepExactlyOneChecked) {
    TCheckBox level(nullptr), a(nullptr), b(nullptr), c(nullptr);
    TCheckBox* material[] = {&a, &b, &c};
    // One box is checked before any handler exists, so the rule of exactly one already holds when
    // the steps begin.
    level.SetChecked(true);
    int clicks = 0;
    auto noneOfMaterial = [&] { return !a.Checked() && !b.Checked() && !c.Checked(); };
    // Checking level unchecks the materials, each of which runs its own handler at once. The last
    // line then restores the rule that level is checked exactly when no material is, which is why
    // unchecking level with no material on brings it straight back.
    level.OnClick = [&](TObject*) {
        ++clicks;
        if (level.Checked())
            for (TCheckBox* m : material)
                if (m->Checked()) m->SetChecked(false);
        if (level.Checked() != noneOfMaterial()) level.SetChecked(noneOfMaterial());
    };
    for (TCheckBox* box : material) {
        // box is captured by value because the loop variable is gone when the handler runs; the
        // rest is captured by reference and outlives the calls.
        box->OnClick = [&, box](TObject*) {
            ++clicks;
            if (box->Checked()) {
                if (level.Checked()) level.SetChecked(false);
                for (TCheckBox* m : material)
                    if (m != box && m->Checked()) m->SetChecked(false);
            }
            // Compared only after the nested changes are done. When c, the last material on, is
            // unchecked, level is off while noneOfMaterial() is true, so level gets checked and
            // "0001" becomes "1000".
            if (level.Checked() != noneOfMaterial()) level.SetChecked(noneOfMaterial());
        };
    }
    // One digit for each box in the order level, a, b, c, so "0010" means that only b is checked.
    auto checked = [&] {
        std::string s;
        for (TCheckBox* x : {&level, &a, &b, &c})
            s += x->Checked() ? '1' : '0';
        return s;
    };
    struct Step {
        TCheckBox* box;
        bool value;
        const char* after;
    };
    const Step steps[] = {
        {&b, true, "0010"},  {&c, true, "0001"},
        {&c, false, "1000"}, {&level, false, "1000"}, // comes back at once
        {&a, true, "0100"},  {&level, true, "1000"},
    };
    for (const auto& s : steps) {
        s.box->SetChecked(s.value);
        EXPECT_EQ(checked(), s.after);
    }
    // The six steps alone would account for six calls; more than that shows that the nested
    // changes ran handlers as well.
    EXPECT_GT(clicks, 6);
}

TEST(CheckBox, HiddenOrDisabledBoxesKeepAndReportTheirStateAndStillRunOnClickFromCode) {
    TCheckBox box(nullptr);
    int clicks = 0;
    box.OnClick = [&](TObject*) { ++clicks; };
    box.SetVisible(false);
    box.SetChecked(true);
    box.SetEnabled(false);
    EXPECT_TRUE(box.Checked());
    box.SetChecked(false);
    EXPECT_FALSE(box.Checked());
    box.SetVisible(true);
    box.SetEnabled(true);
    EXPECT_FALSE(box.Checked());
    // One call for each of the two changes of Checked; switching Visible and Enabled adds none.
    EXPECT_EQ(clicks, 2);
}

TEST(CheckBox, AllowGrayedCyclesThroughTheGrayedState) {
    TCheckBox box(nullptr);
    box.SetAllowGrayed(true);
    std::vector<TCheckBoxState> states;
    box.OnClick = [&](TObject*) { states.push_back(box.State()); };
    // From unchecked the order is grayed, checked, unchecked, so the fourth toggle lands on grayed
    // again. A grayed box does not count as checked.
    for (int i = 0; i < 4; ++i)
        box.Toggle();
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked, cbGrayed}));
    EXPECT_FALSE(box.Checked());
    box.SetAllowGrayed(false); // a grayed box becomes unchecked
    EXPECT_EQ(box.State(), cbUnchecked);
}

using CheckBoxInput = FormFixture;

TEST_F(CheckBoxInput, UserClickTogglesThroughTheSamePathAndDisabledBoxesIgnoreIt) {
    auto* box = Make<TCheckBox>();
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    backend->QueueClickOn(box);
    Run();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->Focused());
    backend->QueueClickOn(box);
    Run();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);

    // Disabling comes after two clicks that worked, so the unchanged count is due to Enabled and
    // not to a click that missed.
    box->SetEnabled(false);
    backend->QueueClickOn(box);
    Run();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
}

TEST_F(CheckBoxInput, ReleasingOutsideTheBoxDoesNotToggle) {
    auto* box = Make<TCheckBox>(nullptr, 10, 10);
    // The press lands on the box, but the release at 300, 250 is far outside its 97 x 17 area at
    // 10, 10. A click needs both on the same control.
    backend->QueueMouseDownOn(box);
    backend->QueueMouseUp(form, 300, 250);
    Run();
    EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxInput, SpaceTogglesTheFocusedBox) {
    auto* box = Make<TCheckBox>();
    // A second box that could take the key by mistake; it must stay unchecked while the focused
    // one toggles on and off.
    auto* other = Make<TCheckBox>(nullptr, 10, 40);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    Run();
    box->SetFocus();
    backend->QueueKey(VK_SPACE, ' ');
    Run();
    EXPECT_TRUE(box->Checked());
    backend->QueueKey(VK_SPACE, ' ');
    Run();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(other->Checked());
}

} // namespace
