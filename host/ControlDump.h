#pragma once
// The `dump` script line: a control tree as JSON, depth first in child order, root first.
#include <vector>

#include <nlohmann/json_fwd.hpp>

class TControl;

namespace host {

nlohmann::json DumpControlTree(TControl* root);
// The controls of the same tree in the same order: entry i has the dump's id i.
void CollectControls(TControl* root, std::vector<TControl*>& out);

// Windows-1250 text to a JSON string value.
std::string Utf8(const std::string& cp1250);

} // namespace host
