// quimbel-pack create DIR OUT.dat: every file below DIR becomes one entry.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "archive/ResDatFile.h"
#include "archive/ResDatWriter.h"
#include "platform/media/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "tools/media/ImageCodec.h"
#include "tools/media/Speech.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackCreateCache.h"
#include "tools/pack/PackText.h"

namespace fs = std::filesystem;

namespace {

struct SourceFile {
    fs::path path;
    std::string entryName; // UTF-8, "\" between folders
};

// skip: the archive being written, when it lies inside the folder (from an earlier run), and
// its cache file.
std::vector<SourceFile> CollectFiles(const fs::path& dir, const fs::path& skip) {
    const fs::path skipCache = CCreateCache::PathFor(skip);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw CPackError("'" + dir.string() + "' is not a folder");
    std::vector<SourceFile> files;
    fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
    if (ec) throw CPackError("cannot read the folder '" + dir.string() + "': " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw CPackError("cannot read below '" + dir.string() + "': " + ec.message());
        if (!it->is_regular_file(ec)) continue;
        if (fs::equivalent(it->path(), skip, ec) || fs::equivalent(it->path(), skipCache, ec)) continue;
        // A sound or picture the content tools were writing when they were stopped.
        const std::string file = it->path().filename().string();
        if (file.size() > 6 && file[0] == '.' && file.compare(file.size() - 5, 5, ".part") == 0) continue;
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

CFileStamp StampOf(const struct stat& st) {
    return {uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The writer's refusal of an entry (its name, its size) named with the file it came from.
template <class AddFn> void AddToArchive(CResDatWriter&, const SourceFile& file, AddFn add) {
    try {
        add();
    } catch (const EResDatWrite& e) {
        throw CPackError("'" + file.path.string() + "': " + e.what());
    }
}

// The whole file in one read at the size it has, and that size and its modification time as
// they were when it was read.
std::vector<uint8_t> ReadFile(const fs::path& path, CFileStamp* stamp = nullptr) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw CPackError("cannot read '" + path.string() + "'");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw CPackError("cannot read '" + path.string() + "'");
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    // A file that changed while it was read: the stamp no longer describes these bytes.
    const bool whole = got == bytes.size();
    char more = 0;
    const bool grew = whole && ::read(fd, &more, 1) > 0;
    ::close(fd);
    if (!whole || grew) throw CPackError("'" + path.string() + "' changed while it was read");
    if (stamp != nullptr) *stamp = StampOf(st);
    return bytes;
}

// The module shows a picture at most a few hundred pixels wide: a phone photo of 4000 x 3000
// would cost tens of milliseconds to decode at every task.
constexpr int kMaxPictureSide = 1024;
constexpr int kReencodeQuality = 90;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Dimensions(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// A picture entry as the module can show it: JPEG bytes, at most kMaxPictureSide on the long
// side unless the media are kept. A PNG is converted (the module decodes only JPEG there);
// anything else is refused, since it would fail only when a patient's task shows it.
std::vector<uint8_t> FitPicture(const SourceFile& file, std::vector<uint8_t> bytes, TCreateMedia media,
                                std::string& note) {
    const std::string where = "'" + file.path.string() + "'";
    if (toolmedia::LooksLikePng(bytes.data(), bytes.size())) {
        std::optional<platform::RgbaImage> png = toolmedia::DecodePng(bytes.data(), bytes.size());
        if (!png) throw CPackError(where + " is a PNG that cannot be read");
        int w = png->width, h = png->height;
        toolmedia::FitInside(png->width, png->height, kMaxPictureSide, w, h);
        note = "converted " + file.entryName + " from PNG to JPEG (" + Dimensions(w, h) + ")";
        const platform::RgbaImage fitted =
            w == png->width && h == png->height ? *png : toolmedia::Scale(*png, w, h);
        return toolmedia::EncodeJpeg(fitted, kReencodeQuality);
    }
    if (!toolmedia::LooksLikeJpeg(bytes.data(), bytes.size()))
        throw CPackError(where +
                         " is not a JPEG picture, and the module decodes every picture entry as JPEG: "
                         "save it as JPEG or PNG (--raw stores it unchanged)");
    platform::RgbaImage picture;
    try {
        picture = platform::DecodeJpeg(bytes.data(), bytes.size());
    } catch (const EInvalidGraphic& e) {
        throw CPackError(where + " is a JPEG the module cannot decode (" + e.what() +
                         "): it would fail when a task shows it (--raw stores it unchanged)");
    }
    int w = picture.width, h = picture.height;
    toolmedia::FitInside(picture.width, picture.height, kMaxPictureSide, w, h);
    if (media == TCreateMedia::KeepMedia || (w == picture.width && h == picture.height)) return bytes;
    note = "shrank " + file.entryName + " from " + Dimensions(picture.width, picture.height) + " to " +
           Dimensions(w, h);
    return toolmedia::EncodeJpeg(toolmedia::Scale(picture, w, h), kReencodeQuality);
}

// A sound entry in the format the module's sound-length rule assumes (44,100 Hz, 16-bit, mono),
// converted with sox when it is in another one.
std::vector<uint8_t> FitSound(const SourceFile& file, std::vector<uint8_t> bytes, const fs::path& scratch,
                              std::string& note) {
    if (toolmedia::IsModuleWav(bytes.data(), bytes.size())) return bytes;
    const std::string was = toolmedia::DescribeWav(bytes.data(), bytes.size());
    toolmedia::RequireSoundTools(false);
    const fs::path converted = scratch / "converted.wav";
    try {
        toolmedia::ConvertToModuleWav(file.path, converted);
    } catch (const toolmedia::ESoundTool& e) {
        throw CPackError("'" + file.path.string() + "' (" + was +
                         ") cannot be converted to 44,100 Hz 16-bit mono: " + e.what() +
                         " (--keep-media stores it unchanged)");
    }
    std::vector<uint8_t> out = ReadFile(converted);
    fs::remove(converted);
    note = "converted " + file.entryName + " from " + was + " to 44100 Hz, 16-bit, mono";
    return out;
}

// A folder for sox's output, removed with the object.
class ScratchFolder {
public:
    const fs::path& path() {
        if (m_path.empty()) {
            std::string pattern = (fs::temp_directory_path() / "quimbel-pack-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) throw CPackError("cannot create a temporary folder");
            m_path = pattern;
        }
        return m_path;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }

private:
    fs::path m_path;
};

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

int PackCreate(const std::string& dir, const std::string& out, TCreateMedia media) {
    std::vector<SourceFile> files = CollectFiles(fs::path(dir), fs::path(out));
    const bool raw = media == TCreateMedia::Raw;
    // A PNG becomes the JPEG entry the module looks for: "pic/kot.png" is stored as "pic\kot.jpg".
    if (!raw)
        for (SourceFile& file : files) {
            std::string lower = file.entryName;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (EndsWith(lower, ".png")) file.entryName.replace(file.entryName.size() - 4, 4, ".jpg");
        }
    ScratchFolder scratch;
    std::vector<std::string> notes;
    // The pictures the last build of this archive checked, for the same settings.
    const fs::path cachePath = CCreateCache::PathFor(fs::path(out));
    const std::string settings =
        "media=" + std::to_string(int(media)) + " side=" + std::to_string(kMaxPictureSide);
    CCreateCache cache;
    cache.Load(cachePath, settings);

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
            // Pictures and sounds are checked (and converted when they must be); a file the
            // cache knows as fit at the size and time it has now, or one that no check applies
            // to, goes from its file to the archive as it is, unread here.
            const bool checked = (kind == rkJpeg && !raw) || (kind == rkWave && media == TCreateMedia::Fit);
            const bool converted = kind == rkText && !raw;
            const std::string key = file.path.string();
            if (!converted) {
                struct stat st {};
                if (::stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                    throw CPackError("cannot read '" + key + "'");
                const CFileStamp stamp = StampOf(st);
                if (!checked || cache.CheckedFit(key, stamp)) {
                    if (checked) cache.RememberFit(key, stamp);
                    totalBytes += stamp.size;
                    AddToArchive(writer, file, [&] { writer.AddFile(name, kind, key, int64_t(stamp.size)); });
                    progress.Step(++done);
                    continue;
                }
            }
            CFileStamp stamp;
            std::vector<uint8_t> bytes = ReadFile(file.path, &stamp);
            if (converted) {
                AnsiString text;
                std::string problem;
                if (!ConvertUtf8Text(std::string(bytes.begin(), bytes.end()), text, problem))
                    throw CPackError("'" + file.path.string() + "', " + problem +
                                     " (text files must be UTF-8; --raw stores bytes unchanged)");
                bytes.assign(text.begin(), text.end());
            }
            std::string note;
            if (kind == rkJpeg && !raw) bytes = FitPicture(file, std::move(bytes), media, note);
            if (kind == rkWave && media == TCreateMedia::Fit)
                bytes = FitSound(file, std::move(bytes), scratch.path(), note);
            if (checked && note.empty()) cache.RememberFit(key, stamp); // stored as it was read
            if (!note.empty()) notes.push_back(std::move(note));
            totalBytes += bytes.size();
            AddToArchive(writer, file, [&] { writer.Add(name, kind, std::move(bytes)); });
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
    cache.Save(cachePath, settings);
    for (const std::string& note : notes)
        std::fprintf(stderr, "quimbel-pack: %s\n", note.c_str());
    std::fprintf(stderr, "quimbel-pack: %zu entries, %llu data bytes, directory %lld bytes -> %s\n",
                 files.size(), static_cast<unsigned long long>(totalBytes),
                 static_cast<long long>(directoryBytes), out.c_str());
    return 0;
}
