// Files and folders. The module speaks Windows-1250 paths with "\"; the OS gets UTF-8 with "/".
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

// The swap runs on the UTF-8 text, where a "\" byte cannot be part of a longer character.
// "dane\a.txt" becomes "dane/a.txt".
std::string ToOsPath(const AnsiString& path) {
    std::string os = Cp1250ToUtf8(path);
    for (char& c : os)
        if (c == '\\') c = '/';
    return os;
}

// Separators stay "/", so the path helpers below must accept both kinds.
AnsiString FromOsPath(const std::string& osPath) {
    return Utf8ToCp1250(osPath);
}

namespace detail {
struct FindState {
    DIR* dir = nullptr;
    std::string osDir;  // with a trailing "/"
    AnsiString pattern; // upper-cased
    int attr = 0;
    // Closes the folder once the last owner of this state is gone, so FindClose only has to drop
    // its handle.
    ~FindState() {
        if (dir) closedir(dir);
    }
};
} // namespace detail

} // namespace platform

namespace {

// stat follows symbolic links: a link to a folder counts as a folder, a dangling link as missing.
bool StatPath(const AnsiString& path, struct stat& st) {
    return stat(platform::ToOsPath(path).c_str(), &st) == 0;
}

bool IsDelim(char c) {
    return c == '\\' || c == '/';
}

std::size_t LastDelim(const AnsiString& s) {
    return s.find_last_of("\\/");
}

// '*' any run, '?' one byte; both sides already upper-cased.
bool WildMatch(const AnsiString& pattern, const AnsiString& name) {
    // Greedy match with one fallback point: starP is the latest '*' and starN the name position
    // where its run ends. On a mismatch that '*' takes one more byte and matching resumes behind
    // it. "*.TXT" against "A.B.TXT" first tries ".B", fails at 'B', lets the '*' grow to "A.B" and
    // then matches ".TXT". Earlier stars need no retry, since the latest one can absorb whatever
    // they could.
    std::size_t p = 0, n = 0, starP = AnsiString::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != AnsiString::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "A*" accepts "A".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorNoMoreFiles = 18;

// Reads on from the current folder position and fills rec only for an entry that passes every
// test. Entries come in readdir order, which is not sorted.
int NextMatch(TSearchRec& rec) {
    platform::detail::FindState* st = rec.FindHandle.get();
    if (!st || !st->dir) return kErrorNoMoreFiles;
    while (dirent* d = readdir(st->dir)) {
        const std::string osName = d->d_name;
        if (osName == "." || osName == "..") continue;
        const AnsiString name = platform::FromOsPath(osName);
        // A name Windows-1250 cannot spell could not be opened again through our paths.
        if (platform::ToOsPath(name) != osName) continue;
        if (!WildMatch(st->pattern, AnsiUpperCase(name))) continue;
        struct stat sb {};
        // Also skips dangling links and entries that vanished since readdir returned them.
        if (stat((st->osDir + osName).c_str(), &sb) != 0) continue;
        int attr = 0;
        if (S_ISDIR(sb.st_mode)) attr |= faDirectory;
        // name cannot be empty here, because it has just converted back to the non-empty osName.
        if (name[0] == '.') attr |= faHidden;
        if (!(sb.st_mode & S_IWUSR)) attr |= faReadOnly;
        // The requested attributes widen the search and do not narrow it: plain files are returned
        // whatever was asked, while a hidden folder needs both faHidden and faDirectory.
        // faReadOnly is not in the mask, so read-only files are returned too.
        if (attr & ~st->attr & (faHidden | faSysFile | faVolumeID | faDirectory)) continue;
        rec.Name = name;
        rec.Attr = attr;
        rec.Size = S_ISDIR(sb.st_mode) ? 0 : static_cast<int64_t>(sb.st_size);
        rec.Time = static_cast<TFileDate>(sb.st_mtime);
        return 0;
    }
    return kErrorNoMoreFiles;
}

} // namespace

bool FileExists(const AnsiString& fileName) {
    struct stat st {};
    return !fileName.empty() && StatPath(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& directory) {
    struct stat st {};
    return !directory.empty() && StatPath(directory, st) && S_ISDIR(st.st_mode);
}

// Makes one level only and fails if the name already exists; the process umask narrows 0777.
bool CreateDir(const AnsiString& directory) {
    return !directory.empty() && mkdir(platform::ToOsPath(directory).c_str(), 0777) == 0;
}

// Works from the deepest folder up: for "a\b\c" with nothing there yet, it recurses to "a", then
// creates "a", "a\b" and "a\b\c" as the calls return.
bool ForceDirectories(const AnsiString& directory) {
    if (DirectoryExists(directory)) return true; // also the root, which has no name to strip
    const AnsiString dir = ExcludeTrailingPathDelimiter(directory);
    if (dir.empty()) return false;
    if (DirectoryExists(dir)) return true;
    const AnsiString parent = ExtractFileDir(dir);
    if (!parent.empty() && parent != dir && !DirectoryExists(parent) && !ForceDirectories(parent))
        return false;
    // The second test accepts a folder that someone else created after the checks above.
    return CreateDir(dir) || DirectoryExists(dir);
}

// unlink looks at the permissions of the folder, not of the file, so the owner's write bit has to
// be tested here.
bool DeleteFile(const AnsiString& fileName) {
    struct stat st {};
    if (fileName.empty() || !StatPath(fileName, st) || S_ISDIR(st.st_mode)) return false;
    // A read-only file stays, as the read-only attribute protects it where the module came from.
    if (!(st.st_mode & S_IWUSR)) return false;
    return unlink(platform::ToOsPath(fileName).c_str()) == 0;
}

// rmdir removes only an empty folder.
bool RemoveDir(const AnsiString& directory) {
    return !directory.empty() && rmdir(platform::ToOsPath(directory).c_str()) == 0;
}

// rename would silently replace an existing file, so a taken new name is refused first.
bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
    if (oldName.empty() || newName.empty() || FileExists(newName) || DirectoryExists(newName)) return false;
    return rename(platform::ToOsPath(oldName).c_str(), platform::ToOsPath(newName).c_str()) == 0;
}

AnsiString GetCurrentDir() {
    // Doubles the buffer while the path does not fit; the last size tried is 2 MiB.
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return AnsiString();
        buf.resize(buf.size() * 2);
    }
    return platform::FromOsPath(buf.data());
}

// Closes any search still held in rec, then splits the mask: "dane\*.txt" gives osDir "dane/" and
// pattern "*.TXT". On failure rec holds no open search.
int FindFirst(const AnsiString& mask, int attr, TSearchRec& rec) {
    FindClose(rec);
    auto st = std::make_shared<platform::detail::FindState>();
    const AnsiString folder = ExtractFilePath(mask);
    // NextMatch appends names directly to osDir, so it must end in "/"; ExtractFilePath keeps the
    // separator.
    st->osDir = folder.empty() ? std::string("./") : platform::ToOsPath(folder);
    st->pattern = AnsiUpperCase(ExtractFileName(mask));
    st->attr = attr;
    if (st->pattern.empty()) return kErrorFileNotFound;
    st->dir = opendir(st->osDir.c_str());
    if (!st->dir) return kErrorPathNotFound;
    rec.FindHandle = std::move(st);
    const int r = NextMatch(rec);
    if (r != 0) {
        FindClose(rec);
        return kErrorFileNotFound;
    }
    return 0;
}

int FindNext(TSearchRec& rec) {
    return NextMatch(rec);
}

// May be called repeatedly; FindNext afterwards reports no more files.
void FindClose(TSearchRec& rec) {
    rec.FindHandle.reset();
}

// ---- Path pieces --------------------------------------------------------------------------

AnsiString ExtractFilePath(const AnsiString& fileName) {
    const std::size_t at = LastDelim(fileName);
    return at == AnsiString::npos ? AnsiString() : fileName.substr(0, at + 1);
}

AnsiString ExtractFileDir(const AnsiString& fileName) {
    const std::size_t at = LastDelim(fileName);
    if (at == AnsiString::npos) return AnsiString();
    // The root keeps its separator: "/x" -> "/".
    return fileName.substr(0, at == 0 ? 1 : at);
}

AnsiString ExtractFileDrive(const AnsiString&) {
    return AnsiString();
}

AnsiString ExtractFileName(const AnsiString& fileName) {
    const std::size_t at = LastDelim(fileName);
    return at == AnsiString::npos ? fileName : fileName.substr(at + 1);
}

// Looking for dots and separators together keeps a dot in a folder name from counting: "a.b\c" has
// no extension, "x.tar.gz" has ".gz".
AnsiString ExtractFileExt(const AnsiString& fileName) {
    const std::size_t dot = fileName.find_last_of(".\\/");
    if (dot == AnsiString::npos || fileName[dot] != '.') return AnsiString();
    return fileName.substr(dot);
}

// The extension must bring its own dot; an empty one strips the old.
AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension) {
    const std::size_t dot = fileName.find_last_of(".\\/");
    if (dot == AnsiString::npos || fileName[dot] != '.') return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
    if (!path.empty() && IsDelim(path.back())) return path;
    return path + PathDelim;
}

// Removes one delimiter only, and a lone "/" becomes empty, which ForceDirectories relies on.
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path) {
    if (!path.empty() && IsDelim(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

// index counts from 0; out of range answers false.
bool IsPathDelimiter(const AnsiString& s, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < s.size() && IsDelim(s[index]);
}
