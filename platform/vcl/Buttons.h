#pragma once
// Speed buttons and bit buttons.
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/SpeedButton.h"
