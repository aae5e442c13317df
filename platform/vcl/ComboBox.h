#pragma once
// A combo box. csDropDownList: the text is always the selected item's ("" with none).
// csDropDown / csSimple: the text is free and the user may type it.
//
// ItemIndex set from code fires nothing; a selection by the user (keys, or a click: on screen
// it opens the drop-down list, platform/vcl/ComboDropDown.h; headless it steps to the next
// item) runs OnClick, then OnSelect if set, else OnChange.
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Strings.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
public:
    // 145 x 24, clWindow, csDropDown, no items, no selection, a tab stop.
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);

    // Owned. Inserting or deleting items keeps the same item selected (or none, when the
    // selected one goes).
    TStrings* Items() const;
    void SetItems(const TStrings* items);

    // -1 = none; an index outside the items selects none.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);

    AnsiString Text() const override;
    // csDropDownList: selects the item with that text (ignoring case), or none.
    void SetText(const AnsiString& text) override;

    bool Sorted() const;
    void SetSorted(bool value);
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int count) { m_dropDownCount = count; }

    // The user picks an item: selection, then the events of the head comment.
    void SelectByUser(int index);

    bool TakesFocusOnClick() const override { return true; }
    bool WantsKey(WORD key) const override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    // A click by the user: the next item (wrapping round).
    void Click() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

protected:
    void Paint(TCanvas& canvas) override;
    void FontChanged() override { Invalidate(); }
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }

private:
    class ItemList;
    friend class ItemList;

    std::unique_ptr<TStringList> m_items;
    TComboBoxStyle m_style = csDropDown;
    int m_itemIndex = -1;
    int m_dropDownCount = 8;
};
