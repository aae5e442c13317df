#pragma once
// The `dump` script line: a control tree as JSON, depth first in child order, root first.
#include <nlohmann/json.hpp>

class TControl;

namespace host {

nlohmann::json DumpControlTree(TControl* root);

// Windows-1250 text to a JSON string value.
std::string Utf8(const std::string& cp1250);

} // namespace host
