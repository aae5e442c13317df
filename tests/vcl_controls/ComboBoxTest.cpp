// TComboBox: items, ItemIndex from code without events, Text of the selection, user choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/vcl/ComboBox.h"
#include "platform/win/Windows.h"

namespace {

// Gives the box three items, brak at 0, poziom at 1 and wszystko at 2, and returns the same
// pointer so that a call can wrap Make.
TComboBox* Fill(TComboBox* box) {
    box->SetStyle(csDropDownList);
    for (const char* s : {"brak", "poziom", "wszystko"})
        box->Items()->Add(s);
    return box;
}

TEST(ComboBox, Defaults) {
    TComboBox box(nullptr);
    EXPECT_EQ(box.Width(), 145);
    EXPECT_EQ(box.Height(), 24);
    EXPECT_EQ(box.Color(), clWindow);
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(box.Items()->Count(), 0);
}

TEST(ComboBox, TextIsTheSelectedItemAndItemIndexFromCodeFiresNothing) {
    TComboBox box(nullptr);
    Fill(&box);
    // Both handlers share one counter, so zero at the end rules out either event.
    int events = 0;
    box.OnChange = [&](TObject*) { ++events; };
    box.OnClick = [&](TObject*) { ++events; };
    struct Case {
        int set, index;
        const char* text;
    };
    // Valid indexes are 0 to 2 and -1 means no selection; 3 and -5 also end as -1 and do not keep
    // the old item. The 0 before the 3 makes a selection, so that there is something to lose.
    const Case cases[] = {{1, 1, "poziom"}, {2, 2, "wszystko"}, {-1, -1, ""},
                          {0, 0, "brak"},   {3, -1, ""},        {-5, -1, ""}};
    for (const auto& c : cases) {
        box.SetItemIndex(c.set);
        EXPECT_EQ(box.ItemIndex(), c.index) << c.set;
        EXPECT_EQ(box.Text(), c.text) << c.set;
        EXPECT_EQ(box.Caption(), c.text);
    }
    EXPECT_EQ(events, 0);

    // The match ignores case, and Text then gives the item's own spelling, not the one passed in.
    // A text that matches no item clears the selection.
    box.SetText("WSZYSTKO"); // selects the item of that text
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(box.Text(), "wszystko");
    box.SetText("nic");
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(events, 0);
}

TEST(ComboBox, EditingTheItemsKeepsTheSelectionOnTheSameItem) {
    TComboBox box(nullptr);
    Fill(&box);
    // The selection follows the item and not the number: poziom moves from 1 to 2 on the insert
    // and back to 1 on the delete. Deleting poziom itself leaves nothing selected; its neighbour
    // does not take over.
    box.SetItemIndex(1);
    box.Items()->Insert(0, "pierwszy");
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(box.Text(), "poziom");
    box.Items()->Delete(0);
    EXPECT_EQ(box.Text(), "poziom");
    box.Items()->Delete(1); // the selected one
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), "");
    box.SetItemIndex(1);
    box.Items()->Clear();
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), "");
}

using ComboBoxInput = FormFixture;

TEST_F(ComboBoxInput, UserSelectionRunsOnClickThenOnChangeWithTheNewSelection) {
    auto* box = Fill(Make<TComboBox>());
    box->SetItemIndex(1);
    std::vector<std::string> events;
    box->OnClick = [&](TObject*) { events.push_back("click " + box->Text()); };
    box->OnChange = [&](TObject*) { events.push_back("change " + box->Text()); };
    Run();
    // The keys below go to the focused control, so the test stops here if that is not the box.
    ASSERT_TRUE(box->Focused());
    // From poziom, Down selects wszystko, Home goes to brak and the typed w jumps to the item that
    // begins with it. Each real change gives a click and then a change event, and both handlers
    // already see the new text.
    backend->QueueKey(VK_DOWN);
    backend->QueueKey(VK_DOWN); // already the last: nothing
    backend->QueueKey(VK_HOME);
    backend->QueueChar('w');
    Run();
    EXPECT_EQ(events, (std::vector<std::string>{"click wszystko", "change wszystko", "click brak",
                                                "change brak", "click wszystko", "change wszystko"}));
    events.clear();
    backend->QueueClickOn(box); // no list to drop down: a click steps on, wrapping
    Run();
    EXPECT_EQ(box->Text(), "brak");
    EXPECT_EQ(events, (std::vector<std::string>{"click brak", "change brak"}));
}

TEST_F(ComboBoxInput, OnSelectReplacesOnChangeForUserChoices) {
    auto* box = Fill(Make<TComboBox>());
    int changes = 0, selects = 0;
    box->OnChange = [&](TObject*) { ++changes; };
    box->OnSelect = [&](TObject*) { ++selects; };
    // Takes the path of a user's choice, which raises events, unlike SetItemIndex. With OnSelect
    // set, OnChange stays silent.
    box->SelectByUser(2);
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(changes, 0);
    box->SelectByUser(7); // no such item: nothing
    EXPECT_EQ(selects, 1);
}

} // namespace
