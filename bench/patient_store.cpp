// The therapist's records: storing one session as the callback does (one transaction, synced
// to disk), beside bare SQLite storing the same rows; reading a year of history, and writing
// its PDF and CSV reports.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include <sqlite3.h>

#include "host/store/PatientStore.h"
#include "host/store/Report.h"

namespace {

namespace fs = std::filesystem;
using host::store::PatientStore;
using host::store::SessionRow;

// Each benchmark declares its Folder before the store, so the store is destroyed first and its
// database is closed by the time the directory is removed.
struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp writes the unique suffix over the six X's in place, so it needs a writable
        // string, and path can be set only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string Props() {
    std::string text;
    for (int i = 0; i < 46; ++i)
        text += "QuimbelControl" + std::to_string(i) + "=" + std::to_string(i % 7) + "; ";
    return text;
}

// The row depends on i alone, so both storing benchmarks write the same sequence. Times are in
// days: 20.0 / 1440 is 20 minutes. The level rises at every 40th session: i = 39 gives start 1,
// stop 2, and 9 correct + 3 incorrect + 1 timeExp = 13 in total.
SessionRow Session(int i) {
    SessionRow r;
    r.endTime = 46300 + i * 1.5 + 0.4;
    r.workTime = 20.0 / 1440;
    r.levelStart = 1 + i / 40;
    r.levelStop = 1 + (i + 1) / 40;
    r.correct = 6 + i % 4;
    r.incorrect = 3 - i % 3;
    r.timeExp = i % 2;
    r.total = r.correct + r.incorrect + r.timeExp;
    r.score = 40;
    r.props = Props();
    return r;
}

// A year of practice: about four sessions a week.
std::unique_ptr<PatientStore> YearOfSessions(const fs::path& dir, int64_t& id) {
    auto store = PatientStore::OpenFolder(dir.string());
    id = store->AddPatient("Zofia Nowak", "", 46300).id;
    // At 1.5 days apart the last session (i = 207) ends at 46610.9, before the 46700 that the
    // report benchmark passes to WriteReport.
    for (int i = 0; i < 208; ++i)
        store->AddSession(id, Session(i), {});
    return store;
}

// The panel's 46 settings; a session changes two of them (the level it ends on, as the module
// writes it back).
host::store::Settings SettingsAfter(int session) {
    host::store::Settings settings;
    for (int i = 0; i < 46; ++i)
        settings["QuimbelControl" + std::to_string(i)] = std::to_string(i);
    // These overwrite the loop's values for the first two names; the other 44 are the same for
    // every session. SettingsAfter(5) gives "5" and "6" here.
    settings["QuimbelControl0"] = std::to_string(session);
    settings["QuimbelControl1"] = std::to_string(session + 1);
    return settings;
}

void BM_StoreOneSession(benchmark::State& state) {
    Folder folder;
    auto store = PatientStore::OpenFolder(folder.path.string());
    const int64_t id = store->AddPatient("Anna", "", 46300).id;
    // All 46 settings are stored before timing starts, so that each timed session finds earlier
    // values to differ from.
    store->SaveSettings(id, SettingsAfter(0));
    std::vector<host::store::Settings> settings;
    // Built ahead so that filling the maps is not timed. Neighbouring sets differ in both changing
    // settings, also at the wrap from the 64th back to the first.
    for (int i = 0; i < 64; ++i)
        settings.push_back(SettingsAfter(i + 1));
    int i = 0;
    for (auto _ : state) {
        store->AddSession(id, Session(i), settings[i % 64]);
        ++i;
    }
}
BENCHMARK(BM_StoreOneSession)->Unit(benchmark::kMicrosecond);

// The peer: the same rows (the session and the two settings that changed) with SQLite alone,
// statements prepared once, write-ahead log and full sync as the store has them.
void BM_StoreOneSessionBareSqlite(benchmark::State& state) {
    Folder folder;
    int64_t id = 0;
    // The schema the store makes; its file is then written by SQLite alone.
    PatientStore::OpenFolder(folder.path.string())->AddPatient("Anna", "", 46300);
    const std::string file = (folder.path / PatientStore::kFileName).string();
    sqlite3* db = nullptr;
    // Without the CREATE flag the open succeeds only on the file the store has just made. NOMUTEX
    // suits a connection used by one thread.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON", nullptr,
                 nullptr, nullptr);
    // The id is assumed, not read back: the rows below count on the only patient of a new file
    // having id 1.
    id = 1;
    {
        // The timed loop only updates settings, and an UPDATE that matches no row succeeds without
        // writing, so the rows must exist first.
        const auto all = SettingsAfter(0);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO settings(patient_id, name, value) VALUES (?1, ?2, ?3)", -1, &put,
                           nullptr);
        for (const auto& [name, value] : all) {
            sqlite3_bind_int64(put, 1, id);
            sqlite3_bind_text(put, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(put, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(put);
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
    }
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *insert = nullptr, *upsert = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO sessions(patient_id, ended_at, end_time, work_time, pause_time, host_arg1, "
        "host_arg2, level_start, level_stop, correct, incorrect, total, time_exp, pauses, replays, "
        "corrections, score, reaction_min, reaction_max, reaction_mean, script, props, scale, "
        "interrupted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
        "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24)",
        -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "UPDATE settings SET value = ?3 WHERE patient_id = ?1 AND name = ?2", -1, &upsert,
                       nullptr);
    int i = 0;
    for (auto _ : state) {
        const SessionRow r = Session(i);
        sqlite3_step(begin);
        sqlite3_reset(begin);
        // p follows the column list of the INSERT, so the groups below must keep its order: 3 to 5
        // are times, 6 to 16 integers, 17 to 20 score and reactions, 21 to 24 the rest.
        int p = 1;
        sqlite3_bind_int64(insert, p++, id);
        sqlite3_bind_text(insert, p++, "2026-10-05T09:36:00", -1, SQLITE_STATIC);
        for (double v : {r.endTime, r.workTime, r.pauseTime})
            sqlite3_bind_double(insert, p++, v);
        for (int v : {r.hostArg1, r.hostArg2, r.levelStart, r.levelStop, r.correct, r.incorrect, r.total,
                      r.timeExp, r.pauses, r.replays, r.corrections})
            sqlite3_bind_int64(insert, p++, v);
        for (double v : {r.score, r.reactionMin, r.reactionMax, r.reactionMean})
            sqlite3_bind_double(insert, p++, v);
        sqlite3_bind_text(insert, p++, r.script.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, p++, r.props.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, p++, r.scale);
        sqlite3_bind_int64(insert, p++, r.interrupted);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
        sqlite3_reset(insert);
        for (int k = 0; k < 2; ++k) {
            // The same values as settings[i % 64] in BM_StoreOneSession: i = 0 writes 1 and 2, i =
            // 63 writes 64 and 65, and i = 64 starts again at 1 and 2.
            const std::string value = std::to_string(i % 64 + 1 + k);
            sqlite3_bind_int64(upsert, 1, id);
            sqlite3_bind_text(upsert, 2, k ? "QuimbelControl1" : "QuimbelControl0", -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        // With synchronous=FULL the log is synced at the commit, so the wait for the disk falls
        // inside the timed loop.
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(commit);
        ++i;
    }
    // sqlite3_close refuses a connection that still has unfinalized statements, so these go first.
    for (sqlite3_stmt* s : {begin, commit, insert, upsert})
        sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_StoreOneSessionBareSqlite)->Unit(benchmark::kMicrosecond);

void BM_ReadAYearOfHistory(benchmark::State& state) {
    Folder folder;
    int64_t id = 0;
    // Filling the store stays outside the loop; only reading the 208 sessions back is timed.
    auto store = YearOfSessions(folder.path, id);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->Sessions(id));
}
BENCHMARK(BM_ReadAYearOfHistory)->Unit(benchmark::kMillisecond);

void BM_ReportOfAYear(benchmark::State& state) {
    Folder folder;
    int64_t id = 0;
    auto store = YearOfSessions(folder.path, id);
    const auto patient = *store->PatientById(id);
    // The file's extension is all that differs between the two runs: argument 0 writes r.pdf, 1
    // writes r.csv. Every iteration writes to the same path.
    const std::string file = (folder.path / (state.range(0) ? "r.csv" : "r.pdf")).string();
    for (auto _ : state)
        host::store::WriteReport(*store, patient, {}, file, 46700);
    state.SetLabel(state.range(0) ? "CSV" : "PDF");
}
BENCHMARK(BM_ReportOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
