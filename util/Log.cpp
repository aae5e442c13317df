#include "util/Log.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/Clock.h"
#include "platform/win/ExePath.h"

namespace {

// Files kept for this many days; a file last written earlier than that before today's
// midnight goes.
constexpr double kKeepDays = 92.0;

class CFileLogSink : public CLogSink {
public:
    void CreateFolder(const AnsiString& name) override {
        const AnsiString root = LogBaseFolder() + "/Log";
        if (!DirectoryExists(root)) CreateDir(root);
        const AnsiString folder = LogFolderPath(name);
        if (!DirectoryExists(folder)) CreateDir(folder);
    }

    void PurgeOld(const AnsiString& name) override {
        const AnsiString folder = LogFolderPath(name);
        const TDateTime today = Date();
        // A virtual clock set far ahead must not take the real logs with it: a file goes only
        // when it is old by the real date as well.
        const TDateTime realToday = std::floor(platform::RealClock().Now());
        TSearchRec rec;
        if (FindFirst(folder + "/*.log", faReadOnly | faArchive, rec) != 0) return;
        do {
            const TDateTime written = FileDateToDateTime(rec.Time);
            if (today - written > kKeepDays && realToday - written > kKeepDays)
                DeleteFile(folder + "/" + rec.Name);
        } while (FindNext(rec) == 0);
        FindClose(rec);
    }

    void Write(const AnsiString& name, const AnsiString& message) override {
        const AnsiString path = LogFilePath(name, Date());
        if (!DirectoryExists(LogFolderPath(name))) return;
        FILE* f = platform::OpenFile(path, "at");
        if (!f) return;
        std::fprintf(f, "%s > %s\n", TimeToStr(Now()).c_str(), message.c_str());
        std::fclose(f);
    }
};

CFileLogSink g_fileSink;
CLogSink* g_sink = nullptr;
AnsiString g_baseFolder;

CLogSink& Sink() {
    return g_sink ? *g_sink : static_cast<CLogSink&>(g_fileSink);
}

} // namespace

void CMemoryLogSink::Write(const AnsiString&, const AnsiString& message) {
    lines.push_back(message);
}

CLogSink* SetLogSink(CLogSink* sink) {
    CLogSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

void SetLogBaseFolder(const AnsiString& folder) {
    g_baseFolder = folder;
}

AnsiString LogBaseFolder() {
    if (!g_baseFolder.empty()) return ExcludeTrailingPathDelimiter(g_baseFolder);
    return ExcludeTrailingPathDelimiter(ExtractFilePath(platform::ExecutablePath()));
}

AnsiString LogFolderPath(const AnsiString& name) {
    return LogBaseFolder() + "/Log/" + name;
}

AnsiString LogFilePath(const AnsiString& name, TDateTime day) {
    return LogFolderPath(name) + "/" + DateToStr(day) + ".log";
}

AnsiString RewriteLogMessage(const AnsiString& name, const AnsiString& message) {
    AnsiString text = StringReplace(message, "; ", ";", TReplaceFlags() << rfReplaceAll);
    // Log names start with a four-character prefix ("kyr_"); the rest is not repeated in the text.
    if (name.size() > 4)
        text = StringReplace(text, name.substr(4), "", TReplaceFlags() << rfReplaceAll << rfIgnoreCase);
    return text;
}

void CreateLogFolder(const AnsiString& name) {
    Sink().CreateFolder(name);
}

void PurgeOldLogs(const AnsiString& name) {
    Sink().PurgeOld(name);
}

void WriteLog(const AnsiString& name, const AnsiString& message) {
    Sink().Write(name, RewriteLogMessage(name, message));
}
