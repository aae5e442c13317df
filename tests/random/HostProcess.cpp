#include "HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace randomtest {

namespace {

// Generous: a sanitizer build runs a long script in well under a second.
constexpr unsigned kWallSeconds = 60;
constexpr rlim_t kCpuSeconds = 30;

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// This process's environment, except that a sanitizer build of the host takes the project's
// leak suppressions and keeps their summary off standard error.
std::vector<std::string> ChildEnvironment()
{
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
    if (!lsan) env.push_back("LSAN_OPTIONS=suppressions=" QUIMBEL_SOURCE_DIR "/scripts/lsan.supp:print_suppressions=0");
    return env;
}

// Runs a program with standard output and error caught in files; no shell, so no quoting.
// posix_spawn does not copy the (sanitizer-sized) address space of the test. The processor
// limit is set on the child right after it starts; the wall-clock guard kills it when it has not
// ended after kWallSeconds.
HostRun Spawn(const std::vector<std::string>& argv, const fs::path& outFile, const fs::path& errFile)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings = ChildEnvironment();
    std::vector<char*> env;
    for (std::string& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);

    HostRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
        return run;
    }
    const rlimit cpu{kCpuSeconds, kCpuSeconds};
    prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int ready = 0;
        while ((ready = poll(&ended, 1, static_cast<int>(kWallSeconds * 1000))) < 0 && errno == EINTR) {
        }
        if (ready == 0) kill(pid, SIGKILL);
        close(pidfd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

} // namespace

std::string SilentWav(unsigned frames)
{
    std::string w = "RIFF";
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

HostInstall::HostInstall(const std::map<std::string, std::string>& material)
{
    std::string pattern = (fs::temp_directory_path() / "quimbel-random-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_bin = m_root / "host";
    fs::create_directories(m_bin);
    for (const fs::path& from :
         {fs::path(OSTRELKA_HOST_PATH), fs::path(QUIMBEL_MODULE_PATH), fs::path(PLATFORM_LIBRARY_PATH)})
        fs::copy_file(from, m_bin / from.filename(), fs::copy_options::overwrite_existing);
    const fs::path folder = m_root / "material";
    for (const auto& [name, bytes] : material) WriteFile(folder / fs::u8path(name), bytes);
    const HostRun packed = Spawn({QUIMBEL_PACK_PATH, "create", folder.string(), (m_bin / "kyr_Quimbel.dat").string()},
                                 m_root / "pack.out", m_root / "pack.err");
    if (packed.exit != 0) throw std::runtime_error("quimbel-pack failed: " + packed.err);
    fs::create_directories(m_root / "shots");
}

HostInstall::~HostInstall()
{
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

HostRun HostInstall::Run(const std::string& script, const std::vector<std::string>& args)
{
    const fs::path file = m_root / ("script-" + std::to_string(m_runs) + ".txt");
    WriteFile(file, script);
    std::vector<std::string> all = {"--headless", "--script", file.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunArgs(all);
}

HostRun HostInstall::RunArgs(const std::vector<std::string>& args)
{
    const int n = m_runs++;
    std::vector<std::string> argv = {(m_bin / "ostrelka-host").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, m_root / ("run-" + std::to_string(n) + ".out"), m_root / ("run-" + std::to_string(n) + ".err"));
}

} // namespace randomtest
