// Memory over many sessions in one process: the headless host with a store on disk runs one
// short session after another, and its resident size, read from /proc while it runs, must not
// grow with the number of sessions. The count is QUIMBEL_SOAK_SESSIONS (default 300, a few
// seconds; the full soak is 1000); sizes are compared after a tenth of them and at the end.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "tests/host/HostHarness.h"
#include "tests/support/Xvfb.h"

namespace hosttest {
namespace {

long ResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(HostSoak, ResidentSizeStaysFlatOverManySessionsInOneProcess) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks in its quarantine: resident size says nothing there.
    GTEST_SKIP() << "resident size is not measurable under AddressSanitizer";
#endif
    const char* asked = std::getenv("QUIMBEL_SOAK_SESSIONS");
    const size_t sessions = asked ? std::strtoul(asked, nullptr, 10) : 300;
    ASSERT_GE(sessions, 100u);
    HostFolder host;
    host.BuildArchive(TwoItems());
    // Two tasks judged, one broken off: dialogs, sounds, a stored record and the overview.
    std::string script = "patient Ala\n";
    for (size_t i = 0; i < sessions; ++i)
        script += "start\nuntil state 3\nwait 2\nkey T\nuntil state 3\nkey N\nuntil state 9\nkey Esc\nkey "
                  "Esc\nend\n";
    // It keeps running after the last session, so that its size can still be read.
    script += "wait 1\n";
    for (int i = 0; i < 2000; ++i)
        script += "dump\n";
    WriteFile(host.Root() / "soak.txt", script);
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string(), "--headless", "--script",
                                  (host.Root() / "soak.txt").string(), "--data",
                                  (host.Root() / "data").string(), "--clock", "2026-12-31T10:00:00"},
                                 {}, host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    // Reading only as far as needed keeps the host at most a pipe's worth of output ahead.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    long early = -1, late = -1;
    for (size_t seen = 0; late < 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << seen << " sessions";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        seen = Count(child.Read(100), "{\"session\":");
        if (early < 0 && seen >= sessions / 10) early = ResidentKb(child.Pid());
        if (seen >= sessions) late = ResidentKb(child.Pid());
    }
    ::kill(child.Pid(), SIGKILL);
    child.WaitExit(10000);
    std::printf("resident size after %zu sessions: %ld kB, after %zu: %ld kB\n", sessions / 10, early,
                sessions, late);
    EXPECT_EQ(Count(child.Output(), "\"record\":{"), Count(child.Output(), "{\"session\":"))
        << "every session had its record";
    EXPECT_LT(late - early, 2048) << "kB grown from session " << sessions / 10 << " to " << sessions;
}

} // namespace
} // namespace hosttest
