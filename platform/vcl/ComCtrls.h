#pragma once
// The common controls the module uses: the up-down.
#include "platform/vcl/UpDown.h"
