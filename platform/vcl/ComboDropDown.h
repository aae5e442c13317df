#pragma once
// The drop-down list of a combo box on screen: a borderless form right below the box (above
// it when the screen ends first), one row per item, DropDownCount rows at most. The pointer
// highlights a row and a click picks it; Up, Down, Home, End, Page Up and Page Down move the
// highlight, Enter picks it, Esc and a click outside the list close it with no choice.
class TComboBox;

namespace platform::detail {

// Runs the list modally; returns the item picked, or -1.
int RunComboDropDown(TComboBox* combo);

} // namespace platform::detail
