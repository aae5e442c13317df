#pragma once
// A push button that may carry a picture; here it behaves exactly as TButton (the module
// uses neither kinds nor glyphs).
#include "platform/vcl/Button.h"

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) {}
};
