#pragma once
// The standard controls: labels, edits, buttons, check boxes, radio buttons, combo boxes and
// group boxes. Each lives in a header of its own; this one gathers them.
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/Strings.h"
