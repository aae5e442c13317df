// TStrings and TStringList.
#include "platform/vcl/Strings.h"

#include <algorithm>

namespace {

// Implements string lists and their conversion to and from line text and comma text. The TStrings
// operations are built on the virtual Count, Strings, Insert, Delete, Clear and Add, so they work
// for another implementation too; TStringList supplies these over a vector. Changes are reported
// through Changed, which announces at once or, during an update, leaves it to the outermost
// EndUpdate. A sorted list is searched by halving, so its items must stay in CompareStrings order:
// Add chooses the position itself.
int CompareOrdinal(const AnsiString& a, const AnsiString& b) {
    // std::string compares char_traits<char>, which compares as unsigned char: bytes above
    // 0x7F (the Polish letters) sort after ASCII, independent of any locale.
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// An empty item is quoted so that a list holding one empty string differs from an empty list. The
// characters are read as unsigned, or bytes above 0x7F would be negative and count as blanks.
bool NeedsQuotes(const AnsiString& s) {
    if (s.empty()) return true;
    for (unsigned char c : s)
        if (c <= ' ' || c == ',' || c == '"') return true;
    return false;
}

} // namespace

// ---- TStrings ----

int TStrings::Add(const AnsiString& text) {
    const int index = Count();
    Insert(index, text);
    return index;
}

void TStrings::AddStrings(const TStrings& other) {
    if (&other == this) {
        // Appending a list to itself must not chase its own growing end.
        const int n = Count();
        BeginUpdate();
        for (int i = 0; i < n; ++i)
            Add(Strings(i));
        EndUpdate();
        return;
    }
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i)
        Add(other.Strings(i));
    EndUpdate();
}

void TStrings::Assign(const TPersistent& source) {
    const auto* list = dynamic_cast<const TStrings*>(&source);
    if (list == nullptr) {
        TPersistent::Assign(source); // raises: not a list of strings
        return;
    }
    const TStrings& other = *list;
    // Clear below would empty the source as well if both were the same list.
    if (&other == this) return;
    BeginUpdate();
    Clear();
    // Items go in through Add, so a sorted destination keeps its own order and duplicate rule.
    for (int i = 0; i < other.Count(); ++i)
        Add(other.Strings(i));
    EndUpdate();
}

int TStrings::IndexOf(const AnsiString& text) const {
    const AnsiString wanted = AnsiUpperCase(text);
    for (int i = 0; i < Count(); ++i)
        if (AnsiUpperCase(Strings(i)) == wanted) return i;
    return -1;
}

void TStrings::Exchange(int index1, int index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    if (index1 == index2) return;
    BeginUpdate();
    // A copy is needed because the next line overwrites this item.
    const AnsiString first = Strings(index1);
    SetStrings(index1, Strings(index2));
    SetStrings(index2, first);
    EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    if (curIndex == newIndex) return;
    BeginUpdate();
    const AnsiString moved = Strings(curIndex);
    // newIndex is the position after the removal. Moving 0 to 2 in A, B, C, D leaves B, C, D, then
    // gives B, C, A, D. Moving to the last index inserts at the shortened Count, which appends.
    Delete(curIndex);
    Insert(newIndex, moved);
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
    // Texts must match exactly, case included, unlike in IndexOf.
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) != other.Strings(i)) return false;
    return true;
}

AnsiString TStrings::Text() const {
    AnsiString out;
    for (int i = 0; i < Count(); ++i) {
        out += Strings(i);
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(const AnsiString& text) {
    BeginUpdate();
    Clear();
    size_t start = 0;
    const size_t n = text.size();
    // Text ending in a line break leaves start at n, so the loop stops without adding an empty
    // line: "a\r\nb\n" gives a and b.
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        Add(text.substr(start, end - start));
        // Steps onto the LF of a CR LF pair, so that the pair counts as one break and not as an
        // extra empty line.
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    EndUpdate();
}

AnsiString TStrings::CommaText() const {
    AnsiString out;
    for (int i = 0; i < Count(); ++i) {
        if (i) out += ',';
        const AnsiString s = Strings(i);
        if (!NeedsQuotes(s)) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            // A quote inside an item is doubled, so x"y is written as "x""y" and SetCommaText can
            // tell it from the closing quote.
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

// Blanks separate items just as commas do, so "a b,c" gives three items, while "a,,b" gives a, an
// empty item and b. Only quoted items can hold blanks or commas.
void TStrings::SetCommaText(const AnsiString& text) {
    BeginUpdate();
    Clear();
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        AnsiString item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // Two quotes in a row stand for one and the item goes on; a single one closes
                    // it. Without a closing quote the item runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Anything up to the next separator after a closing quote is dropped.
            while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
                ++i;
        } else {
            while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < n && text[i] == ',') {
            ++i;
            skipBlanks();
            if (i == n) Add(""); // "a," has an empty last item
        }
    }
    EndUpdate();
}

void TStrings::BeginUpdate() {
    ++m_updateCount;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored, so the count never goes below zero.
    if (m_updateCount == 0) return;
    if (--m_updateCount == 0 && m_changedInUpdate) {
        // Cleared before the announcement, so that changes a handler makes in an update of its own
        // are recorded anew.
        m_changedInUpdate = false;
        DoChanged();
    }
}

void TStrings::Changed() {
    if (m_updateCount > 0) {
        m_changedInUpdate = true;
        return;
    }
    DoChanged();
}

void TStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// ---- TStringList ----

TStringList::TStringList(const TStringList& other)
    : TStrings(), m_items(other.m_items), m_sorted(other.m_sorted), m_caseSensitive(other.m_caseSensitive),
      m_duplicates(other.m_duplicates) {}

// Takes over the items and the ordering rules; this list keeps its own OnChange and any update in
// progress.
TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) {
        m_items = other.m_items;
        m_sorted = other.m_sorted;
        m_caseSensitive = other.m_caseSensitive;
        m_duplicates = other.m_duplicates;
        Changed();
    }
    return *this;
}

AnsiString TStringList::Strings(int index) const {
    CheckIndex(index, Count());
    return m_items[static_cast<size_t>(index)];
}

void TStringList::SetStrings(int index, const AnsiString& text) {
    if (m_sorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    m_items[static_cast<size_t>(index)] = text;
    Changed();
}

void TStringList::Insert(int index, const AnsiString& text) {
    if (m_sorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() + 1); // inserting at Count appends
    m_items.insert(m_items.begin() + index, text);
    Changed();
}

void TStringList::Delete(int index) {
    // Allowed on a sorted list too, since removing an item cannot break the order.
    CheckIndex(index, Count());
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list changes nothing and announces nothing.
    if (m_items.empty()) return;
    m_items.clear();
    Changed();
}

int TStringList::Add(const AnsiString& text) {
    if (!m_sorted) {
        m_items.push_back(text);
        Changed();
        return Count() - 1;
    }
    int index = 0;
    // Find sets index in both cases: to the first equal item, or to where the text belongs. Adding
    // b to a, c gives 1. With dupAccept the new item goes in front of its equals; with dupIgnore
    // nothing is inserted or announced.
    if (Find(text, index)) {
        if (m_duplicates == dupIgnore) return index;
        if (m_duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    m_items.insert(m_items.begin() + index, text);
    Changed();
    return index;
}

int TStringList::IndexOf(const AnsiString& text) const {
    // Both branches follow CaseSensitive, unlike the inherited search, which ignores case.
    if (m_sorted) {
        int index = 0;
        return Find(text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(m_items[static_cast<size_t>(i)], text) == 0) return i;
    return -1;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == m_sorted) return;
    // Sorted before the flag is set, because Find relies on the order as soon as the list counts
    // as sorted. Switching the flag off leaves the items as they stand.
    if (sorted) Sort();
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == m_caseSensitive) return;
    m_caseSensitive = caseSensitive;
    // The old order may be wrong under the new comparison, and the binary search would then miss
    // items.
    if (m_sorted) Sort();
}

void TStringList::Sort() {
    // Stable, so items that compare equal keep the order they were added in.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const AnsiString& a, const AnsiString& b) { return CompareStrings(a, b) < 0; });
    Changed();
}

bool TStringList::Find(const AnsiString& text, int& index) const {
    // Binary search for the first item not before text.
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        // Items before lo sort before text and those from hi on do not, so the loop ends at the
        // first equal item, or at Count when every item sorts before text.
        if (CompareStrings(m_items[static_cast<size_t>(mid)], text) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(m_items[static_cast<size_t>(lo)], text) == 0;
}

// Sort, Find and the unsorted IndexOf all compare through here, so they agree on which texts are
// equal.
int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    if (m_caseSensitive) return CompareOrdinal(a, b);
    const int c = AnsiCompareText(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void TStringList::DoChanged() {
    if (OnChange) OnChange(this);
}
