// TRadioButton.
#include "platform/vcl/RadioButton.h"

#include "platform/vcl/Canvas.h"
#include "platform/win/Windows.h"

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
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

void TRadioButton::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (key == VK_SPACE) m_spaceDown = true;
}

void TRadioButton::KeyUp(WORD& key, TShiftState shift) {
    TWinControl::KeyUp(key, shift);
    if (key == VK_SPACE && m_spaceDown) {
        m_spaceDown = false;
        if (InputEnabled()) Click();
    }
}

void TRadioButton::DoExit() {
    m_spaceDown = false;
    TWinControl::DoExit();
}

void TRadioButton::Paint(TCanvas& canvas) {
    platform::PaintCheckControl(*this, canvas, m_checked ? cbChecked : cbUnchecked, true, m_alignment, Focused());
}
