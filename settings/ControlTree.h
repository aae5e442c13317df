#pragma once
// The two walks with which the data module treats the settings panel as a whole: the range
// clamp run before the controls are read, and the collector whose list becomes the
// properties text. Both visit the direct children in child order and descend only into
// children whose class is exactly TPanel or TGroupBox (a derived class is not entered), visible
// or enabled or not.
#include "platform/vcl/Controls.h"
#include "util/Parlist.h"

// For every TUpDown with a non-empty associated text: above Max the text becomes Max, then
// below Min it becomes Min. The up-down's own position follows its edit. A text that is not a
// number raises EConvertError to the caller; an up-down without an associate is passed over.
// A form's own panels that a host has placed in its window are clamped with the form.
void ClampUpDownEdits(TWinControl* container);

// Empties `list` and fills it with one pair per edit, up-down, combo box, check box, radio
// button and radio group: key the run-time name, value its text, position, text, "1"/"0",
// "1"/"0" and item index (positions and indices as signed 8-bit numbers). Nested containers
// are collected into a list of their own and merged in (key, then value).
void CollectControlValues(TWinControl* container, LPAR& list);
