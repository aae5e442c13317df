#pragma once
// A patient's report for a period: a PDF to hand to a doctor or a family (the chart, practice
// against the plan, the sessions, the settings used; in Polish), or the same sessions as CSV
// for a spreadsheet.
#include <optional>
#include <string>
#include <vector>

#include "host/store/PatientStore.h"

namespace host::store {

struct ReportPeriod {
    std::optional<double> from; // first day (midnight), inclusive
    std::optional<double> to;   // last day (midnight), inclusive
};

// The two CSV forms. Both: CR LF, quotes where needed, UTF-8 with a byte order mark (so
// spreadsheets read the Polish letters right), no cell that starts as a formula.
enum class CsvForm {
    Polish,  // what a Polish spreadsheet opens as it is: semicolons, decimal commas
    Rfc4180, // commas, decimal points
};

// PDF, or CSV when `file` ends in ".csv" (any letter case). The file is written beside its
// place (readable by the owner only) and renamed into it, so a failed report leaves no half
// file. Throws StoreError.
// With `items`, a CSV holds one row per task report of the period instead of one per session
// (a PDF is refused then: StoreError).
void WriteReport(const PatientStore& store, const Patient& patient, const ReportPeriod& period,
                 const std::string& file, double now, CsvForm form = CsvForm::Polish, bool items = false);

// The CSV text of these sessions.
std::string SessionsCsv(const std::vector<SessionRow>& sessions, CsvForm form = CsvForm::Polish);
// The CSV text of these task reports; `sessions` name the session each belongs to.
std::string TasksCsv(const std::vector<TaskRow>& tasks, const std::vector<SessionRow>& sessions,
                     CsvForm form = CsvForm::Polish);
// What a task's session column says when the session's record never came.
inline constexpr const char* kNoSessionRecord = "bez wyniku sesji";

void WritePdfReport(const PatientStore& store, const Patient& patient, const ReportPeriod& period,
                    const std::vector<SessionRow>& sessions, const std::string& file, double now);

} // namespace host::store
