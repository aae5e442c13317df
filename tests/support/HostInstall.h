#pragma once
// The real host in a temporary folder as a therapy program ships it: ostrelka-host,
// kyr_Quimbel.so and libplatform.so side by side in bin/, an archive packed there with
// quimbel-pack, and runs of the host with their output caught in numbered files beside it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace testsupport {

struct HostBinaries {
    fs::path host, module, platform, pack;
};

class HostInstall {
public:
    // A fresh folder below the temporary folder (its name starts with `prefix`) with the three
    // binaries copied into Bin(); throws when it cannot be made.
    HostInstall(const std::string& prefix, const HostBinaries& binaries);
    ~HostInstall(); // removes the folder
    HostInstall(const HostInstall&) = delete;
    HostInstall& operator=(const HostInstall&) = delete;

    const fs::path& Root() const { return m_root; }
    const fs::path& Bin() const { return m_bin; }

    // Writes the files (relative UTF-8 path -> bytes) into a fresh Root()/material and packs
    // them into Bin()/kyr_Quimbel.dat; the packer's run. packArgs go to quimbel-pack create
    // after its folder and archive (--raw keeps broken media).
    ChildRun Pack(const std::map<std::string, std::string>& files,
                  const std::vector<std::string>& packArgs = {});
    // Writes the script beside the captures and runs the host headless on it with these extra
    // arguments.
    ChildRun Run(const std::string& script, const std::vector<std::string>& args = {});
    // Runs the host with exactly these arguments.
    ChildRun RunArgs(const std::vector<std::string>& args);

private:
    HostBinaries m_binaries;
    fs::path m_root, m_bin;
    int m_runs = 0;
};

} // namespace testsupport
