/*
 * Writes a patient's report for a period into one file, as CSV or PDF by the file's ending.
 * WriteReport checks its arguments, reads the sessions, fills a private ".part" file and renames
 * it only once the content is whole. SessionsCsv, TasksCsv and WritePdfReport supply the content;
 * if one throws, the part file is removed and the error passed on.
 */
#include "host/store/Report.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "host/store/PatientStore.h"
#include "host/store/PrivateFiles.h"

namespace host::store {

namespace fs = std::filesystem;

namespace {

bool EndsWithCsv(const std::string& file) {
    if (file.size() < 4) return false;
    std::string tail = file.substr(file.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".csv";
}

} // namespace

void WriteReport(const PatientStore& store, const Patient& patient, const ReportPeriod& period,
                 const std::string& file, double now, CsvForm form, bool items) {
    if (period.from && period.to && *period.from > *period.to)
        throw StoreError("the period starts after it ends");
    if (items && !EndsWithCsv(file)) throw StoreError("the tasks one per row (--items) go into a CSV file");
    // Dates count in days, so the midnight after the last day is one more: to = 45000 gives 45001,
    // and a session at 45000.75 still falls before it.
    const std::optional<double> end = period.to ? std::optional<double>(*period.to + 1) : std::nullopt;
    const std::vector<SessionRow> sessions = store.Sessions(patient.id, period.from, end);
    const std::string part = file + ".part";
    std::error_code ec;
    fs::remove(part, ec);
    if (!MakePrivateFile(part)) throw StoreError("cannot write " + file);
    try {
        if (EndsWithCsv(file)) {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            // The task table gets the patient's sessions without the period, so a task finds its
            // session even when that lies outside it.
            const std::string text =
                items ? TasksCsv(store.Tasks(patient.id, period.from, end), store.Sessions(patient.id), form)
                      : SessionsCsv(sessions, form);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // close() flushes, so the check after it also catches a full disk.
            out.close();
            if (!out) throw StoreError("cannot write " + file);
        } else {
            WritePdfReport(store, patient, period, sessions, part, now);
        }
    } catch (...) {
        fs::remove(part, ec);
        throw;
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        throw StoreError("cannot write " + file + ": " + ec.message());
    }
}

} // namespace host::store
