#pragma once
// A group box that shows one radio choice per item, in one column. ItemIndex is the checked
// item (-1 none); checking another runs OnClick, from code or by the user.
#include <memory>

#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Strings.h"

class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;

    // Owned. Deleting the checked item checks none.
    TStrings* Items() const;
    int ItemIndex() const { return m_itemIndex; }
    // An index outside the items checks none. Runs OnClick when the choice changes.
    void SetItemIndex(int index);

    // The item's row, in client coordinates.
    TRect ItemRect(int index) const;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // The generic click: the choice was made on the press.
    void Click() override {}

protected:
    void Paint(TCanvas& canvas) override;

private:
    class ItemList;
    friend class ItemList;

    std::unique_ptr<TStringList> m_items;
    int m_itemIndex = -1;
};
