/*
 * Turns the text of the report options into one report file and an exit code. The options are
 * checked first, then whether the store's file exists, and only then is the store opened, the
 * patient looked up and the report written. Each refusal goes through one helper that prints to
 * standard error and yields 2.
 */
#include "host/ReportCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/store/Dates.h"
#include "host/store/PatientStore.h"
#include "host/store/Report.h"
#include "platform/rtl/SysUtils.h"

namespace host {

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "ostrelka-host: %s\n", message.c_str());
    return 2;
}

} // namespace

std::string DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules: a relative XDG_DATA_HOME is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ostrelka";
    // With HOME unset or empty the path starts at ".", so the folder then depends on the current
    // directory.
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/ostrelka";
}

int RunReportCommand(const std::string& dataDir, const std::string& patient, const std::string& out,
                     const std::string& from, const std::string& to, const std::string& csvFormat,
                     bool items) {
    if (out.empty()) return Fail("--report needs --out FILE (.pdf, or .csv for a spreadsheet)");
    if (!csvFormat.empty() && csvFormat != "pl" && csvFormat != "rfc4180")
        return Fail("--csv-format wants pl or rfc4180, got " + csvFormat);
    const store::CsvForm form = csvFormat == "rfc4180" ? store::CsvForm::Rfc4180 : store::CsvForm::Polish;
    store::ReportPeriod period;
    // The condition also stores the parsed date; an empty option leaves that end of the period
    // unset.
    if (!from.empty() && !(period.from = store::ParseIsoDate(from)))
        return Fail("--from wants a date YYYY-MM-DD, got " + from);
    if (!to.empty() && !(period.to = store::ParseIsoDate(to)))
        return Fail("--to wants a date YYYY-MM-DD, got " + to);
    // The same day at both ends passes; only a reversed pair is refused.
    if (period.from && period.to && *period.from > *period.to)
        return Fail("--from " + from + " is after --to " + to);
    const std::string folder = dataDir.empty() ? DefaultDataFolder() : dataDir;
    // A report reads the store; it does not create one where there was none.
    if (!std::filesystem::exists(std::filesystem::path(folder) / store::PatientStore::kFileName))
        return Fail("no patient named \"" + patient + "\": there is no store in " + folder);
    try {
        auto records = store::PatientStore::OpenFolder(folder);
        auto found = records->FindPatient(store::TrimName(patient));
        if (!found) return Fail("no patient named \"" + patient + "\" in the store " + records->File());
        store::WriteReport(*records, *found, period, out, Now(), form, items);
    } catch (const std::exception& e) {
        // Whatever opening, looking up or writing throws ends as a message and exit code 2.
        return Fail(e.what());
    }
    return 0;
}

} // namespace host
