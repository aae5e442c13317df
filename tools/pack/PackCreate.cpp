// quimbel-pack create DIR OUT.dat: every file below DIR becomes one entry.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "archive/ResDatFile.h"
#include "archive/ResDatWriter.h"
#include "platform/rtl/SysUtils.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackText.h"

namespace fs = std::filesystem;

namespace {

struct SourceFile {
    fs::path path;
    std::string entryName; // UTF-8, "\" between folders
};

// skip: the archive being written, when it lies inside the folder (from an earlier run).
std::vector<SourceFile> CollectFiles(const fs::path& dir, const fs::path& skip) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw CPackError("'" + dir.string() + "' is not a folder");
    std::vector<SourceFile> files;
    fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
    if (ec) throw CPackError("cannot read the folder '" + dir.string() + "': " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw CPackError("cannot read below '" + dir.string() + "': " + ec.message());
        if (!it->is_regular_file(ec)) continue;
        if (fs::equivalent(it->path(), skip, ec)) continue;
        const fs::path relative = it->path().lexically_relative(dir);
        std::string name;
        for (const fs::path& part : relative) {
            const std::string piece = part.string();
            // A backslash is the archive's folder separator: inside a file name it would
            // invent a folder.
            if (piece.find('\\') != std::string::npos)
                throw CPackError("the file name '" + relative.string() +
                                 "' holds a backslash, which separates folders in the archive");
            if (!name.empty()) name += '\\';
            name += piece;
        }
        files.push_back({it->path(), name});
    }
    // The same folder gives the same archive on every machine.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.entryName < b.entryName; });
    return files;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CPackError("cannot read '" + path.string() + "'");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CPackError("cannot read '" + path.string() + "'");
    return bytes;
}

// Progress on a terminal only: a log file of a build should not fill with counters.
class Progress {
public:
    explicit Progress(size_t total) : m_total(total), m_tty(::isatty(STDERR_FILENO) != 0) {}
    void Step(size_t done) {
        if (m_tty && (done % 50 == 0 || done == m_total))
            std::fprintf(stderr, "\rquimbel-pack: %zu/%zu files", done, m_total);
    }
    ~Progress() {
        if (m_tty) std::fputc('\n', stderr);
    }

private:
    size_t m_total;
    bool m_tty;
};

} // namespace

int PackCreate(const std::string& dir, const std::string& out, bool raw) {
    const std::vector<SourceFile> files = CollectFiles(fs::path(dir), fs::path(out));

    CResDatWriter writer;
    uint64_t totalBytes = 0;
    {
        Progress progress(files.size());
        size_t done = 0;
        for (const SourceFile& file : files) {
            AnsiString name;
            if (!ConvertUtf8Name(file.entryName, name))
                throw CPackError("the file name '" + file.entryName +
                                 "' is not UTF-8 or has characters that Windows-1250 cannot hold");
            const uint8_t kind = ResKindFromName(AnsiLowerCase(name));
            std::vector<uint8_t> bytes = ReadFile(file.path);
            if (kind == rkText && !raw) {
                AnsiString text;
                std::string problem;
                if (!ConvertUtf8Text(std::string(bytes.begin(), bytes.end()), text, problem))
                    throw CPackError("'" + file.path.string() + "', " + problem +
                                     " (text files must be UTF-8; --raw stores bytes unchanged)");
                bytes.assign(text.begin(), text.end());
            }
            totalBytes += bytes.size();
            try {
                writer.Add(name, kind, std::move(bytes));
            } catch (const EResDatWrite& e) {
                throw CPackError("'" + file.path.string() + "': " + e.what());
            }
            progress.Step(++done);
        }
    }

    const int64_t directoryBytes = writer.DirectorySize();
    if (directoryBytes > RESDATFILE::kDirectoryWindow)
        throw CPackError("the directory of " + std::to_string(files.size()) + " entries takes " +
                         std::to_string(directoryBytes) + " bytes, more than the " +
                         std::to_string(RESDATFILE::kDirectoryWindow) +
                         " bytes the module reads (each entry takes 17 bytes plus its name): "
                         "use fewer files or shorter names");
    try {
        writer.WriteToFile(PathForArchive(out));
    } catch (const EResDatWrite& e) {
        throw CPackError(e.what());
    }
    std::fprintf(stderr, "quimbel-pack: %zu entries, %llu data bytes, directory %lld bytes -> %s\n",
                 files.size(), static_cast<unsigned long long>(totalBytes),
                 static_cast<long long>(directoryBytes), out.c_str());
    return 0;
}
