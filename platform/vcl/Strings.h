#pragma once
// Lists of strings: TStrings is the interface controls expose (a combo box's Items),
// TStringList the plain implementation. Indices are checked: a bad one raises
// EStringListError, never reads past the list.
#include <functional>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Classes.h"

class EStringListError : public Exception {
public:
    using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
    ~TStrings() override = default;

    virtual int Count() const = 0;
    virtual AnsiString Strings(int index) const = 0;
    virtual void SetStrings(int index, const AnsiString& text) = 0;
    virtual void Insert(int index, const AnsiString& text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    AnsiString operator[](int index) const { return Strings(index); }

    // Appends (or, in a sorted list, inserts in order); returns the new item's index.
    virtual int Add(const AnsiString& text);
    void AddStrings(const TStrings& other);
    // Replaces the whole content with a copy of another list's (any TStrings).
    void Assign(const TPersistent& source) override;
    // First index whose text equals text, compared case-insensitively; -1 when absent.
    virtual int IndexOf(const AnsiString& text) const;
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    bool Equals(const TStrings& other) const;

    // Lines, each followed by CR LF. Setting splits at CR LF, CR or LF; a final line break
    // does not make an empty last line.
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    // Items separated by commas; items holding a comma, a blank or a quote are quoted.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);

    // Between BeginUpdate and the matching EndUpdate changes are collected and announced once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

protected:
    // Called after every change; announces it unless an update is in progress.
    void Changed();
    // Hook for the announcement itself (TStringList fires OnChange).
    virtual void DoChanged() {}
    void CheckIndex(int index, int count) const;

private:
    int m_updateCount = 0;
    bool m_changedInUpdate = false;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);

    int Count() const override { return static_cast<int>(m_items.size()); }
    AnsiString Strings(int index) const override;
    void SetStrings(int index, const AnsiString& text) override;
    void Insert(int index, const AnsiString& text) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const AnsiString& text) override;
    int IndexOf(const AnsiString& text) const override;

    // Kept in order (ordinal comparison of the texts, case-insensitive unless CaseSensitive);
    // Insert and SetStrings on a sorted list raise, as the order would break.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates duplicates) { m_duplicates = duplicates; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    void Sort();
    // Sorted lists only: true and the index when found, else false and the insertion index.
    bool Find(const AnsiString& text, int& index) const;

    // Negative, zero or positive as a sorts before, with or after b under this list's rules.
    int CompareStrings(const AnsiString& a, const AnsiString& b) const;

    std::function<void(TObject* Sender)> OnChange;

protected:
    void DoChanged() override;

private:
    std::vector<AnsiString> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    TDuplicates m_duplicates = dupIgnore;
};
