#pragma once
// `ostrelka-host --data DIR --report NAME --out FILE [--from DATE] [--to DATE]
// [--csv-format pl|rfc4180] [--items]`, and where the store lives when no --data is given.
#include <string>

namespace host {

// $XDG_DATA_HOME/ostrelka, else ~/.local/share/ostrelka.
std::string DefaultDataFolder();

// Writes the report and returns the exit code: 0 written, 2 with a message on standard error
// (an unknown patient, a wrong date, a store that cannot be read) and no file. `csvFormat`:
// "" or "pl" the Polish spreadsheet form, "rfc4180" the comma form. `items`: a CSV of one row
// per task instead of one per session.
int RunReportCommand(const std::string& dataDir, const std::string& patient, const std::string& out,
                     const std::string& from, const std::string& to, const std::string& csvFormat = "",
                     bool items = false);

} // namespace host
