// TStrings / TStringList: line and comma splitting, case-insensitive lookup, sorting, bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Strings.h"

namespace {

// Copies the list into a vector, so that whole contents can be compared and printed in one
// expectation.
std::vector<AnsiString> Items(const TStrings& list) {
    std::vector<AnsiString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}

struct TextCase {
    const char* text;
    std::vector<AnsiString> lines;
};

// A line break ends a line and does not open another, so "a\r\nb\r\n" gives two lines and a lone
// "\r\n" gives one empty line. CR followed by LF counts as one break, while "\n\n" leaves an empty
// line between its neighbours.
TEST(StringList, SetTextSplitsAtEveryKindOfLineBreak) {
    const TextCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\n\nc", {"a", "b", "", "c"}},
        {"\r\n", {""}},
        {"x\r\n\r\ny", {"x", "", "y"}},
    };
    for (const auto& c : cases) {
        // A fresh list for each row keeps one case from leaning on the lines of another.
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Items(list), c.lines) << "text: " << testing::PrintToString(std::string(c.text));
    }
}

TEST(StringList, TextEndsEveryLineWithCrLfAndRoundTrips) {
    TStringList list;
    list.Add("brak");
    list.Add("");
    list.Add("wszystko");
    // The empty middle item appears as two breaks in a row. Because the last line is ended as
    // well, SetText can restore exactly three items.
    EXPECT_EQ(list.Text(), "brak\r\n\r\nwszystko\r\n");
    TStringList back;
    back.SetText(list.Text());
    EXPECT_TRUE(back.Equals(list));
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndReadsItBack) {
    TStringList list;
    for (const char* s : {"wolne", "dwa słowa", "a,b", "cudzy\"słów", ""})
        list.Add(s);
    // Spaces, commas and quotes force quoting, and an inner quote is doubled. The empty item is
    // written as a pair of quotes, so it is not lost on reading.
    EXPECT_EQ(list.CommaText(), "wolne,\"dwa słowa\",\"a,b\",\"cudzy\"\"słów\",\"\"");
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Items(back), Items(list));

    // Spaces around unquoted items are dropped, and the trailing comma yields a third, empty item.
    back.SetCommaText("  a , b,");
    EXPECT_EQ(Items(back), (std::vector<AnsiString>{"a", "b", ""}));
}

TEST(StringList, IndexOfIgnoresCaseIncludingPolishLetters) {
    TStringList list;
    list.Add("poziom");
    // The literal is cut after the escapes because a hex escape takes in every hex digit that
    // follows: joined to the next piece, \x9F would swallow the letter d.
    list.Add("\x9F"
             "d\x9F"
             "b\xB3"
             "o"); // "źdźbło" in Windows-1250
    EXPECT_EQ(list.IndexOf("POZIOM"), 0);
    EXPECT_EQ(list.IndexOf("\x8F"
                           "D\x8F"
                           "B\xA3"
                           "O"),
              1); // "ŹDŹBŁO"
    // A prefix is no match; the whole item has to agree.
    EXPECT_EQ(list.IndexOf("pozio"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("POZIOM"), -1);
    EXPECT_EQ(list.IndexOf("poziom"), 0);
}

// Reading and deleting need an index from 0 to Count - 1, whereas Insert also accepts Count. With
// one item, Insert(2) raises and Insert(1) appends.
TEST(StringList, BadIndicesRaiseInsteadOfReadingPastTheList) {
    TStringList list;
    list.Add("a");
    EXPECT_THROW(list.Strings(1), EStringListError);
    EXPECT_THROW(list.Strings(-1), EStringListError);
    EXPECT_THROW(list.Delete(1), EStringListError);
    EXPECT_THROW(list.SetStrings(5, "x"), EStringListError);
    EXPECT_THROW(list.Insert(2, "x"), EStringListError);
    list.Insert(1, "b"); // at Count: appends
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "b"}));
}

TEST(StringList, SortedListKeepsOrderAndHonoursDuplicates) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"normalne", "Wolne", "szybkie", "Normalne"})
        list.Add(s);
    // Case-insensitive, stable: the first "normalne" stays, the second is ignored.
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"normalne", "szybkie", "Wolne"}));
    // A sorted list chooses positions itself, so an explicit one is refused.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);

    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("SZYBKIE"), EStringListError);
    list.SetDuplicates(dupAccept);
    // With duplicates accepted, the equal item goes in at 1, right after "normalne", and the count
    // grows from 3 to 4.
    EXPECT_EQ(list.Add("SZYBKIE"), 1);
    EXPECT_EQ(list.Count(), 4);

    // Starting at -1 proves that Find writes the index even when it fails. It reports the
    // insertion point: "p" belongs after "normalne" and before the items with s, so 1.
    int index = -1;
    EXPECT_FALSE(list.Find("p", index));
    EXPECT_EQ(index, 1);
}

TEST(StringList, OnChangeFiresOncePerChangeAndOncePerUpdateBlock) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changes, 2);
    // Inside the block a,b becomes a,b,c, then b,c, then c,b. Three edits are announced together
    // at EndUpdate.
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.Exchange(0, 1);
    EXPECT_EQ(changes, 2);
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"c", "b"}));
    list.BeginUpdate();
    list.EndUpdate(); // nothing changed: nothing announced
    EXPECT_EQ(changes, 3);
}

TEST(StringList, AssignCopiesAndAddStringsToItselfDoublesOnce) {
    TStringList a, b;
    a.SetText("x\ny");
    b.Add("old");
    b.Assign(a);
    EXPECT_TRUE(b.Equals(a));
    // The source grows while it is being read, so the copy has to stop at the two original items;
    // otherwise it would not end.
    b.AddStrings(b);
    EXPECT_EQ(Items(b), (std::vector<AnsiString>{"x", "y", "x", "y"}));
    // Taking the first x out leaves y,x,y, and putting it back at index 3 gives y,x,y,x.
    b.Move(0, 3);
    EXPECT_EQ(Items(b), (std::vector<AnsiString>{"y", "x", "y", "x"}));
}

} // namespace
