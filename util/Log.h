#pragma once
// The module's log: one folder per log name below "<base>/Log", one file per day named by the
// day's date, one record "time > message" per message (CR LF line breaks). The base folder is
// the folder of the running executable unless set otherwise.
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/SysUtils.h"

// Creates "<base>/Log" and then "<base>/Log/<name>" when they do not exist; failures are ignored.
void CreateLogFolder(const AnsiString& name);
// Deletes the "*.log" files of the name last written more than 92 days before today's midnight,
// by the clock in use and by the real clock both.
void PurgeOldLogs(const AnsiString& name);
// Appends one record to today's file of the name, after two rewrites of the message: "; "
// becomes ";", and the name without its first four characters is removed in any letter case.
// Nothing is written (and no folder is made) when the log folder does not exist.
void WriteLog(const AnsiString& name, const AnsiString& message);

// Where the three calls above end up. The default writes files; the archive tool installs a
// memory sink so that a check creates, writes and deletes nothing.
class CLogSink {
public:
    virtual ~CLogSink() = default;
    virtual void CreateFolder(const AnsiString& name) = 0;
    virtual void PurgeOld(const AnsiString& name) = 0;
    // message has had the rewrites applied already.
    virtual void Write(const AnsiString& name, const AnsiString& message) = 0;
};

// Keeps the messages, touches no file.
class CMemoryLogSink : public CLogSink {
public:
    void CreateFolder(const AnsiString&) override {}
    void PurgeOld(const AnsiString&) override {}
    void Write(const AnsiString& name, const AnsiString& message) override;
    std::vector<AnsiString> lines;
};

// Installs a sink (not owned); nullptr puts the file sink back. Returns the sink it replaces
// (nullptr for the file sink).
CLogSink* SetLogSink(CLogSink* sink);

// An empty folder (the default) means the folder of the running executable.
void SetLogBaseFolder(const AnsiString& folder);
// The base folder in use, without a trailing separator.
AnsiString LogBaseFolder();
// "<base>/Log/<name>"
AnsiString LogFolderPath(const AnsiString& name);
// "<base>/Log/<name>/<date>.log", the date as DateToStr writes it.
AnsiString LogFilePath(const AnsiString& name, TDateTime day);
// The message after the two rewrites of WriteLog.
AnsiString RewriteLogMessage(const AnsiString& name, const AnsiString& message);
