#pragma once
// A thin owner of one SQLite connection and its prepared statements. Every value reaches SQL
// through a bound parameter: patient names, notes and settings are outside input.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace host::store {

class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const std::string& what, int code = 0) : std::runtime_error(what), m_code(code) {}
    // SQLite's extended result code; 0 when the error is not SQLite's.
    int Code() const { return m_code; }
    // The primary result code: SQLITE_BUSY, SQLITE_FULL, SQLITE_READONLY, ...
    int Primary() const { return m_code & 0xFF; }

private:
    int m_code;
};

class Statement;

class Database {
public:
    // Immutable: read-only, and the file is taken as one that nothing can change (a read-only
    // medium), so SQLite needs no lock or shared-memory file beside it.
    enum class Mode { ReadOnly, Immutable, ReadWriteCreate, Memory };
    // How long a statement waits for another process's lock before it fails with SQLITE_BUSY.
    static constexpr int kLockWaitMs = 30000;
    // Throws SqliteError naming the file when it cannot be opened.
    Database(const std::string& path, Mode mode, int lockWaitMs = kLockWaitMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements without parameters (schema, pragmas).
    void Exec(const char* sql);
    Statement Prepare(std::string_view sql);
    // A statement prepared once for this connection and kept; the lease resets it when it goes,
    // so no half-read query holds a snapshot of the store.
    class Lease;
    Lease Reuse(std::string_view sql);
    int64_t LastInsertId() const;
    int Changes() const;
    // True when SQLite opened the file read-only (asked for, or the file cannot be written).
    bool ReadOnly() const;
    sqlite3* Handle() const { return m_db; }
    const std::string& Path() const { return m_path; }
    int LockWaitMs() const { return m_lockWaitMs; }
    [[noreturn]] void Throw(const std::string& what) const;

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
    int m_lockWaitMs;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> m_kept;
};

// One prepared statement; parameters are 1-based, columns 0-based, as SQLite counts them.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Statement& BindNull(int index);

    // True while a row is there; false once the statement is done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Ready to run again with new parameters.
    void Reset();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database::Lease {
public:
    explicit Lease(Statement& statement) : m_statement(&statement) {}
    ~Lease() { m_statement->Reset(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Statement& operator*() const { return *m_statement; }
    Statement* operator->() const { return m_statement; }

private:
    Statement* m_statement;
};

// BEGIN IMMEDIATE on construction; rolls back unless Commit() ran. Inside another transaction
// it is a savepoint of that one.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& m_db;
    bool m_nested;
    bool m_done = false;
};

} // namespace host::store
