/*
 * Builds patient histories in a store from fixed figures and reads back the files that tests
 * produce. FixtureSessions holds the figures, Row turns one of them into a full session record,
 * and AddFixturePatient stores them all under a new patient. AddTaskHistory does the same with
 * tasks made by Task, tied to their sessions by the run number. Times are day counts with the time
 * of day as the fraction, so a minute is 1/1440. ParseCsv and the PDF readers report trouble as a
 * non-fatal test failure and still return a value, so the calling test goes on.
 */
#include "StoreFixture.h"

#include "abi/HostRecords.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/store/Sqlite.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DateTimeValue.h"
#include "tests/support/DefaultProperties.h"

namespace storetest {

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "ostrelka-store-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer it is given, so the string must be writable and
    // holds the real path only after the call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ec);
}

std::string Props(const std::map<std::string, std::string>& changed) {
    return testsupport::PropertiesWith(changed);
}

double At(int year, int month, int day, int hour, int minute) {
    return testsupport::DateTimeValue(year, month, day, hour, minute);
}

std::vector<FixtureSession> FixtureSessions() {
    return {
        {At(2026, 10, 5, 9, 30), 2, 2, 6, 3, 1, 25},  {At(2026, 10, 7, 11), 2, 2, 7, 2, 1, 25},
        {At(2026, 10, 9, 16, 15), 2, 3, 9, 1, 0, 25}, {At(2026, 10, 19, 10), 3, 3, 5, 4, 1, 30},
        {At(2026, 10, 20, 10), 3, 3, 6, 4, 0, 18.5},  {At(2026, 10, 20, 17), 3, 3, 7, 2, 1, 20},
        {At(2026, 10, 22, 10), 3, 3, 8, 2, 0, 20},    {At(2026, 10, 24, 12, 45), 3, 3, 9, 1, 0, 20},
    };
}

// Needs at least one answer, because the score divides by their sum. With 6 correct, 3 incorrect
// and 1 timed out, t is 10 and the score is (0.6 - 0.5) / (1 + 0.08) * 200, about 18.52. Half the
// answers right gives 0, and fewer give a negative score.
SessionRow Row(const FixtureSession& s, const std::string& props) {
    SessionRow r;
    r.endTime = s.end;
    r.workTime = s.workMinutes / 1440.0;
    r.pauseTime = 1.0 / 1440.0;
    r.hostArg1 = 7;
    r.hostArg2 = 42;
    r.levelStart = s.levelStart;
    r.levelStop = s.levelStop;
    r.correct = s.correct;
    r.incorrect = s.incorrect;
    r.timeExp = s.timeExp;
    r.total = s.correct + s.incorrect + s.timeExp;
    const double t = r.total;
    r.score = (s.correct / t - 0.5) / (1 + 0.8 * s.timeExp / t) * 200;
    r.reactionMin = 2.5;
    r.reactionMax = 14;
    r.reactionMean = 6.25;
    r.props = props;
    r.scale = 100;
    r.interrupted = 0;
    return r;
}

int64_t AddFixturePatient(PatientStore& store) {
    const auto patient = store.AddPatient("Zofia Nowak", "po udarze, afazja ruchowa", At(2026, 10, 1, 8));
    for (const FixtureSession& s : FixtureSessions()) {
        // The hour 0 matters: At would otherwise take 10:00. The session of 19 October still gets
        // 30, both sessions of 20 October get 20.
        const bool later = s.end >= At(2026, 10, 20, 0);
        const std::string props = Props({{"CkPoziom", "0"},
                                         {"CkPowiedzenia", "1"},
                                         {"VantrelEPoziomPow", std::to_string(s.levelStop)},
                                         {"ECzasTreningu", later ? "20" : "30"}});
        store.AddSession(patient.id, Row(s, props), {});
    }
    return patient.id;
}

// One pass with a single flag for being inside quotes, where delimiters and line ends are plain
// text. With ';' as delimiter, a;"b;""c""" gives the two fields a and b;"c". Only CR LF ends a
// row; a CR alone stays in the field.
std::vector<std::vector<std::string>> ParseCsv(const std::string& input, char delimiter) {
    std::string text = input;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            row.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else if (c == '\n') {
            ADD_FAILURE() << "a bare LF ends a CSV row at byte " << i;
        } else {
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "unterminated quote";
    // Keeps a last row that has no line end. After a closing CR LF both are empty, so no extra row
    // appears.
    if (!field.empty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

namespace {

// The output files live in a scratch folder that goes when this returns; the caller gets the
// output as a string, even when the exit code was not 0.
std::string Run(const std::vector<std::string>& argv) {
    ScratchFolder out;
    const testsupport::ChildRun run = testsupport::RunChild(argv, out.Path() / "out", out.Path() / "err");
    EXPECT_EQ(run.exit, 0) << argv[0] << ": " << run.err;
    return run.out;
}

} // namespace

std::string PdfText(const fs::path& pdf) {
    // The final "-" sends the text to standard output, which is what Run hands back.
    return Run({"/usr/bin/pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
}

int PdfPages(const fs::path& pdf) {
    std::istringstream info(Run({"/usr/bin/pdfinfo", pdf.string()}));
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    ADD_FAILURE() << "pdfinfo gave no page count";
    return 0;
}

std::string SqliteQuery(const fs::path& db, const std::string& sql) {
    // A connection of its own, so it sees only what the store has committed. No row and an empty
    // first column both come back as an empty string.
    host::store::Database file(db.string(), host::store::Database::Mode::ReadOnly);
    host::store::Statement query = file.Prepare(sql);
    return query.Step() ? query.Text(0) : std::string();
}

std::string FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields an empty string, the same as an empty file.
    s << in.rdbuf();
    return s.str();
}

host::store::TaskRow Task(int64_t patient, int64_t run, int sequence, const std::string& text, int outcome,
                          int mode) {
    host::store::TaskRow t;
    t.patientId = patient;
    t.run = run;
    t.sequence = sequence;
    // A run moves the time by 14.4 minutes and a sequence step by 8.64 seconds, so tasks sort by
    // run first as long as sequences stay below 100.
    t.time = At(2026, 10, 5) + run * 0.01 + sequence * 1e-4;
    t.textForm = text;
    t.expected = text;
    t.outcome = outcome;
    t.mode = mode;
    // At most one of the three counters becomes 1; a broken-off task leaves all three at 0 and its
    // reaction uncounted.
    t.addedCorrect = outcome == toRight;
    t.addedIncorrect = outcome == toWrong;
    t.addedTimeExp = outcome == toTimeOut;
    t.reactionCounted = outcome != toBrokenOff;
    t.reaction = 2.0 + sequence;
    return t;
}

// A history of four supervised sessions with tasks and one broken off without its record.
int64_t AddTaskHistory(PatientStore& store) {
    const int64_t id = store.AddPatient("Zofia Nowak", "", At(2026, 10, 1)).id;
    const std::vector<std::string> items = {"Biały jak śnieg.", "Mówić do ściany.", "Cicho jak mysz."};
    for (int s = 0; s < 4; ++s) {
        const int64_t run = 100 + s;
        for (int i = 0; i < 3; ++i) {
            // "Mówić do ściany." always wrong, "Cicho jak mysz." right from the second session.
            const int outcome = i == 0 ? toRight : i == 1 ? toWrong : s >= 1 ? toRight : toTimeOut;
            host::store::TaskRow t = Task(id, run, i + 1, items[static_cast<size_t>(i)], outcome);
            // Replaces the time Task worked out, so each run falls on its own day, with tasks at
            // 10:00, 10:01 and 10:02 before the session's end at 10:05.
            t.time = At(2026, 10, 5 + s, 10, i);
            t.given = outcome == toWrong ? "ścianie" : "";
            store.AddTask(t);
        }
        SessionRow row = Row({At(2026, 10, 5 + s, 10, 5), 2, 2, 2, 1, 0, 5}, Props());
        // The same run number as the tasks stored just before; run 200 below gets no such record.
        row.run = run;
        store.AddSession(id, row, {});
    }
    host::store::TaskRow broken = Task(id, 200, 1, "Darowanemu koniowi w zęby się nie zagląda.", toBrokenOff);
    broken.time = At(2026, 10, 10, 11, 0);
    store.AddTask(broken);
    return id;
}

} // namespace storetest
