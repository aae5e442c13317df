#pragma once
// The JSON form of a session's results record, as both hosts (headless and on screen) print
// it in their {"session": ...} lines.
#include <nlohmann/json_fwd.hpp>

struct TRN_RESULTS;

namespace host {

nlohmann::json ResultsJson(const TRN_RESULTS& results);

} // namespace host
