#pragma once
// The JSON form of a session's results record, as both hosts (headless and on screen) print
// it in their {"session": ...} lines, and of a task report, as the headless host prints it in
// the session's `tasks`.
#include <nlohmann/json_fwd.hpp>

struct TRN_RESULTS;
struct TRN_TASK;

namespace host {

nlohmann::json ResultsJson(const TRN_RESULTS& results);
// The fields that lie within the record's own `size`; a smaller record gives fewer.
nlohmann::json TaskJson(const TRN_TASK& task);

} // namespace host
