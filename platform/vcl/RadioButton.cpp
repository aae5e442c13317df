// TRadioButton.
#include "platform/vcl/RadioButton.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/win/Windows.h"

TRadioButton::TRadioButton(TComponent* owner) : PressWinControl(owner, false) {
    SetBounds(0, 0, 113, 17);
    SetTabStop(true);
}

TRadioButton::~TRadioButton() {
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == m_checked) return;
    m_checked = checked;
    Invalidate();
    if (!checked) return;
    // The group is the parent: siblings are unchecked silently, before our own handler runs.
    if (TWinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
            if (other && other != this && other->m_checked) {
                other->m_checked = false;
                other->Invalidate();
            }
        }
    }
    if (OnClick) OnClick(this);
}

void TRadioButton::SetAlignment(TAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    Invalidate();
}

void TRadioButton::Click() {
    if (!m_checked) SetChecked(true);
}

bool TRadioButton::WantsKey(WORD key) const {
    return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

void TRadioButton::KeyDown(WORD& key, TShiftState shift) {
    PressWinControl::KeyDown(key, shift); // Space
    const bool forward = key == VK_DOWN || key == VK_RIGHT;
    if (!(forward || key == VK_UP || key == VK_LEFT) || !Parent() || !InputEnabled()) return;
    // The group's buttons in their parent's order; the step wraps round.
    std::vector<TRadioButton*> group;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && (r == this || r->CanFocus()))
            group.push_back(r);
    const auto self = std::find(group.begin(), group.end(), this);
    if (group.size() < 2 || self == group.end()) return;
    const size_t at = static_cast<size_t>(self - group.begin());
    TRadioButton* next = group[(at + (forward ? 1 : group.size() - 1)) % group.size()];
    key = 0;
    next->SetFocus();
    next->SetChecked(true);
}

void TRadioButton::Paint(TCanvas& canvas) {
    platform::PaintCheckControl(*this, canvas, m_checked ? cbChecked : cbUnchecked, true, m_alignment,
                                Focused());
}
