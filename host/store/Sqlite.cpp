/*
 * Wraps an SQLite connection, its statements and its transactions in objects that release them
 * when they go. Database opens the connection and keeps the statements asked for through Reuse,
 * which Transaction also uses for its own begin and commit. Failures are thrown as SqliteError
 * with SQLite's message and extended code, except in destructors, which stay silent. Statements
 * point back to their Database, so it must outlive their use.
 */
#include "host/store/Sqlite.h"

#include <sqlite3.h>

#include <cstring>

namespace host::store {

namespace {

// The real cause: SQLite's words, and the system's when an I/O call failed under them.
std::string Cause(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (const int err = db ? sqlite3_system_errno(db) : 0; err != 0)
        text += std::string(" (") + std::strerror(err) + ")";
    return text;
}

// A file name as an SQLite URI path: the characters a URI gives a meaning to are escaped.
std::string UriPath(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "file:";
    // "/a?b%.db" becomes "file:/a%3Fb%25.db"; a bare '?' would end the path and start the
    // parameters. The byte is unsigned so that UTF-8 bytes stay above 0x7F and pass unchanged
    // instead of turning negative.
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

Database::Database(const std::string& path, Mode mode, int lockWaitMs)
    : m_path(path), m_lockWaitMs(lockWaitMs) {
    // Without SQLite's own mutex, two threads must not use this connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = UriPath(path) + "?immutable=1";
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::Memory:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
        break;
    }
    const int rc = sqlite3_open_v2(mode == Mode::Memory ? ":memory:" : name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = Cause(m_db, rc);
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        // A failed open can still hand back a handle, and the destructor does not run after a
        // throw here. The message and code are read first, since they come from that handle.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError("cannot open the store " + path + ": " + message, code);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another process (a backup, a second window) may hold the lock for a while.
    sqlite3_busy_timeout(m_db, lockWaitMs);
}

Database::~Database() {
    // The kept statements are finalised before the close; as a member, the map would otherwise
    // outlive this body and SQLite would have to put off the real close.
    m_kept.clear();
    sqlite3_close_v2(m_db);
}

void Database::Throw(const std::string& what) const {
    throw SqliteError(what + ": " + Cause(m_db, SQLITE_ERROR) + " (" + m_path + ")",
                      sqlite3_extended_errcode(m_db));
}

void Database::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        if (const int err = sqlite3_system_errno(m_db); err != 0)
            message += std::string(" (") + std::strerror(err) + ")";
        throw SqliteError(message + " (" + m_path + ")", sqlite3_extended_errcode(m_db));
    }
}

Statement Database::Prepare(std::string_view sql) {
    return Statement(*this, sql);
}

// Leases of the same SQL text share one statement, so do not hold two at once: the first to go
// resets the other. Each new text stays in the map, so pass values by Bind, not inside the text.
Database::Lease Database::Reuse(std::string_view sql) {
    auto it = m_kept.find(sql);
    if (it == m_kept.end())
        it = m_kept.emplace(std::string(sql), std::make_unique<Statement>(*this, sql)).first;
    return Lease(*it->second);
}

bool Database::ReadOnly() const {
    return sqlite3_db_readonly(m_db, "main") == 1;
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Database::Changes() const {
    return sqlite3_changes(m_db);
}

Statement::Statement(Database& db, std::string_view sql) : m_db(&db) {
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        db.Throw("cannot prepare a statement");
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) {
    other.m_stmt = nullptr;
}

Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) m_db->Throw("cannot bind a value");
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK) m_db->Throw("cannot bind a value");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's view may end before
    // Step.
    if (sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        m_db->Throw("cannot bind a text");
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) m_db->Throw("cannot bind a value");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_db->Throw("a statement failed");
}

void Statement::Run() {
    while (Step()) {
    }
}

// A reset alone keeps the old parameters; clearing them makes a forgotten Bind read as NULL, not
// as the last caller's value. Reset's result only repeats an error Step has already thrown.
void Statement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its byte count, since fetching may convert the value. The count
    // keeps embedded zero bytes; NULL gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Transaction::Transaction(Database& db) : m_db(db), m_nested(!sqlite3_get_autocommit(db.Handle())) {
    if (m_db.ReadOnly())
        throw SqliteError("the store " + m_db.Path() +
                              " is open read-only (its medium or file cannot be written)",
                          SQLITE_READONLY);
    // IMMEDIATE takes the write lock now, so waiting for another process happens here and not
    // halfway through the work. Deeper levels can share the name "nested", as SQLite picks the
    // innermost.
    m_db.Reuse(m_nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE")->Run();
}

Transaction::~Transaction() {
    if (m_done) return;
    if (m_nested) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow.
        // Exec would throw, which a destructor must not.
        sqlite3_exec(m_db.Handle(), "ROLLBACK TO nested; RELEASE nested", nullptr, nullptr, nullptr);
        return;
    }
    // A failed COMMIT (a full disk) may have ended the transaction already.
    if (!sqlite3_get_autocommit(m_db.Handle()))
        sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    m_db.Reuse(m_nested ? "RELEASE nested" : "COMMIT")->Run();
    // Set only after success, so a failed commit is still rolled back by the destructor. A nested
    // commit lasts only if the outer one commits too.
    m_done = true;
}

} // namespace host::store
