// Paint is the renderer's to call: no control offers it to outside code, which gets a
// control's picture through platform::RenderControl. Checked by the compiler.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

template <class T>
concept PaintsInPublic = requires(T& control, TCanvas& canvas) {
    control.Paint(canvas);
};

template <class... Controls> constexpr bool kNonePaintsInPublic = (!PaintsInPublic<Controls> && ...);

static_assert(kNonePaintsInPublic<TControl, TWinControl, TGraphicControl, TCustomControl, TForm, TButton,
                                  TBitBtn, TSpeedButton, TCheckBox, TRadioButton, TEdit, TUpDown, TComboBox,
                                  TGroupBox, TRadioGroup, TLabel, TPanel, TShape, TImage>);

// The check sees a Paint that is public.
class OpenPaint : public TControl {
public:
    using TControl::Paint;
};
static_assert(PaintsInPublic<OpenPaint>);

} // namespace
