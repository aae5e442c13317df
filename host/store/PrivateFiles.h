#pragma once
// Health data stays the user's: the data folder is 0700 and every file of the records (the
// store, its journals, a spool, backups, reports) 0600, made so from the start, never
// readable by others for a moment.
#include <functional>
#include <string>

namespace host::store {

// Creates the folder (and its parents) with 0700 when missing. When it exists with wider
// rights, narrows it and the files in it (and in its "raporty" folder) to the owner and says
// so once through `warn`; when that fails (a read-only medium), says so once and goes on.
// Throws nothing; returns false when the folder could not be created.
bool PreparePrivateFolder(const std::string& dir, const std::function<void(const std::string&)>& warn,
                          std::string* error = nullptr);

// Creates an empty file with 0600 when missing, or narrows an existing one to 0600, so that
// what writes it next (SQLite, Cairo, a stream) keeps those rights. False when it cannot.
bool MakePrivateFile(const std::string& file);

// The warning PreparePrivateFolder gives on standard error ("ostrelka-host: ...").
void WarnOnStderr(const std::string& message);

} // namespace host::store
