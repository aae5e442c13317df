#pragma once
// The records the store could not take yet (it was locked too long, the disk was full, the
// medium read-only), in a file beside it: one JSON line per record, appended and synced before
// the host reports the session, read back and stored at the next chance (at the latest at the
// next start). A line is removed only once the store holds its record; a record stored twice
// is recognised by the store (AddSessionOnce), so a crash between the two loses nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/store/PatientStore.h"

namespace host::store {

// A session's record with its settings, or (`task` set) one task report: a line of its own
// kind, which a line of the session kind written by an earlier version is not.
struct SpoolEntry {
    int64_t patientId = 0;
    std::string patient; // the name, in case the number is gone or taken by another
    SessionRow row;
    Settings settings;
    std::optional<TaskRow> task;
};

class Spool {
public:
    // Room kept in the file for records that arrive when the disk is full (a record is 2 to 4 KB).
    static constexpr long kReserveBytes = 64 * 1024;

    explicit Spool(std::string file) : m_file(std::move(file)) {}
    const std::string& File() const { return m_file; }

    // Creates the file (0600) when missing and keeps kReserveBytes of disk for it; quietly
    // does less where the file system cannot.
    void Reserve() const;
    // Every whole line; a line cut by a crash in the middle of an append is passed over.
    std::vector<SpoolEntry> Load() const;
    // Written and synced to disk when it returns; throws std::runtime_error with the cause.
    void Append(const SpoolEntry& entry) const;
    // Removes the lines of these records (others, another host's among them, stay).
    void Remove(const std::vector<SpoolEntry>& stored) const;

    static std::string Encode(const SpoolEntry& entry);
    static SpoolEntry Decode(const std::string& line); // throws for a line that is no record

private:
    std::string m_file;
};

} // namespace host::store
