#pragma once
// A scratch folder, a fixture history of one patient over three weeks, and the small readers
// the tests check files with (CSV, pdftotext, SQLite).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/store/PatientStore.h"

namespace storetest {

namespace fs = std::filesystem;
using host::store::PatientStore;
using host::store::SessionRow;

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The properties text of the panel as it is new, with some values changed (keys without the
// "Quimbel" prefix).
std::string Props(const std::map<std::string, std::string>& changed = {});

// A date-time value of a civil date and time.
double At(int year, int month, int day, int hour = 10, int minute = 0);

struct FixtureSession {
    double end;
    int levelStart, levelStop, correct, incorrect, timeExp;
    double workMinutes;
};
// Sessions of "Zofia Nowak" (note "po udarze, afazja ruchowa"): three in the week of 5 October
// 2026 on three days, none in the next week, five in the week of 19 October on four days,
// sayings from level 2 to 3, the training time changed to 20 minutes from 20 October.
std::vector<FixtureSession> FixtureSessions();
SessionRow Row(const FixtureSession& s, const std::string& props);
int64_t AddFixturePatient(PatientStore& store);

// A task report of that item and outcome (TaskOutcome) at a time that grows with run and
// sequence; the counters it added follow the outcome.
host::store::TaskRow Task(int64_t patient, int64_t run, int sequence, const std::string& text, int outcome,
                          int mode = 0);
// "Zofia Nowak" with four supervised sessions of three tasks each, 5 to 8 October 2026
// ("Biały jak śnieg." always right, "Mówić do ściany." always wrong, "Cicho jak mysz." right
// from the second session on) and one task of a run that never got its session's record.
int64_t AddTaskHistory(PatientStore& store);

// RFC 4180 rows, or the same with another delimiter (a byte order mark at the start is dropped).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delimiter = ',');
// pdftotext's text of a PDF (reading order, no layout).
std::string PdfText(const fs::path& pdf);
// Pages of a PDF, by pdfinfo.
int PdfPages(const fs::path& pdf);
// First column of the first row of one query, on the file opened read-only.
std::string SqliteQuery(const fs::path& db, const std::string& sql);
std::string FileBytes(const fs::path& p);

} // namespace storetest
