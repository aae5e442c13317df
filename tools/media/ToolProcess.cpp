/*
 * Starts outside programs, waits for them and keeps the beginning of what they print, and spreads
 * numbered jobs over threads. RunProgram sends both output streams to one unlinked temporary file
 * and reads it once the program has ended; a program that cannot start or is killed leaves the
 * exit code at -1. RunParallel keeps its counter, lock and first exception in its own frame, which
 * the workers share until they are joined.
 */
#include "tools/media/ToolProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

extern char** environ;

namespace toolmedia {

ProgramRun RunProgram(const std::vector<std::string>& argv) {
    ProgramRun run;
    if (argv.empty()) return run;
    // The program's messages go to an unnamed file: a pipe would need a reader thread, and
    // these programs say little.
    char capture[] = "/tmp/quimbel-run-XXXXXX";
    // Close-on-exec: the threads of RunParallel start programs at once, and each must not keep
    // the others' files open.
    const int fd = ::mkostemp(capture, O_CLOEXEC);
    if (fd < 0) {
        run.output = "cannot create a temporary file";
        return run;
    }
    ::unlink(capture);
    // The pointers borrow the strings of argv, which outlive the call; posix_spawnp needs the
    // closing null.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    // Both streams share one file offset, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ::close(fd);
        run.output = "cannot start " + argv[0];
        return run;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    char buffer[4096];
    // The program's writes moved the shared offset to the end, so the read names offset 0 itself.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n > 0) run.output.assign(buffer, size_t(n));
    while (!run.output.empty() && (run.output.back() == '\n' || run.output.back() == '\r'))
        run.output.pop_back();
    ::close(fd);
    return run;
}

bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With <= a trailing colon still yields its last, empty element, which stands for the current
    // folder.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void RunParallel(size_t count, unsigned jobs, const std::function<void(size_t)>& job,
                 const std::function<void(size_t)>& done) {
    // hardware_concurrency may return 0 when the number is unknown.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = unsigned(std::min<size_t>(jobs, std::max<size_t>(count, 1)));
    std::atomic<size_t> next{0};
    std::mutex lock;
    size_t finished = 0;
    std::exception_ptr first;
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!first) first = std::current_exception();
                // Jobs already running still finish.
                next = count; // stop handing out work
            }
            // The catch block's guard is gone by now, so this does not lock twice. done must not
            // throw, being called outside the try.
            std::lock_guard<std::mutex> guard(lock);
            ++finished;
            if (done) done(finished);
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker too: 4 jobs mean 3 new threads.
    for (unsigned t = 1; t < jobs; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    if (first) std::rethrow_exception(first);
}

} // namespace toolmedia
