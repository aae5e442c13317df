#include "host/store/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host::store {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kFolderMode = 0700, kFileMode = 0600;

// Narrows one path (not followed when a link) to the owner's bits of `wanted`; true when it
// had wider rights. Sets `failed` when a chmod did not work.
bool Narrow(const fs::path& path, mode_t wanted, bool& failed) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if ((st.st_mode & 077) == 0) return false;
    if (::chmod(path.c_str(), (st.st_mode & 0777 & ~077) | (wanted & 0700)) != 0) failed = true;
    return true;
}

} // namespace

void WarnOnStderr(const std::string& message) {
    std::fprintf(stderr, "ostrelka-host: %s\n", message.c_str());
    std::fflush(stderr);
}

bool PreparePrivateFolder(const std::string& dir, const std::function<void(const std::string&)>& warn,
                          std::string* error) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        // Parents as the user's umask makes them; the folder of the records itself 0700.
        const fs::path parent = fs::path(dir).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (::mkdir(dir.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            if (error) *error = std::strerror(errno);
            return false;
        }
        return true;
    }
    bool wider = false, failed = false;
    wider |= Narrow(dir, kFolderMode, failed);
    for (const fs::path& folder : {fs::path(dir), fs::path(dir) / "raporty"}) {
        if (folder != fs::path(dir)) wider |= Narrow(folder, kFolderMode, failed);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            std::error_code typeEc;
            if (entry.is_regular_file(typeEc) && !entry.is_symlink(typeEc))
                wider |= Narrow(entry.path(), kFileMode, failed);
        }
    }
    if (failed && warn)
        warn("the data folder " + dir +
             " can be read by other users and its rights cannot be narrowed (read-only medium?); "
             "going on");
    else if (wider && warn)
        warn("the data folder " + dir +
             " could be read by other users; narrowed to the owner (0700, files 0600)");
    return true;
}

bool MakePrivateFile(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd >= 0) {
        // The umask may have taken bits away, never added: 0600 as asked, or narrower.
        const bool ok = ::fchmod(fd, kFileMode) == 0;
        ::close(fd);
        return ok;
    }
    if (errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & 077) == 0 || ::chmod(file.c_str(), kFileMode) == 0;
}

} // namespace host::store
