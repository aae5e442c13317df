#pragma once
// A static text. With AutoSize (the default) the label takes the extent of its caption in its
// font at once on every caption or font change, also while hidden; Left and Top stay.
#include "platform/vcl/Controls.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    bool AutoSize() const { return m_autoSize; }
    // Switching it on sizes the label at once; switching it off keeps the current size.
    void SetAutoSize(bool value);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);

    // False (the default): the label fills its rectangle with Color before the text.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);

    // '&' marks an accelerator (shown underlined, not as '&'; "&&" shows '&'). Off: every
    // '&' is shown as it stands.
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value);

    // The caption as drawn, without accelerator marks.
    AnsiString ShownCaption() const;

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void ColorChanged() override;

private:
    void AdjustBounds();

    bool m_autoSize = true;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    bool m_transparent = false;
    bool m_showAccelChar = true;
};
