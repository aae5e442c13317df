/*
 * Starts a program under test with its output sent to files, waits for it under processor and
 * wall-clock limits, and returns how it ended together with what it printed. RunChild builds the
 * argument and environment arrays, spawns, guards, reaps, and only then reads the two capture
 * files back through ReadFile. The remaining functions prepare or fetch test data on disk,
 * including a silent WAV assembled byte by byte in memory.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {

namespace {

// Generous: a sanitizer build runs a long script in well under a second.
constexpr unsigned kWallSeconds = 60;
constexpr rlim_t kCpuSeconds = 30;

// Sanitizer options are parsed left to right and the last setting wins, so appending to an
// existing LSAN_OPTIONS overrides print_suppressions but keeps the caller's other settings.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    bool lsan = false;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LSAN_OPTIONS=", 0) == 0) {
            entry += ":print_suppressions=0";
            lsan = true;
        }
        env.push_back(std::move(entry));
    }
    if (!lsan)
        env.push_back("LSAN_OPTIONS=suppressions=" QUIMBEL_SOURCE_DIR
                      "/scripts/lsan.supp:print_suppressions=0");
    return env;
}

// Least significant byte first, as RIFF needs on any host: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

} // namespace

// posix_spawn does not copy the (sanitizer-sized) address space of the test. The processor
// limit is set on the child right after it starts; the wall-clock guard kills it when it has
// not ended after kWallSeconds.
ChildRun RunChild(const std::vector<std::string>& argv, const fs::path& outFile, const fs::path& errFile,
                  const fs::path& workingFolder) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings = ChildEnvironment();
    // Pointers are taken only once envStrings is complete, since growing it could move the
    // strings; it must then stay unchanged until the spawn.
    std::vector<char*> env;
    for (std::string& e : envStrings)
        env.push_back(e.data());
    env.push_back(nullptr);

    ChildRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // After the opens, so that relative capture paths stay the caller's.
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. args[0] is used as a path, with no
    // PATH search.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // The test fails but carries on, and the caller gets exit -1, signal 0 and empty output.
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
        return run;
    }
    const rlimit cpu{kCpuSeconds, kCpuSeconds};
    prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        // A pidfd turns readable when its process ends, so poll returns 0 only after the full
        // 60,000 ms.
        pollfd ended{pidfd, POLLIN, 0};
        int ready = 0;
        while ((ready = poll(&ended, 1, static_cast<int>(kWallSeconds * 1000))) < 0 && errno == EINTR) {
        }
        if (ready == 0) kill(pid, SIGKILL);
        close(pidfd);
    }
    int status = 0;
    // Also reaps a child killed above, which then reports signal 9 and leaves exit at -1.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string SilentWav(unsigned frames) {
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 100 frames give 200 data bytes, 236 here and
    // a 244-byte file.
    Put32(w, 36 + frames * 2);
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, 1);
    Put32(w, 44100);
    Put32(w, 88200);
    Put16(w, 2);
    Put16(w, 16);
    w += "data";
    Put32(w, frames * 2);
    w += std::string(frames * 2, '\0');
    return w;
}

} // namespace testsupport
