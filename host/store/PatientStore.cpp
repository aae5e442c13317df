#include "host/store/PatientStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <sqlite3.h>

#include "data/SettingsSchema.h"
#include "host/store/Dates.h"
#include "host/store/PrivateFiles.h"
#include "host/store/Sqlite.h"
#include "platform/rtl/Cp1250.h"

namespace host::store {

namespace fs = std::filesystem;

namespace {

// "OSTR": tells our file from any other SQLite database a user might point us at.
constexpr int64_t kApplicationId = 0x4F535452;
constexpr size_t kMaxNameChars = 80;
constexpr size_t kMaxNoteChars = 2000;

// The first version of the schema, as the first program wrote it; a new store is made of it and
// raised by the migrations below, so a new store and a raised one are the same.
const char* const kSchema = R"SQL(
CREATE TABLE patients (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  note TEXT NOT NULL DEFAULT '',
  archived INTEGER NOT NULL DEFAULT 0,
  created REAL NOT NULL
);
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY,
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  ended_at TEXT NOT NULL,
  end_time REAL NOT NULL,
  work_time REAL NOT NULL,
  pause_time REAL NOT NULL,
  host_arg1 INTEGER NOT NULL,
  host_arg2 INTEGER NOT NULL,
  level_start INTEGER NOT NULL,
  level_stop INTEGER NOT NULL,
  correct INTEGER NOT NULL,
  incorrect INTEGER NOT NULL,
  total INTEGER NOT NULL,
  time_exp INTEGER NOT NULL,
  pauses INTEGER NOT NULL,
  replays INTEGER NOT NULL,
  corrections INTEGER NOT NULL,
  score REAL NOT NULL,
  reaction_min REAL NOT NULL,
  reaction_max REAL NOT NULL,
  reaction_mean REAL NOT NULL,
  script TEXT NOT NULL,
  props TEXT NOT NULL,
  scale REAL NOT NULL,
  interrupted INTEGER NOT NULL
);
CREATE INDEX sessions_by_patient ON sessions(patient_id, end_time);
CREATE TABLE settings (
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (patient_id, name)
) WITHOUT ROWID;
CREATE TABLE plans (
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  since REAL NOT NULL,
  days INTEGER NOT NULL,
  minutes INTEGER NOT NULL,
  PRIMARY KEY (patient_id, since)
) WITHOUT ROWID;
)SQL";

// Schema 1 -> 2: the host's own columns of a session, and the host's settings. A session of
// schema 1 was played in the mode its props name; its times were never measured.
const char* const kMigrationTo2 = R"SQL(
ALTER TABLE sessions ADD COLUMN work_mode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN host_start REAL NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN host_end REAL NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN start_props TEXT NOT NULL DEFAULT '';
CREATE TABLE host_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;
)SQL";

const char* const kSessionColumns =
    "id, patient_id, end_time, work_time, pause_time, host_arg1, host_arg2, level_start, level_stop, "
    "correct, incorrect, total, time_exp, pauses, replays, corrections, score, reaction_min, "
    "reaction_max, reaction_mean, script, props, scale, interrupted, work_mode, host_start, host_end, "
    "start_props";

// Raises a store of schema `from` (0: empty) to kSchemaVersion; inside the caller's transaction.
void Migrate(Database& db, int64_t from) {
    if (from < 1) db.Exec(kSchema);
    if (from < 2) {
        db.Exec(kMigrationTo2);
        const std::string independent =
            "; " + std::string(settings_schema::kNamePrefix) +
            settings_schema::Setting(settings_schema::SettingId::RBSamodzielny).name + "=1;";
        db.Prepare("UPDATE sessions SET work_mode = 1 WHERE instr('; ' || props, ?1) > 0")
            .Bind(1, independent)
            .Run();
    }
}

// SQLite keeps a NaN as NULL; a record is never refused for a measurement it could not make.
double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// Code points of valid UTF-8, or nullopt.
std::optional<size_t> CountChars(const std::string& text, bool allowLineBreaks) {
    size_t count = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
        const platform::Utf8Step step = platform::DecodeUtf8(rest);
        if (step.length == 0) return std::nullopt;
        const char32_t cp = step.codePoint;
        const bool lineBreak = cp == '\n' || cp == '\t';
        if ((cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) && !(allowLineBreaks && lineBreak))
            return std::nullopt;
        rest.remove_prefix(step.length);
        ++count;
    }
    return count;
}

// A sort key in Polish alphabetical order: a ą b c ć ... z ź ż, letter case aside; other
// characters by their code point after the letters.
std::u32string PolishKey(const std::string& utf8) {
    static const std::u32string kLower = U"aąbcćdeęfghijklłmnńoóprsśtuvwxyzźż";
    static const std::u32string kUpper = U"AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUVWXYZŹŻ";
    std::u32string key;
    std::string_view rest(utf8);
    while (!rest.empty()) {
        const platform::Utf8Step step = platform::DecodeUtf8(rest);
        const char32_t cp = step.length ? step.codePoint : U'\uFFFD';
        rest.remove_prefix(step.length ? step.length : 1);
        size_t at = kLower.find(cp);
        if (at == std::u32string::npos) at = kUpper.find(cp);
        key += at != std::u32string::npos ? static_cast<char32_t>(1 + at) : static_cast<char32_t>(0x100 + cp);
    }
    return key;
}

Patient ReadPatient(const Statement& s) {
    Patient p;
    p.id = s.Int(0);
    p.name = s.Text(1);
    p.note = s.Text(2);
    p.archived = s.Int(3) != 0;
    p.created = s.Real(4);
    return p;
}

SessionRow ReadSession(const Statement& s) {
    SessionRow r;
    int c = 0;
    r.id = s.Int(c++);
    r.patientId = s.Int(c++);
    r.endTime = s.Real(c++);
    r.workTime = s.Real(c++);
    r.pauseTime = s.Real(c++);
    r.hostArg1 = static_cast<int>(s.Int(c++));
    r.hostArg2 = static_cast<int>(s.Int(c++));
    r.levelStart = static_cast<int>(s.Int(c++));
    r.levelStop = static_cast<int>(s.Int(c++));
    r.correct = static_cast<int>(s.Int(c++));
    r.incorrect = static_cast<int>(s.Int(c++));
    r.total = static_cast<int>(s.Int(c++));
    r.timeExp = static_cast<int>(s.Int(c++));
    r.pauses = static_cast<int>(s.Int(c++));
    r.replays = static_cast<int>(s.Int(c++));
    r.corrections = static_cast<int>(s.Int(c++));
    r.score = s.Real(c++);
    r.reactionMin = s.Real(c++);
    r.reactionMax = s.Real(c++);
    r.reactionMean = s.Real(c++);
    r.script = s.Text(c++);
    r.props = s.Text(c++);
    r.scale = s.Real(c++);
    r.interrupted = static_cast<int>(s.Int(c++));
    r.workMode = static_cast<int>(s.Int(c++));
    r.hostStart = s.Real(c++);
    r.hostEnd = s.Real(c++);
    r.startProps = s.Text(c++);
    return r;
}

int64_t PragmaInt(Database& db, const char* pragma) {
    Statement s = db.Prepare(std::string("PRAGMA ") + pragma);
    return s.Step() ? s.Int(0) : 0;
}

// Reads what the file says it is without writing to it (no journal replay, no checkpoint).
void InspectExisting(const std::string& file) {
    int64_t version = 0, appId = 0, tables = 0;
    try {
        Database db(file, Database::Mode::ReadOnly);
        appId = PragmaInt(db, "application_id");
        version = PragmaInt(db, "user_version");
        Statement s = db.Prepare("SELECT count(*) FROM sqlite_master");
        tables = s.Step() ? s.Int(0) : 0;
    } catch (const SqliteError& e) {
        throw StoreError("the file " + file +
                         " is not a store of this program, or it is damaged: " + e.what());
    }
    if (appId != 0 && appId != kApplicationId)
        throw StoreError("the file " + file + " is not a store of this program; it was left unchanged");
    if (appId == 0 && version == 0 && tables > 0)
        throw StoreError("the file " + file + " is not a store of this program; it was left unchanged");
    if (version > PatientStore::kSchemaVersion)
        throw StoreError("the store " + file + " was written by a newer version of the program (schema " +
                         std::to_string(version) + "; this version reads up to " +
                         std::to_string(PatientStore::kSchemaVersion) + "); it was left unchanged");
}

} // namespace

std::string TrimName(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

std::optional<std::string> CheckPatientName(const std::string& name) {
    if (TrimName(name).empty()) return "a patient needs a name";
    if (TrimName(name) != name) return "a patient's name does not start or end with a blank";
    const auto chars = CountChars(name, false);
    if (!chars) return "a patient's name is UTF-8 text without control characters";
    if (*chars > kMaxNameChars)
        return "a patient's name has at most " + std::to_string(kMaxNameChars) + " characters";
    return std::nullopt;
}

std::optional<std::string> CheckPatientNote(const std::string& note) {
    const auto chars = CountChars(note, true);
    if (!chars) return "a note is UTF-8 text without control characters";
    if (*chars > kMaxNoteChars) return "a note has at most " + std::to_string(kMaxNoteChars) + " characters";
    return std::nullopt;
}

PatientStore::PatientStore(std::unique_ptr<Database> db, std::string file)
    : m_db(std::move(db)), m_file(std::move(file)) {}

PatientStore::~PatientStore() = default;

std::unique_ptr<PatientStore> PatientStore::OpenFolder(const std::string& dir) {
    std::error_code ec;
    std::string why;
    if (!PreparePrivateFolder(dir, WarnOnStderr, &why))
        throw StoreError("cannot create the data folder " + dir + ": " + why);
    const std::string file = (fs::path(dir) / kFileName).string();
    if (fs::exists(file, ec))
        InspectExisting(file);
    else if (!MakePrivateFile(file))
        throw StoreError("cannot create the store " + file + ": " + std::strerror(errno));
    std::unique_ptr<PatientStore> store;
    try {
        store.reset(
            new PatientStore(std::make_unique<Database>(file, Database::Mode::ReadWriteCreate), file));
        store->Prepare();
    } catch (const SqliteError& e) {
        throw StoreError(e.what());
    }
    return store;
}

std::unique_ptr<PatientStore> PatientStore::OpenMemory() {
    std::unique_ptr<PatientStore> store(
        new PatientStore(std::make_unique<Database>(":memory:", Database::Mode::Memory), std::string()));
    store->Prepare();
    return store;
}

void PatientStore::Prepare() {
    Database& db = *m_db;
    // Checked again on the writing connection: another program may have replaced the file.
    const int64_t version = PragmaInt(db, "user_version");
    if (version > kSchemaVersion)
        throw StoreError("the store " + m_file +
                         " was written by a newer version of the program; it was left unchanged");
    if (!m_file.empty()) {
        Statement mode = db.Prepare("PRAGMA journal_mode=WAL");
        if (!mode.Step() || mode.Text(0) != "wal")
            throw StoreError("the store " + m_file +
                             " cannot keep a write-ahead log (is the folder writable?)");
    }
    // A committed session survives a power cut, not only a crash.
    db.Exec("PRAGMA synchronous=FULL");
    db.Exec("PRAGMA foreign_keys=ON");
    if (version < kSchemaVersion) {
        // A new store, or one an older version wrote: all of it or nothing.
        Transaction t(db);
        Migrate(db, version);
        if (version == 0) db.Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        db.Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        t.Commit();
    }
}

std::optional<Patient> PatientStore::FindPatient(const std::string& name) const {
    Statement s = m_db->Prepare("SELECT id, name, note, archived, created FROM patients WHERE name = ?1");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return ReadPatient(s);
}

std::optional<Patient> PatientStore::PatientById(int64_t id) const {
    Statement s = m_db->Prepare("SELECT id, name, note, archived, created FROM patients WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadPatient(s);
}

std::vector<Patient> PatientStore::Patients(bool withArchived) const {
    Statement s =
        m_db->Prepare("SELECT id, name, note, archived, created FROM patients WHERE archived = 0 OR ?1 "
                      "ORDER BY name, id");
    s.Bind(1, withArchived ? 1 : 0);
    std::vector<Patient> out;
    while (s.Step())
        out.push_back(ReadPatient(s));
    std::stable_sort(out.begin(), out.end(), [](const Patient& a, const Patient& b) {
        return PolishKey(a.name) < PolishKey(b.name);
    });
    return out;
}

void PatientStore::RequirePatient(int64_t id) const {
    if (!PatientById(id)) throw StoreError("no patient with the number " + std::to_string(id));
}

Patient PatientStore::AddPatient(const std::string& name, const std::string& note, double now) {
    if (auto why = CheckPatientName(name)) throw StoreError(*why);
    if (auto why = CheckPatientNote(note)) throw StoreError(*why);
    Transaction t(*m_db);
    if (FindPatient(name)) throw StoreError("a patient named \"" + name + "\" exists already");
    m_db->Prepare("INSERT INTO patients(name, note, archived, created) VALUES (?1, ?2, 0, ?3)")
        .Bind(1, name)
        .Bind(2, note)
        .Bind(3, now)
        .Run();
    const int64_t id = m_db->LastInsertId();
    const PracticePlan plan;
    m_db->Prepare("INSERT INTO plans(patient_id, since, days, minutes) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, id)
        .Bind(2, DayOf(now))
        .Bind(3, plan.days)
        .Bind(4, plan.minutes)
        .Run();
    t.Commit();
    return *PatientById(id);
}

void PatientStore::RenamePatient(int64_t id, const std::string& name) {
    if (auto why = CheckPatientName(name)) throw StoreError(*why);
    Transaction t(*m_db);
    RequirePatient(id);
    if (auto other = FindPatient(name); other && other->id != id)
        throw StoreError("a patient named \"" + name + "\" exists already");
    m_db->Prepare("UPDATE patients SET name = ?2 WHERE id = ?1").Bind(1, id).Bind(2, name).Run();
    t.Commit();
}

void PatientStore::SetNote(int64_t id, const std::string& note) {
    if (auto why = CheckPatientNote(note)) throw StoreError(*why);
    RequirePatient(id);
    m_db->Prepare("UPDATE patients SET note = ?2 WHERE id = ?1").Bind(1, id).Bind(2, note).Run();
}

void PatientStore::SetArchived(int64_t id, bool archived) {
    RequirePatient(id);
    m_db->Prepare("UPDATE patients SET archived = ?2 WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, archived ? 1 : 0)
        .Run();
}

void PatientStore::DeletePatient(int64_t id) {
    Transaction t(*m_db);
    RequirePatient(id);
    // The foreign keys cascade; said out loud in case a store was opened without them.
    for (const char* sql :
         {"DELETE FROM sessions WHERE patient_id = ?1", "DELETE FROM settings WHERE patient_id = ?1",
          "DELETE FROM plans WHERE patient_id = ?1", "DELETE FROM patients WHERE id = ?1"})
        m_db->Prepare(sql).Bind(1, id).Run();
    t.Commit();
}

int64_t PatientStore::AddSession(int64_t patientId, const SessionRow& r, const Settings& settings) {
    Transaction t(*m_db);
    RequirePatient(patientId);
    Statement s = m_db->Prepare(
        "INSERT INTO sessions(patient_id, ended_at, end_time, work_time, pause_time, host_arg1, host_arg2, "
        "level_start, level_stop, correct, incorrect, total, time_exp, pauses, replays, corrections, score, "
        "reaction_min, reaction_max, reaction_mean, script, props, scale, interrupted, work_mode, "
        "host_start, host_end, start_props) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
        "?22, ?23, ?24, ?25, ?26, ?27, ?28)");
    int i = 1;
    s.Bind(i++, patientId);
    s.Bind(i++, IsoDateTime(Finite(r.endTime)));
    for (double v : {r.endTime, r.workTime, r.pauseTime})
        s.Bind(i++, Finite(v));
    for (int v : {r.hostArg1, r.hostArg2, r.levelStart, r.levelStop, r.correct, r.incorrect, r.total,
                  r.timeExp, r.pauses, r.replays, r.corrections})
        s.Bind(i++, v);
    for (double v : {r.score, r.reactionMin, r.reactionMax, r.reactionMean})
        s.Bind(i++, Finite(v));
    s.Bind(i++, r.script);
    s.Bind(i++, r.props);
    s.Bind(i++, Finite(r.scale));
    s.Bind(i++, r.interrupted);
    s.Bind(i++, r.workMode == 1 ? 1 : 0);
    s.Bind(i++, Finite(r.hostStart));
    s.Bind(i++, Finite(r.hostEnd));
    s.Bind(i++, r.startProps);
    s.Run();
    const int64_t id = m_db->LastInsertId();
    if (!settings.empty()) WriteSettings(patientId, settings);
    t.Commit();
    return id;
}

std::vector<SessionRow> PatientStore::Sessions(int64_t patientId, std::optional<double> from,
                                               std::optional<double> to) const {
    Statement s = m_db->Prepare(std::string("SELECT ") + kSessionColumns +
                                " FROM sessions WHERE patient_id = ?1 AND (?2 IS NULL OR end_time >= ?2) AND "
                                "(?3 IS NULL OR end_time < ?3) ORDER BY end_time, id");
    s.Bind(1, patientId);
    if (from)
        s.Bind(2, *from);
    else
        s.BindNull(2);
    if (to)
        s.Bind(3, *to);
    else
        s.BindNull(3);
    std::vector<SessionRow> out;
    while (s.Step())
        out.push_back(ReadSession(s));
    return out;
}

int PatientStore::SessionCount(int64_t patientId) const {
    Statement s = m_db->Prepare("SELECT count(*) FROM sessions WHERE patient_id = ?1");
    s.Bind(1, patientId);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

Settings PatientStore::LoadSettings(int64_t patientId) const {
    Statement s = m_db->Prepare("SELECT name, value FROM settings WHERE patient_id = ?1");
    s.Bind(1, patientId);
    Settings out;
    while (s.Step())
        out[s.Text(0)] = s.Text(1);
    return out;
}

void PatientStore::WriteSettings(int64_t patientId, const Settings& settings) {
    m_db->Prepare("DELETE FROM settings WHERE patient_id = ?1").Bind(1, patientId).Run();
    Statement insert = m_db->Prepare("INSERT INTO settings(patient_id, name, value) VALUES (?1, ?2, ?3)");
    for (const auto& [name, value] : settings) {
        insert.Bind(1, patientId).Bind(2, name).Bind(3, value).Run();
        insert.Reset();
    }
}

void PatientStore::SaveSettings(int64_t patientId, const Settings& settings) {
    Transaction t(*m_db);
    RequirePatient(patientId);
    WriteSettings(patientId, settings);
    t.Commit();
}

PracticePlan PatientStore::PlanOn(int64_t patientId, double date) const {
    Statement s =
        m_db->Prepare("SELECT days, minutes FROM plans WHERE patient_id = ?1 ORDER BY (since <= ?2) DESC, "
                      "CASE WHEN since <= ?2 THEN -since ELSE since END LIMIT 1");
    s.Bind(1, patientId).Bind(2, date);
    PracticePlan plan;
    if (s.Step()) {
        plan.days = static_cast<int>(s.Int(0));
        plan.minutes = static_cast<int>(s.Int(1));
    }
    return plan;
}

std::vector<PlanEntry> PatientStore::Plans(int64_t patientId) const {
    Statement s =
        m_db->Prepare("SELECT since, days, minutes FROM plans WHERE patient_id = ?1 ORDER BY since");
    s.Bind(1, patientId);
    std::vector<PlanEntry> out;
    while (s.Step())
        out.push_back({s.Real(0), {static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2))}});
    return out;
}

void PatientStore::SetPlan(int64_t patientId, const PracticePlan& plan, double now) {
    if (plan.days < 1 || plan.days > PracticePlan::kMaxDays)
        throw StoreError("a plan has 1 to 7 practice days a week");
    if (plan.minutes < 1 || plan.minutes > PracticePlan::kMaxMinutes)
        throw StoreError("a plan has 1 to 10080 practice minutes a week");
    Transaction t(*m_db);
    RequirePatient(patientId);
    m_db->Prepare("INSERT OR REPLACE INTO plans(patient_id, since, days, minutes) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, patientId)
        .Bind(2, DayOf(now))
        .Bind(3, plan.days)
        .Bind(4, plan.minutes)
        .Run();
    t.Commit();
}

void PatientStore::Backup(const std::string& target) const {
    std::error_code ec;
    if (!m_file.empty() && fs::exists(target, ec) && fs::equivalent(target, m_file, ec))
        throw StoreError("a backup cannot overwrite the store itself");
    const std::string part = target + ".part";
    fs::remove(part, ec);
    if (!MakePrivateFile(part))
        throw StoreError("cannot write the backup " + target + ": " + std::strerror(errno));
    try {
        Database copy(part, Database::Mode::ReadWriteCreate);
        sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", m_db->Handle(), "main");
        if (!backup) copy.Throw("cannot start the backup");
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) copy.Throw("the backup failed");
    } catch (const SqliteError& e) {
        fs::remove(part, ec);
        throw StoreError(e.what());
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        throw StoreError("cannot write the backup " + target + ": " + ec.message());
    }
}

namespace {

// The number of sessions of a backup that may replace the store; throws StoreError otherwise.
int64_t CheckRestoreSource(const std::string& source) {
    int64_t appId = 0, version = 0, sessions = 0;
    std::string check;
    try {
        Database db(source, Database::Mode::ReadOnly);
        appId = PragmaInt(db, "application_id");
        version = PragmaInt(db, "user_version");
        if (appId == kApplicationId && version >= 1 && version <= PatientStore::kSchemaVersion) {
            Statement quick = db.Prepare("PRAGMA quick_check");
            check = quick.Step() ? quick.Text(0) : "";
            Statement count = db.Prepare("SELECT count(*) FROM sessions");
            sessions = count.Step() ? count.Int(0) : 0;
        }
    } catch (const SqliteError& e) {
        throw StoreError("the file " + source +
                         " is not a store of this program, or it is damaged: " + e.what());
    }
    if (appId != kApplicationId || version < 1)
        throw StoreError("the file " + source + " is not a store of this program; nothing was restored");
    if (version > PatientStore::kSchemaVersion)
        throw StoreError("the file " + source + " was written by a newer version of the program (schema " +
                         std::to_string(version) + "); nothing was restored");
    if (check != "ok")
        throw StoreError("the file " + source + " is damaged (" + check + "); nothing was restored");
    return sessions;
}

std::string FileStamp(double now) {
    std::string stamp = IsoDateTime(now);
    for (char& c : stamp)
        if (c == ' ' || c == ':' || c == 'T') c = '-';
    return stamp;
}

} // namespace

void PatientStore::Reopen() {
    m_db = std::make_unique<Database>(m_file, Database::Mode::ReadWriteCreate);
    Prepare();
}

int PatientStore::Restore(const std::string& source, double now, std::string* keptCopy) {
    std::error_code ec;
    if (!m_file.empty() && fs::exists(source, ec) && fs::equivalent(source, m_file, ec))
        throw StoreError("the store cannot be restored from itself");
    CheckRestoreSource(source);
    if (m_file.empty()) {
        // A store in memory takes the backup's content in one step; there are no files.
        try {
            Database from(source, Database::Mode::ReadOnly);
            sqlite3_backup* backup = sqlite3_backup_init(m_db->Handle(), "main", from.Handle(), "main");
            if (!backup) m_db->Throw("cannot start the restore");
            const int rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) m_db->Throw("the restore failed");
            Prepare();
        } catch (const SqliteError& e) {
            throw StoreError(e.what());
        }
        return SessionCount();
    }
    const fs::path file(m_file);
    const std::string stamp = FileStamp(now);
    // The backup as one self-contained file beside the store, so that the last step is a rename.
    const std::string part = m_file + ".restore.part";
    fs::remove(part, ec);
    if (!MakePrivateFile(part))
        throw StoreError("cannot write beside the store " + m_file + ": " + std::strerror(errno));
    try {
        Database from(source, Database::Mode::ReadOnly);
        Database to(part, Database::Mode::ReadWriteCreate);
        sqlite3_backup* backup = sqlite3_backup_init(to.Handle(), "main", from.Handle(), "main");
        if (!backup) to.Throw("cannot start the restore");
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) to.Throw("the restore failed");
        // No write-ahead log is left behind the copy: the file alone is the store.
        to.Exec("PRAGMA journal_mode=DELETE");
    } catch (const SqliteError& e) {
        fs::remove(part, ec);
        throw StoreError(e.what());
    }
    const std::string kept =
        (file.parent_path() / ("ostrelka-przed-przywroceniem-" + stamp + ".db")).string();
    try {
        Backup(kept);
    } catch (...) {
        fs::remove(part, ec);
        throw;
    }
    if (keptCopy) *keptCopy = kept;
    // From here on the current store is closed; the kept copy is what it was.
    m_db.reset();
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string journal = m_file + suffix;
        if (fs::exists(journal, ec)) fs::rename(journal, journal + ".odlozony-" + stamp, ec);
    }
    fs::rename(part, file, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(part, ec);
        Reopen();
        throw StoreError("cannot replace the store " + m_file + ": " + why);
    }
    try {
        Reopen();
    } catch (const std::exception& e) {
        // The restored file does not open as a store: the kept copy goes back into place.
        fs::copy_file(kept, file, fs::copy_options::overwrite_existing, ec);
        Reopen();
        throw StoreError(std::string("the restored store cannot be opened: ") + e.what() +
                         "; the store was put back as it was");
    }
    return SessionCount();
}

int PatientStore::SessionCount() const {
    Statement s = m_db->Prepare("SELECT count(*) FROM sessions");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

std::string PatientStore::HostSetting(const std::string& name) const {
    Statement s = m_db->Prepare("SELECT value FROM host_settings WHERE name = ?1");
    s.Bind(1, name);
    return s.Step() ? s.Text(0) : std::string();
}

void PatientStore::SetHostSetting(const std::string& name, const std::string& value) {
    m_db->Prepare("INSERT OR REPLACE INTO host_settings(name, value) VALUES (?1, ?2)")
        .Bind(1, name)
        .Bind(2, value)
        .Run();
}

} // namespace host::store
