// TUpDown with an associated edit: the edit's text is re-read, clicks write the text before
// OnClick, values are clamped without wrapping, a destroyed edit is dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/UpDown.h"
#include "platform/win/Windows.h"

namespace {

// An edit with an up-down standing directly at its right edge, not yet associated: each test makes
// the link itself, so that it can set the range before or after. The mouse tests rely on the
// up-down's corner at 178,27.
class UpDownPair : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        edit = Make<TEdit>(nullptr, 153, 29);
        edit->SetBounds(153, 29, 25, 21);
        updown = Make<TUpDown>(nullptr, 178, 27);
    }
    TEdit* edit = nullptr;
    TUpDown* updown = nullptr;
};

TEST_F(UpDownPair, AssociatingWritesThePositionAndMovesNothing) {
    updown->SetMin(1);
    updown->SetMax(100);
    updown->SetPosition(30);
    // Emptying the edit first makes sure that the "30" below comes from the association.
    edit->SetText("");
    updown->SetAssociate(edit);
    EXPECT_EQ(edit->Text(), "30");
    // The right and bottom edges are position plus size: 153 + 25 = 178 and 29 + 21 = 50. The
    // up-down keeps its default 17x24, which gives 195 and 51.
    EXPECT_EQ(edit->BoundsRect(), (TRect{153, 29, 178, 50}));
    EXPECT_EQ(updown->BoundsRect(), (TRect{178, 27, 195, 51}));
    EXPECT_EQ(updown->Associate(), edit);
}

struct ReadCase {
    const char* text;
    int expected; // with the last valid position 7, range 1..100
};

// Texts that are no plain whole number, or lie outside 1..100, make Position answer with the last
// valid value. A leading plus and surrounding spaces are accepted; hexadecimal, decimals and
// numbers too large for an int are not.
TEST_F(UpDownPair, PositionReReadsTheEditsTextAndKeepsTheLastValidOne) {
    updown->SetMin(1);
    updown->SetMax(100);
    updown->SetAssociate(edit);
    const ReadCase cases[] = {
        {"7", 7},   {"42", 42}, {" 12 ", 12},       {"+5", 5}, {"100", 100}, {"1", 1},
        {"abc", 7}, {"", 7},    {"101", 7},         {"0", 7},  {"-3", 7},    {"12a", 7},
        {"1.5", 7}, {"$1A", 7}, {"99999999999", 7}, {"-", 7},
    };
    for (const auto& c : cases) {
        // A valid text becomes the new fallback once it is read, so 7 has to be restored for every
        // row. This call also writes "7" into the edit, and so it must come before SetText.
        updown->SetPosition(7);
        edit->SetText(c.text);
        EXPECT_EQ(updown->Position(), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(edit->Text(), c.text); // reading never rewrites the text
    }
    // The re-read value is remembered: a later invalid text falls back to it.
    edit->SetText("55");
    EXPECT_EQ(updown->Position(), 55);
    edit->SetText("x");
    EXPECT_EQ(updown->Position(), 55);
}

// One row gives the range, the value asked for, and the position and text that should result. The
// thousands separator is the byte \xA0, with the literal cut after it so that the following digits
// are not read as part of the escape.
struct SetCase {
    int min, max, value, position;
    const char* text;
};

TEST_F(UpDownPair, SettingThePositionClampsAndWritesDecimalText) {
    updown->SetAssociate(edit);
    const SetCase cases[] = {
        {1, 100, 50, 50, "50"},
        {1, 100, 0, 1, "1"},
        {1, 100, 150, 100, "100"},
        {0, 85, -7, 0, "0"},
        {-10, 10, -4, -4, "-4"},
        {0, 5000, 1234, 1234,
         "1\xA0"
         "234"},
    };
    for (const auto& c : cases) {
        // The range is set before the value, because clamping uses the limits in force at that
        // moment: 150 in 1..100 becomes 100.
        updown->SetMin(c.min);
        updown->SetMax(c.max);
        updown->SetPosition(c.value);
        EXPECT_EQ(updown->Position(), c.position);
        EXPECT_EQ(edit->Text(), c.text);
    }
    // Thousands separators are read back too, and can be switched off.
    edit->SetText("2\xA0"
                  "500");
    // The last row's range of 0..5000 is still in force, so 2500 is valid here.
    EXPECT_EQ(updown->Position(), 2500);
    updown->SetThousands(false);
    updown->SetPosition(4321);
    EXPECT_EQ(edit->Text(), "4321");
}

TEST_F(UpDownPair, MinAndMaxFromCodeLeavePositionAndTextAlone) {
    updown->SetMin(5);
    updown->SetMax(60);
    updown->SetAssociate(edit);
    updown->SetPosition(30);
    // The new maximum lies below the 30 already shown, yet the edit is not rewritten.
    updown->SetMax(14);
    EXPECT_EQ(edit->Text(), "30");
    updown->SetMin(40);
    EXPECT_EQ(edit->Text(), "30");
    EXPECT_EQ(updown->Max(), 14);
}

// The edit's text at the time of the click, the range and step, the button used, and the text the
// handler should find.
struct ClickCase {
    const char* text;
    int min, max, increment;
    TUDBtnType button;
    const char* seenInHandler;
};

TEST_F(UpDownPair, ClickReReadsStepsClampsAndWritesTheTextBeforeOnClick) {
    updown->SetAssociate(edit);
    const ClickCase cases[] = {
        {"80", 15, 100, 1, btNext, "81"},
        {"80", 15, 100, 1, btPrev, "79"},
        {"100", 15, 100, 1, btNext, "100"}, // at the top: stays, no wrap
        {"15", 15, 100, 1, btPrev, "15"},
        {"3", 1, 5, 5, btNext, "5"}, // increment 5 clamps
        {"2", 1, 5, 5, btPrev, "1"},
        {"abc", 1, 100, 1, btNext, "8"}, // last valid position 7, set below
        {"200", 1, 100, 1, btPrev, "6"}, // out of range: last valid 7 again
    };
    for (const auto& c : cases) {
        updown->SetMin(c.min);
        updown->SetMax(c.max);
        updown->SetIncrement(c.increment);
        // This value is clamped too, so 7 becomes 15 in the rows starting at 15 and 5 in the rows
        // ending at 5. Those rows then supply a valid text that replaces it. In the 1..100 rows 7
        // survives as the fallback, giving 8 after a step up from "abc" and 6 after a step down
        // from "200".
        updown->SetPosition(7);
        edit->SetText(c.text);
        std::vector<std::string> seen;
        // The handler is installed again for each row because it refers to that row's expected
        // button and its local log.
        updown->OnClick = [&](TObject* sender, TUDBtnType button) {
            EXPECT_EQ(sender, updown);
            EXPECT_EQ(button, c.button);
            seen.push_back(edit->Text());
            // Reading Position in the handler parses the edit again, so text and position must
            // already agree.
            EXPECT_EQ(updown->Position(), std::stoi(edit->Text()));
        };
        updown->ClickButton(c.button);
        // Comparing the whole vector also checks that the handler ran exactly once, even when
        // clamping left the value unchanged.
        EXPECT_EQ(seen, (std::vector<std::string>{c.seenInHandler})) << c.text;
    }
}

TEST_F(UpDownPair, WrapGoesRoundOnlyWhenAskedFor) {
    updown->SetAssociate(edit);
    updown->SetMin(1);
    updown->SetMax(3);
    updown->SetWrap(true);
    updown->SetPosition(3);
    // With the range 1..3, a step up from 3 lands on 1, and the step down that follows returns to
    // 3.
    updown->ClickButton(btNext);
    EXPECT_EQ(edit->Text(), "1");
    updown->ClickButton(btPrev);
    EXPECT_EQ(edit->Text(), "3");
}

TEST_F(UpDownPair, OnChangingCanRefuseAStep) {
    updown->SetAssociate(edit);
    updown->SetPosition(10);
    int clicks = 0;
    // The handler answers through its reference parameter. A refusal stops the step before the
    // text is written and before OnClick.
    updown->OnChanging = [&](TObject*, bool& allow) { allow = false; };
    updown->OnClick = [&](TObject*, TUDBtnType) { ++clicks; };
    updown->ClickButton(btNext);
    EXPECT_EQ(edit->Text(), "10");
    EXPECT_EQ(clicks, 0);
}

// Mouse and keyboard must lead to the same stepping and the same OnClick. The arrow keys go to the
// focused edit, not to the up-down.
TEST_F(UpDownPair, MousePressesOnTheHalvesAndArrowKeysInTheEditStep) {
    updown->SetAssociate(edit);
    updown->SetPosition(50);
    std::vector<TUDBtnType> buttons;
    updown->OnClick = [&](TObject*, TUDBtnType b) { buttons.push_back(b); };
    // Upper half, then lower half (form client coordinates).
    backend->QueueClick(form, 178 + 8, 27 + 3);
    backend->QueueClick(form, 178 + 8, 27 + 20);
    backend->QueueClick(form, 178 + 8, 27 + 20);
    Run();
    EXPECT_EQ(edit->Text(), "49");
    edit->SetFocus();
    backend->QueueKey(VK_UP);
    backend->QueueKey(VK_UP);
    backend->QueueKey(VK_DOWN);
    Run();
    // Two steps up and one down lead from 49 back to 50.
    EXPECT_EQ(edit->Text(), "50");
    EXPECT_EQ(buttons, (std::vector<TUDBtnType>{btNext, btPrev, btPrev, btNext, btNext, btPrev}));

    // With arrow keys switched off, the same key leaves the text at 50.
    updown->SetArrowKeys(false);
    backend->QueueKey(VK_UP);
    Run();
    EXPECT_EQ(edit->Text(), "50");
}

TEST_F(UpDownPair, DisabledUpDownIgnoresPressesButCodeStillSetsIt) {
    updown->SetAssociate(edit);
    updown->SetPosition(5);
    updown->SetEnabled(false);
    // Disabling blocks the step asked for by code as well as the mouse press; SetPosition below
    // still works.
    updown->ClickButton(btNext);
    backend->QueueClick(form, 178 + 8, 27 + 3);
    Run();
    EXPECT_EQ(edit->Text(), "5");
    updown->SetPosition(6);
    EXPECT_EQ(edit->Text(), "6");
    EXPECT_TRUE(edit->Enabled()); // independent of the edit's
}

TEST_F(UpDownPair, ADestroyedAssociateIsDropped) {
    updown->SetAssociate(edit);
    updown->SetPosition(9);
    // The fixture's edit pointer dangles from here on, so the rest of the test goes through the
    // up-down alone.
    edit->Free();
    EXPECT_EQ(updown->Associate(), nullptr);
    // With no text left to read, the remembered 9 is the answer, and stepping goes on from it.
    EXPECT_EQ(updown->Position(), 9);
    updown->ClickButton(btNext);
    EXPECT_EQ(updown->Position(), 10);
}

TEST_F(UpDownPair, ADestroyedUpDownLeavesTheEditWorking) {
    updown->SetAssociate(edit);
    updown->Free();
    Run();
    edit->SetFocus();
    // An arrow key now has no up-down to step. It must neither reach the freed control nor spoil
    // the typing that follows.
    backend->QueueKey(VK_UP);
    backend->QueueText("7");
    Run();
    EXPECT_EQ(edit->Text(), "7");
}

TEST_F(UpDownPair, AnEditBelongsToOneUpDownAtATime) {
    auto* second = Make<TUpDown>();
    updown->SetAssociate(edit);
    // The default maximum is 100, so it has to be raised first or 300 would be clamped.
    second->SetMax(500);
    second->SetPosition(300);
    second->SetAssociate(edit);
    // Taking over the edit clears the link held by the first up-down, and the text becomes the new
    // partner's position.
    EXPECT_EQ(updown->Associate(), nullptr);
    EXPECT_EQ(edit->Text(), "300");
    updown->SetPosition(1); // no longer writes the edit
    EXPECT_EQ(edit->Text(), "300");
}

TEST(UpDown, Defaults) {
    TUpDown u(nullptr);
    EXPECT_EQ(u.Width(), 17);
    EXPECT_EQ(u.Height(), 24);
    EXPECT_EQ(u.Min(), 0);
    EXPECT_EQ(u.Max(), 100);
    EXPECT_EQ(u.Position(), 0);
    EXPECT_EQ(u.Increment(), 1);
    EXPECT_FALSE(u.Wrap());
    EXPECT_TRUE(u.ArrowKeys());
    u.SetPosition(500); // without an associate: clamped all the same
    EXPECT_EQ(u.Position(), 100);
}

} // namespace
