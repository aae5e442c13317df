#pragma once
// Real-time screen tests: a private X server (Xvfb) and programs whose output is read while
// they run. The only tests on real time; each waits for what it needs, never for a fixed time.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// An Xvfb server on a free display number, for the life of the object.
class XvfbDisplay {
public:
    XvfbDisplay(int width = 1280, int height = 1024);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", empty when the server did not start (the test has failed then).
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// A program running beside the test, standard output read as it comes, standard error in a
// file. Killed when the object goes, unless it has exited.
class LiveChild {
public:
    // `env` entries ("NAME=value") are added to the test's environment.
    LiveChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::filesystem::path& errFile);
    ~LiveChild();
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Appends what the program wrote, waiting at most `ms` for something; returns all so far.
    const std::string& Read(int ms);
    const std::string& Output() const { return m_out; }
    // True once the program has ended; its exit code (or -1 for a signal) in `code`.
    bool Exited(int* code = nullptr);
    // Waits at most `ms` for the program to end.
    bool WaitExit(int ms, int* code = nullptr);

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    bool m_exited = false;
    int m_code = -1;
    std::string m_out;
};

// Runs a program to its end (at most `seconds`) and returns its exit code, -1 on failure.
int RunQuiet(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds = 20);

} // namespace testsupport
