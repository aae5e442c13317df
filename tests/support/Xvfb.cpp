/*
 * Starts a private X server and other programs for tests, and reads what they write while they
 * run. XvfbDisplay learns its display number through a pipe; LiveChild and RunQuiet start their
 * programs through Spawn, which passes on the test's environment with the caller's entries merged
 * in. Waits with a limit are measured with NowMs.
 */
#include "tests/support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {

namespace {

// The pointers reach into the given strings, which must stay alive and unchanged until the spawn
// call returns. argv and envp both need the closing null as their end mark.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// An extra entry replaces the inherited one of the same name. The comparison runs up to and
// including '=', so DISPLAY=:5 drops DISPLAY=:0 but leaves DISPLAYX=1 alone; each extra entry
// therefore has to contain a '='.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A steady clock keeps the deadlines right when the system time is changed.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Returns the child's pid, or -1 when it could not be started. A negative outFd or errFd leaves
// that stream as inherited; standard input is /dev/null, so a child reading it gets end of file
// instead of waiting.
pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, int outFd, int errFd,
            int extraFd = -1, int extraTarget = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, extraTarget);
    std::vector<std::string> env = Environment(extraEnv);
    std::vector<char*> args = Pointers(argv), envp = Pointers(env);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

XvfbDisplay::XvfbDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Forked rather than spawned: the server is told to end with the test process, however
    // that ends (a crash or an abort included), so no server outlives its test.
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // -displayfd makes Xvfb write the number it chose to descriptor 3.
        dup2(fds[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and unflushed buffers copied from the test process.
        _exit(127);
    }
    // If the parent kept this write end, read would not see end of file when the server died, and
    // the loop would run its full 20 seconds.
    close(fds[1]);
    if (m_pid <= 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start Xvfb (scripts/setup.sh installs it)";
        return;
    }
    std::string number;
    const int64_t deadline = NowMs() + 20000;
    while (NowMs() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[32];
        const ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0) break;
        number.append(buf, static_cast<size_t>(got));
        // A read may bring part of the number; the line break shows that it is whole.
        if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty()) {
        ADD_FAILURE() << "Xvfb gave no display number";
        return;
    }
    m_name = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

LiveChild::LiveChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::filesystem::path& errFile) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    m_pid = Spawn(argv, env, fds[1], err);
    close(fds[1]);
    if (err >= 0) close(err);
    m_stdout = fds[0];
    // Read drains the pipe until nothing is left, which needs a non-blocking read end. The child's
    // write end keeps its blocking mode.
    fcntl(m_stdout, F_SETFL, fcntl(m_stdout, F_GETFL) | O_NONBLOCK);
}

LiveChild::~LiveChild() {
    if (m_pid > 0 && !Exited()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_stdout >= 0) close(m_stdout);
}

const std::string& LiveChild::Read(int ms) {
    if (m_stdout < 0) return m_out;
    pollfd p{m_stdout, POLLIN, 0};
    if (poll(&p, 1, ms) > 0) {
        char buf[4096];
        ssize_t got;
        while ((got = read(m_stdout, buf, sizeof buf)) > 0)
            m_out.append(buf, static_cast<size_t>(got));
    }
    return m_out;
}

bool LiveChild::Exited(int* code) {
    // waitpid reports the end of a child once, so the result is stored for later calls.
    if (!m_exited && m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    if (code) *code = m_code;
    return m_exited;
}

bool LiveChild::WaitExit(int ms, int* code) {
    const int64_t deadline = NowMs() + ms;
    while (!Exited(code)) {
        if (NowMs() >= deadline) return false;
        // Reading while waiting keeps the child from blocking on a full pipe; the Read(0) after
        // the loop fetches what it wrote last.
        Read(20);
    }
    Read(0);
    return true;
}

// The result -1 covers a failed start, a timeout that ended in SIGKILL, and death by a signal.
int RunQuiet(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds) {
    const int devnull = open("/dev/null", O_WRONLY);
    const pid_t pid = Spawn(argv, env, devnull, devnull);
    if (devnull >= 0) close(devnull);
    if (pid <= 0) return -1;
    const int64_t deadline = NowMs() + seconds * 1000;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (NowMs() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        // With no descriptors poll is a 10 ms sleep.
        poll(nullptr, 0, 10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
