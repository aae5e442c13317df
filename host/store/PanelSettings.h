#pragma once
// The exercise's settings panel as a patient's settings: its values read by control name, and
// saved values set back into it in an order that respects the panel's own couplings. Which
// controls are settings, their kinds, ranges, groups, rules and restore order come from the
// settings table (data/SettingsSchema.h).
#include <string>
#include <vector>

#include "host/store/PatientStore.h"

class TWinControl;

namespace host::store {

// Every edit, up-down, combo box, check box and radio button under the panel, by run-time
// name, with the value the properties text gives it; names and values in UTF-8.
Settings CollectPanel(TWinControl* panel);

// The pairs of a properties text ("Name=value; Name=value; "). The panel's values never hold
// "; ", so the text splits back into the pairs it was made of.
Settings ParseProperties(const std::string& text);

// The properties text of these pairs, in the same form ("Name=value; " each).
std::string PropertiesText(const Settings& settings);

struct Refusal {
    std::string name;   // the control
    std::string value;  // what was saved
    std::string kept;   // the value the control got instead (its starting value)
    std::string reason; // why, in a few words
};

// Sets the panel to `starting` overlaid with every saved value that passes its check: a number
// within its row's range, an item of its list, 0 or 1 for boxes and buttons, and the rules of
// the table's groups (one material, the thresholds 15 apart as a pair, at most one hint, at
// least one input device, one choice of each radio pair). A refused value keeps its starting
// value. Names the panel or the table lacks are left out quietly: a saved file may be older
// or newer than the module.
std::vector<Refusal> RestorePanel(TWinControl* panel, const Settings& saved, const Settings& starting);

} // namespace host::store
