#pragma once
// The real host in a temporary folder as it ships (ostrelka-host, kyr_Quimbel.so and
// libplatform.so side by side, a kyr_Quimbel.dat packed with quimbel-pack), run on a script
// with its output caught. Every run has a processor and a wall-clock limit, so that a host that
// hangs ends as a failed run instead of a test that never returns.
#include "tests/support/ChildProcess.h"
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace randomtest {

namespace fs = std::filesystem;

using HostRun = testsupport::ChildRun;

class HostInstall {
public:
    // Files of the material folder (relative UTF-8 path -> bytes), packed into the archive.
    // packArgs go to quimbel-pack create after its folder and archive (--raw keeps broken media).
    explicit HostInstall(const std::map<std::string, std::string>& material,
                         const std::vector<std::string>& packArgs = {});
    ~HostInstall();
    HostInstall(const HostInstall&) = delete;
    HostInstall& operator=(const HostInstall&) = delete;

    const fs::path& Root() const { return m_root; }
    // Writes the script bytes and runs the host headless on them with these extra arguments.
    HostRun Run(const std::string& script, const std::vector<std::string>& args = {});
    // Runs the host with exactly these arguments.
    HostRun RunArgs(const std::vector<std::string>& args);

private:
    fs::path m_root, m_bin;
    int m_runs = 0;
};

using testsupport::SilentWav;

} // namespace randomtest
