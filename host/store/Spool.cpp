/*
 * Keeps records as JSON lines in one file until the caller has stored them elsewhere. Encode and
 * Decode convert between an entry and its line; Append, Load and Remove are built on that pair.
 * Changes to the file are made under an exclusive flock held by a LockedFile, while Lines reads
 * without one. A caller loads the entries, stores them, then hands the stored ones to Remove.
 */
#include "host/store/Spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace host::store {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

[[noreturn]] void Throw(const std::string& what, const std::string& file) {
    throw std::runtime_error("cannot " + what + " the spool " + file + ": " + std::strerror(errno));
}

// An open descriptor holding the file's lock; one host at a time changes the file.
class LockedFile {
public:
    // LOCK_EX waits until the other holder lets go, and closing the descriptor gives the lock up.
    // O_CLOEXEC keeps a child program from inheriting it. A failed open and a failed lock both
    // show as -1 in Fd(), which callers must test.
    LockedFile(const std::string& file, int flags) : m_fd(::open(file.c_str(), flags | O_CLOEXEC, 0600)) {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

void WriteAll(int fd, const std::string& text, const std::string& file) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Throw("write", file);
        done += static_cast<size_t>(n);
    }
}

// Syncing a file need not cover its name in the folder, so a created or renamed file needs this
// too. Best effort: a folder that cannot be opened raises no error.
void SyncFolder(const std::string& file) {
    const int dir = ::open(fs::path(file).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Must not take the flock: Remove calls this while holding it, and a second descriptor asking for
// it would wait for ever. A missing file gives no lines, and "a\n\nb\nc" gives a and b.
std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    size_t at = 0;
    // A line without its newline was cut by a crash: the host never reported it kept.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at) out.push_back(text.substr(at, end - at));
    return out;
}

} // namespace

namespace {

// patientId is left out: Encode writes it one level up and Decode puts it back. TaskOf reads its
// keys with at(), so a key made required there stops lines already in the file from decoding.
json TaskJson(const TaskRow& t) {
    // A NaN or infinity would be dumped as null, which get<double>() in TaskOf refuses, and Load
    // would then skip the whole record.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return {{"run", t.run},
            {"sequence", t.sequence},
            {"time", finite(t.time)},
            {"group", t.group},
            {"level", t.level},
            {"levelRun", t.levelRun},
            {"textForm", t.textForm},
            {"expected", t.expected},
            {"given", t.given},
            {"outcome", t.outcome},
            {"repeat", t.repeat},
            {"addedCorrect", t.addedCorrect},
            {"addedIncorrect", t.addedIncorrect},
            {"addedTimeExp", t.addedTimeExp},
            {"reactionCounted", t.reactionCounted},
            {"commit", t.commit},
            {"mode", t.mode},
            {"reaction", finite(t.reaction)},
            {"replays", t.replays},
            {"corrections", t.corrections},
            {"firstLetter", t.firstLetter},
            {"firstSyllable", t.firstSyllable},
            {"promptHeard", t.promptHeard},
            {"levelDropped", t.levelDropped}};
}

TaskRow TaskOf(const json& j) {
    TaskRow t;
    t.run = j.at("run").get<int64_t>();
    t.sequence = j.at("sequence").get<int>();
    t.time = j.at("time").get<double>();
    t.group = j.at("group").get<int>();
    t.level = j.at("level").get<int>();
    t.levelRun = j.at("levelRun").get<int>();
    t.textForm = j.at("textForm").get<std::string>();
    t.expected = j.at("expected").get<std::string>();
    t.given = j.at("given").get<std::string>();
    t.outcome = j.at("outcome").get<int>();
    for (auto [key, flag] : {std::pair{"repeat", &t.repeat},
                             {"addedCorrect", &t.addedCorrect},
                             {"addedIncorrect", &t.addedIncorrect},
                             {"addedTimeExp", &t.addedTimeExp},
                             {"reactionCounted", &t.reactionCounted},
                             {"commit", &t.commit},
                             {"firstLetter", &t.firstLetter},
                             {"firstSyllable", &t.firstSyllable},
                             {"promptHeard", &t.promptHeard},
                             {"levelDropped", &t.levelDropped}})
        *flag = j.at(key).get<bool>();
    t.mode = j.at("mode").get<int>();
    t.reaction = j.at("reaction").get<double>();
    t.replays = j.at("replays").get<int>();
    t.corrections = j.at("corrections").get<int>();
    return t;
}

} // namespace

// Equal entries must give equal text, because Remove compares by it; json sorts object keys, so
// the order in the initialisers does not matter. Line breaks inside strings are escaped, which
// keeps a record on one line.
std::string Spool::Encode(const SpoolEntry& e) {
    if (e.task) {
        const json line = {{"patientId", e.patientId}, {"patient", e.patient}, {"task", TaskJson(*e.task)}};
        // Bytes that are not UTF-8 become U+FFFD, where the default handler would throw and the
        // record could not be spooled. Decoding and encoding the result gives the same line again,
        // so Remove still finds it.
        return line.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    // The store keeps a measurement it could not make as 0; JSON has no NaN either.
    SessionRow r = e.row;
    // Works on a copy, as the entry is const. A double added to the row belongs in this list too:
    // a NaN left in would be written as null and make Decode throw.
    for (double* v : {&r.endTime, &r.workTime, &r.pauseTime, &r.score, &r.reactionMin, &r.reactionMax,
                      &r.reactionMean, &r.scale, &r.hostStart, &r.hostEnd})
        if (!std::isfinite(*v)) *v = 0;
    json row = {{"endTime", r.endTime},
                {"workTime", r.workTime},
                {"pauseTime", r.pauseTime},
                {"hostArg1", r.hostArg1},
                {"hostArg2", r.hostArg2},
                {"levelStart", r.levelStart},
                {"levelStop", r.levelStop},
                {"correct", r.correct},
                {"incorrect", r.incorrect},
                {"total", r.total},
                {"timeExp", r.timeExp},
                {"pauses", r.pauses},
                {"replays", r.replays},
                {"corrections", r.corrections},
                {"score", r.score},
                {"reactionMin", r.reactionMin},
                {"reactionMax", r.reactionMax},
                {"reactionMean", r.reactionMean},
                {"script", r.script},
                {"props", r.props},
                {"scale", r.scale},
                {"interrupted", r.interrupted},
                {"workMode", r.workMode},
                {"hostStart", r.hostStart},
                {"hostEnd", r.hostEnd},
                {"startProps", r.startProps},
                {"run", r.run}};
    const json line = {
        {"patientId", e.patientId}, {"patient", e.patient}, {"row", row}, {"settings", e.settings}};
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Throws for malformed JSON, a missing required key or a wrong type; Load and Remove catch it. A
// "task" key decides the kind, and such an entry returns with row and settings at their defaults.
SpoolEntry Spool::Decode(const std::string& text) {
    const json line = json::parse(text);
    SpoolEntry e;
    e.patientId = line.at("patientId").get<int64_t>();
    e.patient = line.at("patient").get<std::string>();
    if (line.contains("task")) {
        e.task = TaskOf(line.at("task"));
        e.task->patientId = e.patientId;
        return e;
    }
    e.settings = line.at("settings").get<Settings>();
    const json& row = line.at("row");
    SessionRow& r = e.row;
    auto real = [&row](const char* k) { return row.at(k).get<double>(); };
    auto whole = [&row](const char* k) { return row.at(k).get<int>(); };
    r.endTime = real("endTime");
    r.workTime = real("workTime");
    r.pauseTime = real("pauseTime");
    r.hostArg1 = whole("hostArg1");
    r.hostArg2 = whole("hostArg2");
    r.levelStart = whole("levelStart");
    r.levelStop = whole("levelStop");
    r.correct = whole("correct");
    r.incorrect = whole("incorrect");
    r.total = whole("total");
    r.timeExp = whole("timeExp");
    r.pauses = whole("pauses");
    r.replays = whole("replays");
    r.corrections = whole("corrections");
    r.score = real("score");
    r.reactionMin = real("reactionMin");
    r.reactionMax = real("reactionMax");
    r.reactionMean = real("reactionMean");
    r.script = row.at("script").get<std::string>();
    r.props = row.at("props").get<std::string>();
    r.scale = real("scale");
    r.interrupted = whole("interrupted");
    // Lines an earlier version spooled lack the host's measurements: they stay unmeasured.
    r.workMode = row.value("workMode", 0);
    r.hostStart = row.value("hostStart", 0.0);
    r.hostEnd = row.value("hostEnd", 0.0);
    r.startProps = row.value("startProps", std::string());
    r.run = row.value("run", int64_t{0});
    return e;
}

// Opened without O_TRUNC, so records already there stay. The range counts from the start of the
// file: with 10 KB of lines in it, 54 KB are left for new ones.
void Spool::Reserve() const {
    LockedFile f(m_file, O_RDWR | O_CREAT);
    if (f.Fd() < 0) return;
    // Blocks taken now, the size left as it is: appends into them need no free space later.
    ::fallocate(f.Fd(), FALLOC_FL_KEEP_SIZE, 0, kReserveBytes);
}

std::vector<SpoolEntry> Spool::Load() const {
    std::vector<SpoolEntry> out;
    for (const std::string& line : Lines(m_file)) {
        try {
            out.push_back(Decode(line));
        } catch (const std::exception&) {
            // Not a record this program wrote: left in the file, never stored.
        }
    }
    return out;
}

void Spool::Append(const SpoolEntry& entry) const {
    // Asked before the open, because O_CREAT makes the file and the answer would then be yes each
    // time.
    const bool existed = fs::exists(m_file);
    LockedFile f(m_file, O_WRONLY | O_APPEND | O_CREAT);
    if (f.Fd() < 0) Throw("open", m_file);
    // The newline goes last because it marks the record as whole: Lines passes over text that has
    // none behind it.
    WriteAll(f.Fd(), Encode(entry) + "\n", m_file);
    if (::fdatasync(f.Fd()) != 0) Throw("sync", m_file);
    if (!existed) SyncFolder(m_file);
}

void Spool::Remove(const std::vector<SpoolEntry>& stored) const {
    LockedFile f(m_file, O_RDWR);
    if (f.Fd() < 0) return; // no file: nothing to remove
    // A multiset, because identical lines count separately: with two equal lines and one of them
    // stored, one goes and one stays.
    std::multiset<std::string> gone;
    for (const SpoolEntry& e : stored)
        gone.insert(Encode(e));
    std::string rest;
    for (const std::string& line : Lines(m_file)) {
        std::string key = line;
        try {
            // Brings the line to the form Encode gives now: one without "run" loads with run 0,
            // which Encode writes out, so its raw text would not match. A line that cannot be
            // decoded keeps its raw text as key and stays.
            key = Encode(Decode(line));
        } catch (const std::exception&) {
        }
        if (auto it = gone.find(key); it != gone.end())
            gone.erase(it);
        else
            rest += line + "\n";
    }
    if (rest.empty()) {
        // Emptied in place: needs no free space, and the reserved room comes back.
        if (::ftruncate(f.Fd(), 0) != 0 || ::fdatasync(f.Fd()) != 0) Throw("empty", m_file);
        ::fallocate(f.Fd(), FALLOC_FL_KEEP_SIZE, 0, kReserveBytes);
        return;
    }
    // The kept lines go to a second file first, so the old one stays whole until the rename swaps
    // them in one step. A failure before that leaves the records in place.
    const std::string part = m_file + ".part";
    {
        LockedFile out(part, O_WRONLY | O_CREAT | O_TRUNC);
        if (out.Fd() < 0) Throw("rewrite", m_file);
        WriteAll(out.Fd(), rest, part);
        // Must come before the rename, or a crash could leave the spool's name on a file whose
        // data never reached the disk.
        if (::fdatasync(out.Fd()) != 0) Throw("sync", part);
    }
    if (::rename(part.c_str(), m_file.c_str()) != 0) Throw("replace", m_file);
    SyncFolder(m_file);
}

} // namespace host::store
