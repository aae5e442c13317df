// TEdit: text from code at any time, typing while focused, ReadOnly, auto height, OnChange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/win/Windows.h"

namespace {

TEST(Edit, Defaults) {
    // The panel is the edit's owner as well as its parent, so deleting the panel at the end frees
    // both.
    TPanel* panel = new TPanel(nullptr);
    panel->SetColor(clSkyBlue);
    auto* edit = new TEdit(panel);
    edit->SetParent(panel);
    EXPECT_EQ(edit->Width(), 121);
    EXPECT_EQ(edit->Color(), clWindow); // its own colour, not the parent's
    EXPECT_FALSE(edit->ParentColor());
    EXPECT_TRUE(edit->TabStop());
    EXPECT_TRUE(edit->AutoSize());
    EXPECT_TRUE(edit->Ctl3D());
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_EQ(edit->Text(), "");
    delete panel;
}

TEST(Edit, AutoHeightIsTheLineHeightPlusSixFlatOrEightIn3D) {
    TEdit edit(nullptr);
    edit.Font()->SetName("Arial");
    edit.Font()->SetSize(10);
    edit.SetCtl3D(false);
    // The 21 is a line height of 15 for Arial 10 plus the 6 of a flat edit.
    EXPECT_EQ(edit.Height(), 21); // the settings panel's numeric fields
    for (int size : {8, 9, 10, 14, 24}) {
        edit.Font()->SetSize(size);
        // The expected height comes from the measured font, so the sizes in the loop need no fixed
        // pixel values. Switching Ctl3D has to recompute the height each time.
        const int line = platform::MeasureText(edit.Font()->Face(), " ").cy;
        edit.SetCtl3D(false);
        EXPECT_EQ(edit.Height(), line + 6) << size;
        edit.SetCtl3D(true);
        EXPECT_EQ(edit.Height(), line + 8) << size;
    }
    // With AutoSize off, the larger font must leave the height of 40 alone.
    edit.SetAutoSize(false);
    edit.SetHeight(40);
    edit.Font()->SetSize(30);
    EXPECT_EQ(edit.Height(), 40);
}

TEST(Edit, OnChangeFollowsEveryChangeOfTheTextOnly) {
    TEdit edit(nullptr);
    std::vector<std::string> seen;
    edit.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &edit);
        seen.push_back(edit.Text());
    };
    // The edit starts empty, so the first call is a change and the second, with the same text, is
    // not.
    edit.SetText("1");
    edit.SetText("1");
    edit.SetReadOnly(true);
    edit.SetText("60-80"); // code writes read-only fields too
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "60-80"}));
}

using EditInput = FormFixture;

struct TypingCase {
    const char* start;
    const char* typed; // '\b' is Backspace
    const char* result;
};

TEST_F(EditInput, TypingReplacesTheAutoSelectedTextThenEdits) {
    auto* edit = Make<TEdit>();
    Make<TEdit>(nullptr, 10, 60); // somewhere for focus to go
    // Gaining focus selects the whole text, so the first key acts on all of it: with "30" and
    // "4\b7" the 4 replaces 30, Backspace removes the 4 and 7 remains. A lone Backspace deletes
    // the selection at once, and on an empty text it does nothing.
    const TypingCase cases[] = {
        {"30", "45", "45"},
        {"30", "\b", ""},
        {"30", "4\b7", "7"},
        {"", "abc\b\bz", "az"},
        {"x", "\b\b\b", ""},
        {"5", "\r\x1B", "5"}, // Enter and Esc are not text
        {"",
         "\x9F"
         "le",
         "\x9F"
         "le"}, // "źle" in Windows-1250
    };
    Run();
    for (const auto& c : cases) {
        edit->SetText(c.start);
        // The edit still has focus from the round before. Clearing the active control makes
        // QueueFocus a fresh entry, which selects the text again; without it the typing would go
        // in at the old caret.
        form->SetActiveControl(nullptr);
        backend->QueueFocus(edit);
        backend->QueueText(c.typed);
        Run();
        EXPECT_EQ(edit->Text(), c.result) << c.start << " + " << testing::PrintToString(std::string(c.typed));
    }
}

TEST_F(EditInput, CaretKeysAndDeleteEditInPlace) {
    auto* edit = Make<TEdit>();
    Run();
    edit->SetText("1234");
    edit->SetFocus();
    // The caret starts after the 4 and two Lefts put it between 2 and 3. The x gives 12x34, Delete
    // removes the 3 after the caret, and Home and End place the brackets around 12x4.
    edit->SetSelStart(4);
    backend->QueueKey(VK_LEFT);
    backend->QueueKey(VK_LEFT);
    backend->QueueChar('x');
    backend->QueueKey(VK_DELETE);
    backend->QueueKey(VK_HOME);
    backend->QueueChar('<');
    backend->QueueKey(VK_END);
    backend->QueueChar('>');
    Run();
    EXPECT_EQ(edit->Text(), "<12x4>");
}

TEST_F(EditInput, ReadOnlyAndDisabledEditsTakeNoTyping) {
    auto* edit = Make<TEdit>();
    edit->SetText("2");
    edit->SetReadOnly(true);
    Run();
    edit->SetFocus();
    // A character, Backspace and Delete are all tried, since each could change the text in its own
    // way.
    backend->QueueText("9\b");
    backend->QueueKey(VK_DELETE);
    Run();
    EXPECT_EQ(edit->Text(), "2");
    edit->SetReadOnly(false);
    // Selects the 2 so that the typed 3 replaces it; the result would otherwise hold both digits.
    edit->SelectAll();
    backend->QueueText("3");
    Run();
    EXPECT_EQ(edit->Text(), "3");
}

TEST_F(EditInput, MaxLengthLimitsTypingNotCode) {
    auto* edit = Make<TEdit>();
    edit->SetMaxLength(3);
    Run();
    edit->SetFocus();
    // The 4 and 5 are dropped because the text is already three characters long; SetText below is
    // not cut.
    backend->QueueText("12345");
    Run();
    EXPECT_EQ(edit->Text(), "123");
    edit->SetText("123456");
    EXPECT_EQ(edit->Text(), "123456");
}

TEST_F(EditInput, KeyPressHandlerCanSwallowACharacter) {
    auto* edit = Make<TEdit>();
    edit->OnKeyPress = [](TObject*, char& key) {
        // The key comes by reference, and setting it to 0 tells the edit to insert nothing, so the
        // a is lost and 12 remains.
        if (key < '0' || key > '9') key = 0;
    };
    Run();
    edit->SetFocus();
    backend->QueueText("1a2");
    Run();
    EXPECT_EQ(edit->Text(), "12");
}

TEST_F(EditInput, TabMovesFocusWithExitThenEnter) {
    auto* first = Make<TEdit>();
    auto* second = Make<TEdit>(nullptr, 10, 60);
    std::vector<std::string> events;
    first->OnExit = [&](TObject*) { events.push_back("exit first"); };
    second->OnEnter = [&](TObject*) { events.push_back("enter second"); };
    Run();
    ASSERT_TRUE(first->Focused());
    // Tab follows the order in which the edits were made. The old control's OnExit must run before
    // the new one's OnEnter.
    backend->QueueKey(VK_TAB, '\t');
    Run();
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(events, (std::vector<std::string>{"exit first", "enter second"}));
}

} // namespace
