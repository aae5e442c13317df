// quimbel-pack create DIR OUT.dat: every file below DIR becomes one entry.
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CPackError("cannot read '" + path.string() + "'");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CPackError("cannot read '" + path.string() + "'");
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
            std::string note;
            if (kind == rkJpeg && !raw) bytes = FitPicture(file, std::move(bytes), media, note);
            if (kind == rkWave && media == TCreateMedia::Fit)
                bytes = FitSound(file, std::move(bytes), scratch.path(), note);
            if (!note.empty()) notes.push_back(std::move(note));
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
    for (const std::string& note : notes)
        std::fprintf(stderr, "quimbel-pack: %s\n", note.c_str());
    std::fprintf(stderr, "quimbel-pack: %zu entries, %llu data bytes, directory %lld bytes -> %s\n",
                 files.size(), static_cast<unsigned long long>(totalBytes),
                 static_cast<long long>(directoryBytes), out.c_str());
    return 0;
}
