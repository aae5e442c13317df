#include "HostProcess.h"

#include <unistd.h>

#include <stdexcept>

#include <gtest/gtest.h>

namespace randomtest {

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

HostRun Spawn(const std::vector<std::string>& argv, const fs::path& outFile, const fs::path& errFile) {
    return testsupport::RunChild(argv, outFile, errFile);
}

} // namespace

HostInstall::HostInstall(const std::map<std::string, std::string>& material,
                         const std::vector<std::string>& packArgs) {
    std::string pattern = (fs::temp_directory_path() / "quimbel-random-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_bin = m_root / "host";
    fs::create_directories(m_bin);
    for (const fs::path& from :
         {fs::path(OSTRELKA_HOST_PATH), fs::path(QUIMBEL_MODULE_PATH), fs::path(PLATFORM_LIBRARY_PATH)})
        fs::copy_file(from, m_bin / from.filename(), fs::copy_options::overwrite_existing);
    const fs::path folder = m_root / "material";
    for (const auto& [name, bytes] : material)
        WriteFile(folder / fs::u8path(name), bytes);
    std::vector<std::string> pack = {QUIMBEL_PACK_PATH, "create", folder.string(),
                                     (m_bin / "kyr_Quimbel.dat").string()};
    pack.insert(pack.end(), packArgs.begin(), packArgs.end());
    const HostRun packed = Spawn(pack, m_root / "pack.out", m_root / "pack.err");
    if (packed.exit != 0) throw std::runtime_error("quimbel-pack failed: " + packed.err);
    fs::create_directories(m_root / "shots");
}

HostInstall::~HostInstall() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

HostRun HostInstall::Run(const std::string& script, const std::vector<std::string>& args) {
    const fs::path file = m_root / ("script-" + std::to_string(m_runs) + ".txt");
    WriteFile(file, script);
    std::vector<std::string> all = {"--headless", "--script", file.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunArgs(all);
}

HostRun HostInstall::RunArgs(const std::vector<std::string>& args) {
    const int n = m_runs++;
    std::vector<std::string> argv = {(m_bin / "ostrelka-host").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, m_root / ("run-" + std::to_string(n) + ".out"),
                 m_root / ("run-" + std::to_string(n) + ".err"));
}

} // namespace randomtest
