/*
 * Sets up a throwaway installation of the host and runs programs from it. The constructor fills
 * the folder, Pack puts an archive beside the copied binaries, and Run and RunArgs start the
 * copied host, so a test that needs the archive calls Pack first.
 */
#include "tests/support/HostInstall.h"

#include <unistd.h>

#include <stdexcept>

namespace testsupport {

HostInstall::HostInstall(const std::string& prefix, const HostBinaries& binaries) : m_binaries(binaries) {
    // mkdtemp overwrites the six X in place, so the string must be writable and afterwards holds
    // the real folder name.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_bin = m_root / "host";
    fs::create_directories(m_bin);
    for (const fs::path& from : {binaries.host, binaries.module, binaries.platform})
        fs::copy_file(from, m_bin / from.filename(), fs::copy_options::overwrite_existing);
}

HostInstall::~HostInstall() {
    // With an error_code a failed removal does not throw; an exception leaving a destructor would
    // end the test program.
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

ChildRun HostInstall::Pack(const std::map<std::string, std::string>& files,
                           const std::vector<std::string>& packArgs) {
    const fs::path material = m_root / "material";
    // Files of an earlier Pack would otherwise end up in the new archive too.
    fs::remove_all(material);
    fs::create_directories(material);
    for (const auto& [name, bytes] : files)
        WriteFile(material / fs::u8path(name), bytes);
    std::vector<std::string> pack = {m_binaries.pack.string(), "create", material.string(),
                                     (m_bin / "kyr_Quimbel.dat").string()};
    pack.insert(pack.end(), packArgs.begin(), packArgs.end());
    return RunChild(pack, m_root / "pack.out", m_root / "pack.err");
}

ChildRun HostInstall::Run(const std::string& script, const std::vector<std::string>& args) {
    // m_runs is just read here; RunArgs uses the same value and then advances it, so a first Run
    // has script-0.txt, run-0.out and run-0.err.
    const fs::path file = m_root / ("script-" + std::to_string(m_runs) + ".txt");
    WriteFile(file, script);
    std::vector<std::string> all = {"--headless", "--script", file.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunArgs(all);
}

ChildRun HostInstall::RunArgs(const std::vector<std::string>& args) {
    const int n = m_runs++;
    std::vector<std::string> argv = {(m_bin / m_binaries.host.filename()).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunChild(argv, m_root / ("run-" + std::to_string(n) + ".out"),
                    m_root / ("run-" + std::to_string(n) + ".err"));
}

} // namespace testsupport
