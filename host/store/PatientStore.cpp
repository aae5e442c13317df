/*
 * Keeps patients, their sessions, task reports, settings and practice plans in one SQLite file.
 * OpenFolder inspects an existing file without writing to it, sets aside a log that does not
 * belong to it, and then opens it through Prepare, which sets the connection up and raises an
 * older schema. Writes that take several statements run in one Transaction and check the patient
 * inside it, while reads go through row readers that depend on the exact order of the selected
 * columns. Backup and Restore build a complete copy under a temporary name and rename it into
 * place, so a half-written file does not take the final name. A store with an empty file name
 * lives in memory and skips the steps that deal with files.
 */
#include "host/store/PatientStore.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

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
// Both limits count code points, not bytes: a name of 80 Polish letters fits even though it takes
// more than 80 bytes.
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

// Schema 2 -> 3: every task report, keyed by the run key of its session (which the session's
// record carries from now on) and its sequence number; sessions of older stores have none.
const char* const kMigrationTo3 = R"SQL(
ALTER TABLE sessions ADD COLUMN run INTEGER NOT NULL DEFAULT 0;
CREATE INDEX sessions_by_run ON sessions(run) WHERE run != 0;
CREATE TABLE tasks (
  run INTEGER NOT NULL,
  sequence INTEGER NOT NULL,
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  session_id INTEGER REFERENCES sessions(id) ON DELETE SET NULL,
  time REAL NOT NULL,
  material_group INTEGER NOT NULL,
  level INTEGER NOT NULL,
  level_run INTEGER NOT NULL,
  text_form TEXT NOT NULL,
  expected TEXT NOT NULL,
  given TEXT NOT NULL,
  outcome INTEGER NOT NULL,
  repeat INTEGER NOT NULL,
  added_correct INTEGER NOT NULL,
  added_incorrect INTEGER NOT NULL,
  added_time_exp INTEGER NOT NULL,
  reaction_counted INTEGER NOT NULL,
  answer_commit INTEGER NOT NULL,
  work_mode INTEGER NOT NULL,
  reaction REAL NOT NULL,
  replays INTEGER NOT NULL,
  corrections INTEGER NOT NULL,
  first_letter INTEGER NOT NULL,
  first_syllable INTEGER NOT NULL,
  prompt_heard INTEGER NOT NULL,
  level_dropped INTEGER NOT NULL,
  PRIMARY KEY (run, sequence)
) WITHOUT ROWID;
CREATE INDEX tasks_by_patient ON tasks(patient_id, time);
)SQL";

// ReadTask reads these by position, so a change of order or number here needs the same change
// there. A report without a session gives 0 instead of NULL.
const char* const kTaskColumns =
    "run, sequence, patient_id, coalesce(session_id, 0), time, material_group, level, level_run, text_form, "
    "expected, given, outcome, repeat, added_correct, added_incorrect, added_time_exp, reaction_counted, "
    "answer_commit, work_mode, reaction, replays, corrections, first_letter, first_syllable, prompt_heard, "
    "level_dropped";

// ReadSession reads these by position; a new column has to be added to both at the same place.
const char* const kSessionColumns =
    "id, patient_id, end_time, work_time, pause_time, host_arg1, host_arg2, level_start, level_stop, "
    "correct, incorrect, total, time_exp, pauses, replays, corrections, score, reaction_min, "
    "reaction_max, reaction_mean, script, props, scale, interrupted, work_mode, host_start, host_end, "
    "start_props, run";

// Raises a store of schema `from` (0: empty) to kSchemaVersion; inside the caller's transaction.
void Migrate(Database& db, int64_t from) {
    // The steps build on each other and run in order: from 0 takes all three, from 2 only the
    // last. A later schema gets a further step at the end, since changing an earlier one would
    // make new stores differ from raised ones.
    if (from < 1) db.Exec(kSchema);
    if (from < 2) {
        db.Exec(kMigrationTo2);
        const std::string independent =
            "; " + std::string(settings_schema::kNamePrefix) +
            settings_schema::Setting(settings_schema::SettingId::RBSamodzielny).name + "=1;";
        // Putting "; " before the props lets the setting match when it comes first, and the "; "
        // in the pattern keeps out a longer name that ends the same way. The closing ";" keeps
        // "=1" from matching "=10". Rows that do not match keep the default mode 0.
        db.Prepare("UPDATE sessions SET work_mode = 1 WHERE instr('; ' || props, ?1) > 0")
            .Bind(1, independent)
            .Run();
    }
    if (from < 3) db.Exec(kMigrationTo3);
}

// SQLite keeps a NaN as NULL; a record is never refused for a measurement it could not make.
double Finite(double value) {
    // Infinities become 0 as well. AddSessionOnce has to pass its values through here too, or a
    // repeated record with a NaN would not match the 0 that was stored for it.
    return std::isfinite(value) ? value : 0.0;
}

// Code points of valid UTF-8, or nullopt.
std::optional<size_t> CountChars(const std::string& text, bool allowLineBreaks) {
    size_t count = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
        // A length of 0 marks bytes that are not valid UTF-8, and then the whole text is refused.
        // Otherwise the step moves over one code point, so "Łuk" counts as 3 although it is 4
        // bytes long.
        const platform::Utf8Step step = platform::DecodeUtf8(rest);
        if (step.length == 0) return std::nullopt;
        const char32_t cp = step.codePoint;
        const bool lineBreak = cp == '\n' || cp == '\t';
        // Refuses the control characters below U+0020, DEL and the range U+0080 to U+009F. With
        // allowLineBreaks the newline and the tab pass, but a carriage return is still refused.
        if ((cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) && !(allowLineBreaks && lineBreak))
            return std::nullopt;
        rest.remove_prefix(step.length);
        ++count;
    }
    return count;
}

// A code point a name must not hold: a non-character (U+FDD0..U+FDEF, U+xxFFFE, U+xxFFFF),
// which no font or PDF text may carry, or a direction control, which makes a name show as
// another.
bool SpoofingOrNonCharacter(char32_t cp) {
    // The mask ignores the lowest bit and the plane, so it catches the last two code points of
    // every plane: U+1FFFF & 0xFFFE is 0xFFFE, just as for U+FFFE.
    const bool nonCharacter = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
    const bool direction = cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                           (cp >= 0x2066 && cp <= 0x2069);
    return nonCharacter || direction;
}

// Expects text that CountChars has already accepted; for invalid UTF-8 it stops and answers false,
// which says nothing about the rest.
bool HasSpoofingOrNonCharacter(const std::string& text) {
    std::string_view rest(text);
    while (!rest.empty()) {
        const platform::Utf8Step step = platform::DecodeUtf8(rest);
        if (step.length == 0) return false; // CountChars refuses it first
        if (SpoofingOrNonCharacter(step.codePoint)) return true;
        rest.remove_prefix(step.length);
    }
    return false;
}

// Expects the columns id, name, note, archived, created in that order, as the three patient
// queries below select them.
Patient ReadPatient(const Statement& s) {
    Patient p;
    p.id = s.Int(0);
    p.name = s.Text(1);
    p.note = s.Text(2);
    p.archived = s.Int(3) != 0;
    p.created = s.Real(4);
    return p;
}

// Takes the columns in the order of kSessionColumns. Each c++ stands in a statement of its own, so
// the order of reading is the order of the lines; moving a line shifts every value after it.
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
    r.run = s.Int(c++);
    return r;
}

// Takes the columns in the order of kTaskColumns. The two helpers advance the same counter as the
// direct reads, so these lines cannot be reordered either.
TaskRow ReadTask(const Statement& s) {
    TaskRow t;
    int c = 0;
    auto whole = [&s, &c] { return static_cast<int>(s.Int(c++)); };
    auto flag = [&s, &c] { return s.Int(c++) != 0; };
    t.run = s.Int(c++);
    t.sequence = whole();
    t.patientId = s.Int(c++);
    t.sessionId = s.Int(c++);
    t.time = s.Real(c++);
    t.group = whole();
    t.level = whole();
    t.levelRun = whole();
    t.textForm = s.Text(c++);
    t.expected = s.Text(c++);
    t.given = s.Text(c++);
    t.outcome = whole();
    t.repeat = flag();
    t.addedCorrect = flag();
    t.addedIncorrect = flag();
    t.addedTimeExp = flag();
    t.reactionCounted = flag();
    t.commit = flag();
    t.mode = whole();
    t.reaction = s.Real(c++);
    t.replays = whole();
    t.corrections = whole();
    t.firstLetter = flag();
    t.firstSyllable = flag();
    t.promptHeard = flag();
    t.levelDropped = flag();
    return t;
}

int64_t PragmaInt(Database& db, const char* pragma) {
    Statement s = db.Prepare(std::string("PRAGMA ") + pragma);
    return s.Step() ? s.Int(0) : 0;
}

// Setting up a store another process is creating or converting at the same moment: SQLite
// does not wait for every lock there (changing the journal mode, reading a file being made
// into a store), so the wait is ours.
template <class Step> void RetryWhileBusy(Database& db, Step step) {
    // The step runs at least once and is repeated every 10 ms while SQLite reports busy, until the
    // connection's lock wait has passed; any other error goes straight to the caller. A step can
    // therefore run several times and must be written to be repeatable.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(db.LockWaitMs());
    for (;;) {
        try {
            step();
            return;
        } catch (const SqliteError& e) {
            if (e.Primary() != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The store's own files beside it: its journals, its shared memory, the spool.
std::vector<std::string> CompanionFiles(const std::string& file) {
    // Backup refuses these names as targets, since writing over a live log or the spool would
    // destroy records that are not yet in the store file.
    const std::string dir = fs::path(file).parent_path().string();
    return {file + "-wal", file + "-shm", file + "-journal",
            (fs::path(dir) / PatientStore::kSpoolFileName).string()};
}

bool NonEmptyFile(const std::string& path) {
    std::error_code ec;
    // The final test of ec matters: on an error file_size returns the largest value of its type,
    // which would pass as greater than 0.
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// True when another process has the store open: every SQLite connection in WAL mode holds a
// shared lock on one byte of the shared-memory file for as long as it is open.
bool OpenElsewhere(const std::string& file) {
    // No shared-memory file, or one that cannot be opened, counts as not open elsewhere.
    const int fd = ::open((file + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    // F_GETLK takes no lock. It asks whether a write lock on that byte would be possible and sets
    // l_type to F_UNLCK if so; a shared lock of another process conflicts and is reported. Locks
    // of this process do not conflict, so its own connections do not show up here.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 128; // the "dead man switch" byte of SQLite's unix shared memory
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// What the file's header says of its size against what the file holds: a cut file is damaged
// whatever its pages say. Empty when the header agrees (or says nothing).
std::optional<std::string> CutShort(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[100] = {};
    // A file shorter than SQLite's 100-byte header gives no answer here; judging it is left to
    // SQLite.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    auto be32 = [&h](int at) {
        return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | h[at + 3];
    };
    const uint32_t rawPage = (uint32_t{h[16]} << 8) | h[17];
    // A page of 65536 bytes does not fit the header's two-byte field, so the file format writes it
    // as 1.
    const uint64_t pageSize = rawPage == 1 ? 65536 : rawPage;
    // The page count is valid only when the change counter and "version valid for" agree.
    if (pageSize < 512 || be32(24) != be32(92)) return std::nullopt;
    std::error_code ec;
    const uint64_t size = fs::file_size(file, ec);
    // Page size times page count. With 4096-byte pages and a count of 10 the file should hold
    // 40960 bytes; at 36864 it is reported as cut. A longer file is accepted.
    const uint64_t expected = pageSize * be32(28);
    if (ec || size >= expected) return std::nullopt;
    return "the file is " + std::to_string(size) + " bytes long, its header says " + std::to_string(expected);
}

// Reads what the file says it is and checks it, without writing to it (no journal replay, no
// checkpoint). Returns why it is damaged; throws for a file that is no store of ours.
std::optional<std::string> InspectExisting(const std::string& file, Database::Mode mode) {
    // These stay 0 when the open or the first reads fail as corrupt. The tests after the try block
    // then do not fire, and the damage is returned instead of "not a store".
    int64_t version = 0, appId = 0, tables = 0;
    std::vector<std::string> problems;
    try {
        Database db(file, mode);
        // One snapshot for every question: another host may be creating the store right now.
        RetryWhileBusy(db, [&db] {
            // A retry can come here with BEGIN already done, and a second BEGIN would be an error,
            // hence the test. BEGIN alone takes no snapshot; the read that follows it does.
            if (sqlite3_get_autocommit(db.Handle())) db.Exec("BEGIN");
            PragmaInt(db, "user_version");
        });
        appId = PragmaInt(db, "application_id");
        version = PragmaInt(db, "user_version");
        Statement s = db.Prepare("SELECT count(*) FROM sqlite_master");
        tables = s.Step() ? s.Int(0) : 0;
        // The pages are checked only for a file marked as ours with a schema this program reads;
        // the others are refused below by their header values.
        if (appId == kApplicationId && version <= PatientStore::kSchemaVersion) {
            // quick_check reads every page once: milliseconds for years of sessions.
            Statement check = db.Prepare("PRAGMA quick_check(5)");
            while (check.Step())
                if (check.Text(0) != "ok") problems.push_back(check.Text(0));
        }
    } catch (const SqliteError& e) {
        // Three outcomes: a file that is no database is refused as foreign, any other error such
        // as a lock or a failed read means it cannot be read, and corruption alone counts as
        // damage that the caller may try to cure.
        const int primary = e.Primary();
        if (primary == SQLITE_NOTADB)
            throw StoreError("the file " + file + " is not a store of this program, or it is damaged: " +
                             e.what() + "; it was left unchanged");
        if (primary != SQLITE_CORRUPT)
            throw StoreError("cannot read the store " + file + ": " + e.what() + "; it was left unchanged");
        problems.push_back(e.what());
    }
    if (appId != 0 && appId != kApplicationId)
        throw StoreError("the file " + file + " is not a store of this program; it was left unchanged");
    // A file with no mark, no version and no tables passes, because that is how a store looks
    // before its first Prepare has committed. Tables without our mark belong to some other
    // program.
    if (appId == 0 && version == 0 && tables > 0)
        throw StoreError("the file " + file + " is not a store of this program; it was left unchanged");
    if (version > PatientStore::kSchemaVersion)
        throw StoreError("the store " + file + " was written by a newer version of the program (schema " +
                         std::to_string(version) + "; this version reads up to " +
                         std::to_string(PatientStore::kSchemaVersion) + "); it was left unchanged");
    // With a log the file may lag behind its header (a checkpoint cut off by a full disk): the
    // log holds those pages and quick_check has read them.
    if (!NonEmptyFile(file + "-wal"))
        if (auto cut = CutShort(file)) problems.insert(problems.begin(), *cut);
    if (problems.empty()) return std::nullopt;
    std::string text;
    for (const std::string& p : problems)
        text += (text.empty() ? "" : "; ") + p;
    return text;
}

// Checks the store file as if the log beside it were not there (a copy of the file alone).
bool SoundWithoutLog(const std::string& file) {
    // The copy gets a random name in the temporary folder, so SQLite finds no log beside it and
    // reads just the main file. The original is not touched.
    std::string pattern = (fs::temp_directory_path() / "ostrelka-check-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    std::error_code ec;
    bool sound = false;
    if (fs::copy_file(file, pattern, fs::copy_options::overwrite_existing, ec)) {
        try {
            // InspectExisting throws for a file that is not ours; this ends as not sound, and so
            // does a copy that could not be made.
            sound = !InspectExisting(pattern, Database::Mode::Immutable);
        } catch (const StoreError&) {
        }
    }
    for (const std::string& f : {pattern, pattern + "-wal", pattern + "-shm"})
        fs::remove(f, ec);
    return sound;
}

// Local time as year, month and day, a hyphen, then hours, minutes and seconds, so that names with
// this stamp sort by time. It is used for the name of a log that is set aside.
std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// A store on a medium (or in a folder) this process cannot write.
bool CannotWrite(const std::string& dir, const std::string& file) {
    struct statvfs fsInfo {};
    // The folder counts as well as the file: SQLite creates its log and shared memory beside the
    // store, so a writable file in a folder without write permission still cannot be used for
    // writing.
    if (::statvfs(dir.c_str(), &fsInfo) == 0 && (fsInfo.f_flag & ST_RDONLY)) return true;
    if (::access(dir.c_str(), W_OK) != 0) return true;
    std::error_code ec;
    return fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0;
}

} // namespace

// A sort key in Polish alphabetical order: a ą b c ć ... z ź ż, letter case aside; other
// characters by their code point after the letters.
std::u32string PolishKey(const std::string& utf8) {
    // Both strings must list the letters in the same order, as the position found in either one
    // becomes the key. That is what makes "Ć" and "ć" equal.
    static const std::u32string kLower = U"aąbcćdeęfghijklłmnńoóprsśtuvwxyzźż";
    static const std::u32string kUpper = U"AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUVWXYZŹŻ";
    std::u32string key;
    std::string_view rest(utf8);
    while (!rest.empty()) {
        const platform::Utf8Step step = platform::DecodeUtf8(rest);
        // A broken byte is taken as U+FFFD and skipped alone, so the loop moves on with any input.
        const char32_t cp = step.length ? step.codePoint : U'\uFFFD';
        rest.remove_prefix(step.length ? step.length : 1);
        size_t at = kLower.find(cp);
        if (at == std::u32string::npos) at = kUpper.find(cp);
        // Letters get small keys, a is 1, ą is 2, b is 3, while other characters start at 0x100
        // and so follow them. A space becomes 0x120, which puts "Jan Z" after "Janina".
        key += at != std::u32string::npos ? static_cast<char32_t>(1 + at) : static_cast<char32_t>(0x100 + cp);
    }
    return key;
}

// Strips spaces and tabs and no other characters; a name made only of these becomes empty, which
// CheckPatientName refuses.
std::string TrimName(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

// Returns the reason for a refusal, or nothing for a name that may be stored. It does not trim, so
// a caller with typed text runs TrimName first, as PatientRecords::Choose does.
std::optional<std::string> CheckPatientName(const std::string& name) {
    if (TrimName(name).empty()) return "a patient needs a name";
    if (TrimName(name) != name) return "a patient's name does not start or end with a blank";
    const auto chars = CountChars(name, false);
    if (!chars) return "a patient's name is UTF-8 text without control characters";
    if (*chars > kMaxNameChars)
        return "a patient's name has at most " + std::to_string(kMaxNameChars) + " characters";
    // Comes after CountChars, which has already refused invalid UTF-8; the helper relies on that.
    if (HasSpoofingOrNonCharacter(name))
        return "a patient's name holds no Unicode non-characters (such as U+FFFF) and no direction controls "
               "(such as U+202E)";
    return std::nullopt;
}

// Looser than the rule for names: line breaks, tabs, blanks at the ends and an empty note are
// accepted.
std::optional<std::string> CheckPatientNote(const std::string& note) {
    const auto chars = CountChars(note, true);
    if (!chars) return "a note is UTF-8 text without control characters";
    if (*chars > kMaxNoteChars) return "a note has at most " + std::to_string(kMaxNoteChars) + " characters";
    return std::nullopt;
}

PatientStore::PatientStore(std::unique_ptr<Database> db, std::string file)
    : m_db(std::move(db)), m_file(std::move(file)) {}

PatientStore::~PatientStore() = default;

// Opens the store of a folder, creating it when there is none. Problems end as StoreError, while
// things the user should know but which do not stop the program go into m_notices.
std::unique_ptr<PatientStore> PatientStore::OpenFolder(const std::string& dir, const OpenOptions& options) {
    std::error_code ec;
    std::string why;
    if (!PreparePrivateFolder(dir, WarnOnStderr, &why))
        throw StoreError("cannot create the data folder " + dir + ": " + why);
    const std::string file = (fs::path(dir) / kFileName).string();
    const std::string wal = file + "-wal";
    const bool exists = fs::exists(file, ec);
    std::vector<std::string> notices;
    if (CannotWrite(dir, file)) {
        // Reports still work; nothing is written, so SQLite needs no lock file beside it when
        // no log is left to read.
        if (!exists)
            throw StoreError("the data folder " + dir + " cannot be written (" + std::strerror(EROFS) +
                             " or no permission) and holds no store");
        // Immutable tells SQLite that the file cannot change, so it needs no files beside it, but
        // it also ignores a log. When a log with content exists, ReadOnly is used so that the
        // sessions in it are seen.
        const Database::Mode mode = NonEmptyFile(wal) ? Database::Mode::ReadOnly : Database::Mode::Immutable;
        if (auto damage = InspectExisting(file, mode))
            throw StoreError("the store " + file + " is damaged (" + *damage + "); it was left unchanged");
        std::unique_ptr<PatientStore> store;
        try {
            store.reset(new PatientStore(std::make_unique<Database>(file, mode, options.lockWaitMs), file));
            // Must be set before Prepare, which would otherwise try to switch the journal mode and
            // raise the schema on a medium that cannot be written.
            store->m_readOnly = true;
            store->Prepare();
        } catch (const SqliteError& e) {
            throw StoreError(e.what());
        }
        store->m_notices.push_back("the store " + file +
                                   " is on a medium that cannot be written: it is open for reading only, "
                                   "sessions and changes are not stored");
        return store;
    }
    if (exists) {
        // A refused file is left as it was found: the empty log and shared memory that reading
        // it made beside it go again.
        const bool hadWal = fs::exists(wal, ec), hadShm = fs::exists(file + "-shm", ec);
        try {
            auto damage = InspectExisting(file, Database::Mode::ReadOnly);
            // A log that breaks a file that is sound on its own was not written for it (a
            // backup copied over the store with the old log left beside it): set aside.
            if (damage && NonEmptyFile(wal) && !OpenElsewhere(file) && SoundWithoutLog(file)) {
                // The log is renamed and not deleted, so its content can still be looked at. The
                // shared memory is only an index of the log, and SQLite builds it anew.
                const std::string aside = wal + ".set-aside-" + StampNow();
                fs::rename(wal, aside, ec);
                if (ec) throw StoreError("cannot set aside the log " + wal + ": " + ec.message());
                fs::remove(file + "-shm", ec);
                notices.push_back("the write-ahead log beside the store " + file +
                                  " does not belong to it (" + *damage + "); it was set aside as " + aside);
                // Inspected again without the log; the store goes on to be opened only if the file
                // now passes.
                damage = InspectExisting(file, Database::Mode::ReadOnly);
            }
            if (damage)
                throw StoreError("the store " + file + " is damaged (" + *damage +
                                 "); it was left unchanged");
        } catch (const StoreError&) {
            // Three conditions guard the removal: the log was not there before, it holds nothing,
            // and no other process has the store open. Deleting a log in use would cost another
            // host its latest sessions.
            if (!hadWal && !NonEmptyFile(wal) && !OpenElsewhere(file)) {
                fs::remove(wal, ec);
                if (!hadShm) fs::remove(file + "-shm", ec);
            }
            throw;
        }
    } else if (!MakePrivateFile(file)) {
        // For a new store the file is made before SQLite opens it, so that it does not first come
        // into being through SQLite with its default permissions.
        throw StoreError("cannot create the store " + file + ": " + std::strerror(errno));
    }
    std::unique_ptr<PatientStore> store;
    try {
        store.reset(new PatientStore(
            std::make_unique<Database>(file, Database::Mode::ReadWriteCreate, options.lockWaitMs), file));
        store->Prepare();
    } catch (const SqliteError& e) {
        throw StoreError(e.what());
    }
    // Notices collected before the store object existed are handed over once it has opened.
    store->m_notices = std::move(notices);
    return store;
}

// The empty file name is what marks a store in memory: SpoolFile then returns no path, Prepare
// skips the write-ahead log and Restore copies in place.
std::unique_ptr<PatientStore> PatientStore::OpenMemory() {
    std::unique_ptr<PatientStore> store(
        new PatientStore(std::make_unique<Database>(":memory:", Database::Mode::Memory), std::string()));
    store->Prepare();
    return store;
}

std::string PatientStore::SpoolFile() const {
    return m_file.empty() ? std::string() : (fs::path(m_file).parent_path() / kSpoolFileName).string();
}

// Brings a fresh connection into working state: refuses a newer schema, sets the journal and
// durability, then creates or raises the tables. It runs after every open, and after a restore
// too, so it has to cope with a store that is already finished.
void PatientStore::Prepare() {
    Database& db = *m_db;
    // Checked again on the writing connection: another program may have replaced the file.
    int64_t version = 0;
    RetryWhileBusy(db, [&] { version = PragmaInt(db, "user_version"); });
    if (version > kSchemaVersion)
        throw StoreError("the store " + m_file +
                         " was written by a newer version of the program; it was left unchanged");
    // Nothing below may run without write access. An empty file cannot be given its tables here,
    // so it is refused.
    if (m_readOnly) {
        if (version == 0) throw StoreError("the store " + m_file + " is empty and cannot be written");
        return;
    }
    if (!m_file.empty()) {
        std::string mode;
        RetryWhileBusy(db, [&] {
            Statement s = db.Prepare("PRAGMA journal_mode=WAL");
            mode = s.Step() ? s.Text(0) : "";
        });
        // When SQLite cannot change the journal mode it may answer with the mode that stays in
        // force instead of failing, so the answer has to be compared.
        if (mode != "wal")
            throw StoreError("the store " + m_file +
                             " cannot keep a write-ahead log (is the folder writable?)");
    }
    // A committed session survives a power cut, not only a crash.
    db.Exec("PRAGMA synchronous=FULL");
    // Holds for this connection alone and has no effect inside a transaction, so it is set on
    // every open and before the one below.
    db.Exec("PRAGMA foreign_keys=ON");
    // A negative size is in KiB, so this allows about 1 MiB of cached pages, whatever the page
    // size.
    db.Exec("PRAGMA cache_size=-1024");
    if (version < kSchemaVersion) {
        // A new store, or one an older version wrote: all of it or nothing, in one immediate
        // transaction with the version read again inside it, so that of two hosts starting on
        // an empty folder the second waits for the first and then finds the schema there.
        RetryWhileBusy(db, [&] {
            Transaction t(db);
            // This value, not the one read at the top, decides what is done. If another host
            // finished first, found is already current and nothing is written.
            const int64_t found = PragmaInt(db, "user_version");
            if (found < kSchemaVersion) {
                Migrate(db, found);
                // The mark and the version are part of the database header and are committed
                // together with the tables, so a store that has tables but no version is not left
                // behind.
                if (found == 0) db.Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
                db.Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            }
            t.Commit();
        });
    }
}

// Compares the name exactly, letter case included: "Anna" and "anna" are two patients.
std::optional<Patient> PatientStore::FindPatient(const std::string& name) const {
    Statement s = m_db->Prepare("SELECT id, name, note, archived, created FROM patients WHERE name = ?1");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return ReadPatient(s);
}

// Also the existence check behind RequirePatient, so it runs on nearly every write; nothing is
// returned for an unknown number.
std::optional<Patient> PatientStore::PatientById(int64_t id) const {
    auto s = m_db->Reuse("SELECT id, name, note, archived, created FROM patients WHERE id = ?1");
    s->Bind(1, id);
    if (!s->Step()) return std::nullopt;
    return ReadPatient(*s);
}

std::vector<Patient> PatientStore::Patients(bool withArchived) const {
    Statement s =
        m_db->Prepare("SELECT id, name, note, archived, created FROM patients WHERE archived = 0 OR ?1 "
                      "ORDER BY name, id");
    // With 1 the condition holds for every row, with 0 just for patients that are not archived.
    s.Bind(1, withArchived ? 1 : 0);
    std::vector<Patient> out;
    while (s.Step())
        out.push_back(ReadPatient(s));
    // SQLite sorts by bytes, which puts "Ż" and "Ł" behind "Z", hence the second sort. Being
    // stable, it keeps the order of the query for names with equal keys, such as "Ola" and "ola".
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
    // The name is looked up inside the transaction, so no other host can add the same one between
    // the check and the insert. An exception on the way leaves without Commit, and nothing is
    // added.
    Transaction t(*m_db);
    if (FindPatient(name)) throw StoreError("a patient named \"" + name + "\" exists already");
    m_db->Prepare("INSERT INTO patients(name, note, archived, created) VALUES (?1, ?2, 0, ?3)")
        .Bind(1, name)
        .Bind(2, note)
        .Bind(3, now)
        .Run();
    // Read directly after the insert, since it refers to the connection's most recent one.
    const int64_t id = m_db->LastInsertId();
    // A new patient starts with the default plan, dated to the day of creation, so PlanOn has an
    // entry to find from the first session on.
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
    // A match with the same number is the patient themselves, so saving a name without a change is
    // no conflict.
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

// Changes a flag and deletes nothing; sessions, plans and settings stay, and Patients(true) still
// lists the patient.
void PatientStore::SetArchived(int64_t id, bool archived) {
    RequirePatient(id);
    m_db->Prepare("UPDATE patients SET archived = ?2 WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, archived ? 1 : 0)
        .Run();
}

// Removes the patient with everything kept about them, in one transaction. The rows that refer to
// the patient go first and the patient last, an order that works with foreign keys enforced or
// not.
void PatientStore::DeletePatient(int64_t id) {
    Transaction t(*m_db);
    RequirePatient(id);
    // The foreign keys cascade; said out loud in case a store was opened without them.
    for (const char* sql :
         {"DELETE FROM tasks WHERE patient_id = ?1", "DELETE FROM sessions WHERE patient_id = ?1",
          "DELETE FROM settings WHERE patient_id = ?1", "DELETE FROM plans WHERE patient_id = ?1",
          "DELETE FROM patients WHERE id = ?1"})
        m_db->Prepare(sql).Bind(1, id).Run();
    t.Commit();
}

// Stores a session, claims its task reports and updates the patient's settings, all in one
// transaction. It does not look for duplicates; AddSessionOnce does that for records that may have
// been stored before.
int64_t PatientStore::AddSession(int64_t patientId, const SessionRow& r, const Settings& settings) {
    Transaction t(*m_db);
    RequirePatient(patientId);
    auto lease = m_db->Reuse(
        "INSERT INTO sessions(patient_id, ended_at, end_time, work_time, pause_time, host_arg1, host_arg2, "
        "level_start, level_stop, correct, incorrect, total, time_exp, pauses, replays, corrections, score, "
        "reaction_min, reaction_max, reaction_mean, script, props, scale, interrupted, work_mode, "
        "host_start, host_end, start_props, run) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
        "?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29)");
    Statement& s = *lease;
    // The parameters are filled by a running index, so the order of the binds below must match the
    // column list. There are 29, and a new column needs its place in the columns, the values and
    // the binds.
    int i = 1;
    s.Bind(i++, patientId);
    // The same moment as end_time, written as readable text. Both pass through Finite, so they
    // agree for a broken time as well.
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
    // Any mode other than 1 is stored as 0, so readers meet just these two values.
    s.Bind(i++, r.workMode == 1 ? 1 : 0);
    s.Bind(i++, Finite(r.hostStart));
    s.Bind(i++, Finite(r.hostEnd));
    s.Bind(i++, r.startProps);
    s.Bind(i++, r.run);
    s.Run();
    const int64_t id = m_db->LastInsertId();
    // Key 0 means that the session has no run key; without this test, one such session would claim
    // every task stored under 0. The patient is compared too, so tasks of another patient with the
    // same key stay where they are.
    if (r.run != 0) {
        // The tasks reported while the session ran are its own from now on.
        m_db->Reuse("UPDATE tasks SET session_id = ?1 WHERE run = ?2 AND patient_id = ?3")
            ->Bind(1, id)
            .Bind(2, r.run)
            .Bind(3, patientId)
            .Run();
    }
    // WriteSettings removes stored settings that are missing from its argument, so an empty set
    // would wipe the patient's settings. It is taken as "none reported" instead.
    if (!settings.empty()) WriteSettings(patientId, settings);
    t.Commit();
    return id;
}

// For records that come back from the spool: returns false when the session is stored already. In
// that case the settings are not written either, so an old record does not bring back old
// settings. AddSession opens its own Transaction inside this one, so this code depends on
// transactions that can be nested.
bool PatientStore::AddSessionOnce(int64_t patientId, const SessionRow& r, const Settings& settings) {
    Transaction t(*m_db);
    {
        // A session counts as the same when patient, times, host arguments and props agree. The
        // times go through Finite as they did when stored, or the comparison would miss them.
        auto s =
            m_db->Reuse("SELECT 1 FROM sessions WHERE patient_id = ?1 AND end_time = ?2 AND work_time = ?3 "
                        "AND pause_time = ?4 AND host_arg1 = ?5 AND host_arg2 = ?6 AND props = ?7");
        s->Bind(1, patientId)
            .Bind(2, Finite(r.endTime))
            .Bind(3, Finite(r.workTime))
            .Bind(4, Finite(r.pauseTime));
        s->Bind(5, r.hostArg1).Bind(6, r.hostArg2).Bind(7, r.props);
        if (s->Step()) return false;
    }
    AddSession(patientId, r, settings);
    t.Commit();
    return true;
}

// Holds the whole result in memory; ForEachSession gives the same rows one at a time.
std::vector<SessionRow> PatientStore::Sessions(int64_t patientId, std::optional<double> from,
                                               std::optional<double> to) const {
    std::vector<SessionRow> out;
    ForEachSession(patientId, from, to, [&out](SessionRow&& row) { out.push_back(std::move(row)); });
    return out;
}

// Oldest first, with from included and to excluded: for 10 to 20 a session ending at 10 is passed
// on and one ending at 20 is not, so adjoining ranges do not count a session twice. A missing
// bound is bound as NULL, which switches its condition off. The callback runs while the query is
// still open.
void PatientStore::ForEachSession(int64_t patientId, std::optional<double> from, std::optional<double> to,
                                  const std::function<void(SessionRow&&)>& take) const {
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
    while (s.Step())
        take(ReadSession(s));
}

int PatientStore::SessionCount(int64_t patientId) const {
    Statement s = m_db->Prepare("SELECT count(*) FROM sessions WHERE patient_id = ?1");
    s.Bind(1, patientId);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Returns false when the run already has a report with this sequence number; the stored one is
// then left as it is, so a spooled report can be sent again without harm.
bool PatientStore::AddTask(const TaskRow& t) {
    Transaction tr(*m_db);
    RequirePatient(t.patientId);
    // The subquery links the report to its session when that is stored already, and otherwise
    // gives NULL, which AddSession fills in later. As session_id has no parameter of its own, the
    // 26 columns take 25 parameters and time is ?4.
    auto lease = m_db->Reuse(
        "INSERT INTO tasks(run, sequence, patient_id, session_id, time, material_group, level, level_run, "
        "text_form, expected, given, outcome, repeat, added_correct, added_incorrect, added_time_exp, "
        "reaction_counted, answer_commit, work_mode, reaction, replays, corrections, first_letter, "
        "first_syllable, prompt_heard, level_dropped) VALUES (?1, ?2, ?3, (SELECT id FROM sessions WHERE "
        "run = ?1 AND ?1 != 0 AND patient_id = ?3 ORDER BY id LIMIT 1), ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
        "?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25) "
        "ON CONFLICT(run, sequence) DO NOTHING");
    Statement& s = *lease;
    int i = 1;
    s.Bind(i++, t.run);
    s.Bind(i++, t.sequence);
    s.Bind(i++, t.patientId);
    s.Bind(i++, Finite(t.time));
    for (int v : {t.group, t.level, t.levelRun})
        s.Bind(i++, v);
    s.Bind(i++, t.textForm);
    s.Bind(i++, t.expected);
    s.Bind(i++, t.given);
    s.Bind(i++, t.outcome);
    for (bool v : {t.repeat, t.addedCorrect, t.addedIncorrect, t.addedTimeExp, t.reactionCounted, t.commit})
        s.Bind(i++, v ? 1 : 0);
    s.Bind(i++, t.mode == 1 ? 1 : 0);
    s.Bind(i++, Finite(t.reaction));
    s.Bind(i++, t.replays);
    s.Bind(i++, t.corrections);
    for (bool v : {t.firstLetter, t.firstSyllable, t.promptHeard, t.levelDropped})
        s.Bind(i++, v ? 1 : 0);
    s.Run();
    // Asked before any other statement can change the count; a row skipped by the conflict rule
    // counts as 0.
    const bool added = sqlite3_changes(m_db->Handle()) > 0;
    tr.Commit();
    return added;
}

// The same half-open range as for sessions, applied to the time of the task. Run and sequence
// settle the order of reports with equal times.
void PatientStore::ForEachTask(int64_t patientId, std::optional<double> from, std::optional<double> to,
                               const std::function<void(TaskRow&&)>& take) const {
    Statement s = m_db->Prepare(std::string("SELECT ") + kTaskColumns +
                                " FROM tasks WHERE patient_id = ?1 AND (?2 IS NULL OR time >= ?2) AND "
                                "(?3 IS NULL OR time < ?3) ORDER BY time, run, sequence");
    s.Bind(1, patientId);
    if (from)
        s.Bind(2, *from);
    else
        s.BindNull(2);
    if (to)
        s.Bind(3, *to);
    else
        s.BindNull(3);
    while (s.Step())
        take(ReadTask(s));
}

std::vector<TaskRow> PatientStore::Tasks(int64_t patientId, std::optional<double> from,
                                         std::optional<double> to) const {
    std::vector<TaskRow> out;
    ForEachTask(patientId, from, to, [&out](TaskRow&& t) { out.push_back(std::move(t)); });
    return out;
}

// The run key alone selects the rows, with no patient in the condition. With key 0 it returns
// every report that was stored without a key.
std::vector<TaskRow> PatientStore::RunTasks(int64_t run) const {
    Statement s =
        m_db->Prepare(std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE run = ?1 ORDER BY sequence");
    s.Bind(1, run);
    std::vector<TaskRow> out;
    while (s.Step())
        out.push_back(ReadTask(s));
    return out;
}

Settings PatientStore::LoadSettings(int64_t patientId) const {
    Statement s = m_db->Prepare("SELECT name, value FROM settings WHERE patient_id = ?1");
    s.Bind(1, patientId);
    Settings out;
    while (s.Step())
        out[s.Text(0)] = s.Text(1);
    return out;
}

// Makes the stored settings equal to the given ones. With A=1 and B=2 stored and A=1 and C=3
// given, A is skipped, C is inserted and B is deleted. It opens no transaction: AddSession and
// SaveSettings call it within theirs, so a failure halfway is undone.
void PatientStore::WriteSettings(int64_t patientId, const Settings& settings) {
    // Only what changed is written: a session changes a setting or two of the panel's dozens.
    Settings stored;
    {
        auto s = m_db->Reuse("SELECT name, value FROM settings WHERE patient_id = ?1");
        s->Bind(1, patientId);
        while (s->Step())
            stored[s->Text(0)] = s->Text(1);
    }
    auto put = m_db->Reuse("INSERT INTO settings(patient_id, name, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(patient_id, name) DO UPDATE SET value = excluded.value");
    for (const auto& [name, value] : settings) {
        const auto it = stored.find(name);
        if (it != stored.end() && it->second == value) continue;
        put->Bind(1, patientId).Bind(2, name).Bind(3, value).Run();
        // SQLite refuses new values for a statement that has run and was not reset, so this is
        // needed before the next turn of the loop.
        put->Reset();
    }
    auto drop = m_db->Reuse("DELETE FROM settings WHERE patient_id = ?1 AND name = ?2");
    for (const auto& [name, value] : stored) {
        if (settings.count(name)) continue;
        drop->Bind(1, patientId).Bind(2, name).Run();
        drop->Reset();
    }
}

// Unlike AddSession, this takes an empty set literally and deletes every stored setting of the
// patient.
void PatientStore::SaveSettings(int64_t patientId, const Settings& settings) {
    Transaction t(*m_db);
    RequirePatient(patientId);
    WriteSettings(patientId, settings);
    t.Commit();
}

// Prefers the latest plan that began on or before the date, and else the earliest one after it.
// With plans from 100 and 107, date 105 gives the first, 107 the second, and 99 the first again,
// as nothing is older. Without any plan the default is returned.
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

// The limit of 10080 is the number of minutes in a week, 7 × 24 × 60.
void PatientStore::SetPlan(int64_t patientId, const PracticePlan& plan, double now) {
    if (plan.days < 1 || plan.days > PracticePlan::kMaxDays)
        throw StoreError("a plan has 1 to 7 practice days a week");
    if (plan.minutes < 1 || plan.minutes > PracticePlan::kMaxMinutes)
        throw StoreError("a plan has 1 to 10080 practice minutes a week");
    Transaction t(*m_db);
    RequirePatient(patientId);
    // A plan is keyed by patient and starting day, so a second change on one day replaces the
    // first, while a change on a later day adds an entry and keeps the history for past weeks.
    m_db->Prepare("INSERT OR REPLACE INTO plans(patient_id, since, days, minutes) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, patientId)
        .Bind(2, DayOf(now))
        .Bind(3, plan.days)
        .Bind(4, plan.minutes)
        .Run();
    t.Commit();
}

// Writes a complete copy of the store, including what still sits in its log, to the target. An
// existing target is replaced only after the copy has succeeded.
void PatientStore::Backup(const std::string& target) const {
    std::error_code ec;
    if (!m_file.empty()) {
        // By name and, for a name that exists, by the file it is (a link, another spelling).
        const fs::path wanted = fs::weakly_canonical(target, ec);
        std::vector<std::string> own = CompanionFiles(m_file);
        own.insert(own.begin(), m_file);
        for (const std::string& f : own) {
            std::error_code e1, e2;
            const bool sameName = fs::weakly_canonical(f, e1) == wanted && !e1;
            // Comparing names misses a hard link, so the files themselves are compared too, which
            // is possible only when both exist.
            const bool sameFile =
                fs::exists(target, e2) && fs::exists(f, e2) && fs::equivalent(target, f, e2);
            if (sameName || sameFile) throw StoreError("a backup cannot overwrite the store's own file " + f);
        }
    }
    // A part file of this backup's own: two backups to one name do not remove each other's.
    std::string part = target + ".part-XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0) throw StoreError("cannot write the backup " + target + ": " + std::strerror(errno));
    ::close(fd);
    auto dropPart = [&part] {
        std::error_code e;
        for (const std::string& f : {part, part + "-journal", part + "-wal", part + "-shm"})
            fs::remove(f, e);
    };
    try {
        Database copy(part, Database::Mode::ReadWriteCreate);
        sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", m_db->Handle(), "main");
        if (!backup) copy.Throw("cannot start the backup");
        // A page count of -1 copies everything in one call, so no write can fall between two
        // portions of the copy.
        const int rc = sqlite3_backup_step(backup, -1);
        // Comes before the test of rc, because the backup object has to be released after a
        // failure too.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) copy.Throw("the backup failed");
    } catch (const SqliteError& e) {
        // The copy's connection was closed when the try block was left, so SQLite no longer holds
        // the files that are removed here.
        dropPart();
        throw StoreError(e.what());
    }
    fs::rename(part, target, ec);
    if (ec) {
        dropPart();
        throw StoreError("cannot write the backup " + target + ": " + ec.message());
    }
}

namespace {

// The number of sessions of a backup that may replace the store; throws StoreError otherwise.
int64_t CheckRestoreSource(const std::string& source) {
    // Filled inside the try and judged after it, so that each reason for a refusal gets its own
    // message. A file of another program keeps an empty check but is refused by its mark before
    // that matters.
    int64_t appId = 0, version = 0, sessions = 0;
    std::string check;
    try {
        Database db(source, Database::Mode::ReadOnly);
        appId = PragmaInt(db, "application_id");
        version = PragmaInt(db, "user_version");
        // Version 0 is excluded here, unlike in InspectExisting: an empty file is fine as the
        // start of a new store but must not replace one that holds patients.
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

// Turns blanks, colons and the T between date and time into hyphens, so that the time can be part
// of a file name.
std::string FileStamp(double now) {
    std::string stamp = IsoDateTime(now);
    for (char& c : stamp)
        if (c == ' ' || c == ':' || c == 'T') c = '-';
    return stamp;
}

} // namespace

// Prepare runs again on the new connection, so a restored backup of an older schema is raised
// before anything reads it.
void PatientStore::Reopen() {
    m_db = std::make_unique<Database>(m_file, Database::Mode::ReadWriteCreate);
    Prepare();
}

// Replaces the whole store by a backup and returns the number of sessions it then holds. The order
// protects the data: check the source, build the new file, keep a copy of the old store, and only
// then close and swap. Up to the closing of the store, a failure leaves it in use as it was.
int PatientStore::Restore(const std::string& source, double now, std::string* keptCopy) {
    std::error_code ec;
    // Compares the files and not the spelling of the paths, so a link to the store is refused as
    // well.
    if (!m_file.empty() && fs::exists(source, ec) && fs::equivalent(source, m_file, ec))
        throw StoreError("the store cannot be restored from itself");
    // Throws for an unsuitable file before anything is changed.
    CheckRestoreSource(source);
    if (m_file.empty()) {
        // A store in memory takes the backup's content in one step; there are no files.
        try {
            Database from(source, Database::Mode::ReadOnly);
            // The destination comes first: the source's pages overwrite the open database. The
            // Prepare that follows raises the schema if the backup is older.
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
    // A leftover of an earlier, interrupted restore would be in the way of the new part file.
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
        // Made while the current store is still open, so it includes what is in the log. If it
        // fails, the restore is given up, because there would be no way back.
        Backup(kept);
    } catch (...) {
        fs::remove(part, ec);
        throw;
    }
    // Set as soon as the copy exists, so the caller learns its path even when a later step throws.
    if (keptCopy) *keptCopy = kept;
    // From here on the current store is closed; the kept copy is what it was.
    m_db.reset();
    // Journals of the old store must not stay under the store's name, or SQLite could apply them
    // to the restored file. They are renamed with the stamp and not deleted.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string journal = m_file + suffix;
        if (fs::exists(journal, ec)) fs::rename(journal, journal + ".odlozony-" + stamp, ec);
    }
    // Both names lie in one folder, so this is a single rename: the store's name refers to either
    // the old file or the new one, with nothing in between.
    fs::rename(part, file, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(part, ec);
        // m_db is empty at this point, and without a new connection the next call on the store
        // would use a null pointer. The file under the store's name is still the old one.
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

// Counts the sessions of all patients, archived ones included.
int PatientStore::SessionCount() const {
    Statement s = m_db->Prepare("SELECT count(*) FROM sessions");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// A name that was never set and a value stored as empty both give "", so callers treat the two
// alike.
std::string PatientStore::HostSetting(const std::string& name) const {
    Statement s = m_db->Prepare("SELECT value FROM host_settings WHERE name = ?1");
    s.Bind(1, name);
    return s.Step() ? s.Text(0) : std::string();
}

// These settings belong to the store and not to a patient. They lie in the same file, so a restore
// replaces them together with everything else.
void PatientStore::SetHostSetting(const std::string& name, const std::string& value) {
    m_db->Prepare("INSERT OR REPLACE INTO host_settings(name, value) VALUES (?1, ?2)")
        .Bind(1, name)
        .Bind(2, value)
        .Run();
}

} // namespace host::store
