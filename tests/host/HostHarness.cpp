#include "HostHarness.h"

#include <iconv.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

namespace hosttest {

std::vector<json> HostRun::All(const std::string& kind) const {
    std::vector<json> out;
    for (const json& line : lines)
        if (line.is_object() && line.contains(kind)) out.push_back(line[kind]);
    return out;
}

json HostRun::One(const std::string& kind) const {
    std::vector<json> all = All(kind);
    EXPECT_EQ(all.size(), 1u) << "output lines of kind " << kind << " in:\n" << out;
    return all.empty() ? json() : all.front();
}

std::vector<std::string> HostRun::Kinds() const {
    std::vector<std::string> kinds;
    for (const json& line : lines)
        kinds.push_back(line.is_object() && line.size() == 1 ? line.begin().key() : std::string("?"));
    return kinds;
}

std::string Cp1250ToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv knows no CP1250";
        return {};
    }
    std::string out(bytes.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        ADD_FAILURE() << "not Windows-1250 at byte " << (bytes.size() - inLeft);
    out.resize(out.size() - outLeft);
    return out;
}

namespace {

HostRun Spawn(const std::vector<std::string>& argv, const fs::path& outFile, const fs::path& errFile) {
    const testsupport::ChildRun child = testsupport::RunChild(argv, outFile, errFile);
    HostRun run;
    run.exit = child.exit;
    run.out = child.out;
    run.err = child.err;
    return run;
}

} // namespace

HostFolder::HostFolder() {
    std::string pattern = (fs::temp_directory_path() / "ostrelka-host-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_bin = m_root / "host";
    fs::create_directories(m_bin);
    for (const fs::path& from :
         {fs::path(OSTRELKA_HOST_PATH), fs::path(QUIMBEL_MODULE_PATH), fs::path(PLATFORM_LIBRARY_PATH)})
        fs::copy_file(from, m_bin / from.filename(), fs::copy_options::overwrite_existing);
}

HostFolder::~HostFolder() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

void HostFolder::BuildArchive(const Files& files) {
    const fs::path material = m_root / "material";
    fs::remove_all(material);
    fs::create_directories(material);
    for (const auto& [name, bytes] : files)
        WriteFile(material / fs::u8path(name), bytes);
    const HostRun packed = Spawn({QUIMBEL_PACK_PATH, "create", material.string(), Archive().string()},
                                 m_root / "pack.out", m_root / "pack.err");
    ASSERT_EQ(packed.exit, 0) << packed.err;
    ASSERT_TRUE(fs::exists(Archive()));
}

HostRun HostFolder::Run(const std::string& script, const std::vector<std::string>& args) {
    const fs::path file = m_root / ("script-" + std::to_string(m_runs) + ".txt");
    WriteFile(file, script);
    std::vector<std::string> all = {"--headless", "--script", file.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunArgs(all);
}

HostRun HostFolder::RunArgs(const std::vector<std::string>& args) {
    const int n = m_runs++;
    std::vector<std::string> argv = {(m_bin / "ostrelka-host").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    HostRun run = Spawn(argv, m_root / ("run-" + std::to_string(n) + ".out"),
                        m_root / ("run-" + std::to_string(n) + ".err"));
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        try {
            run.lines.push_back(json::parse(line));
        } catch (const json::parse_error& e) {
            ADD_FAILURE() << "an output line is not JSON: " << line << "\n" << e.what();
        }
    }
    return run;
}

const json* FindControl(const json& dump, const std::string& name) {
    for (const json& c : dump)
        if (c["name"] == name) return &c;
    return nullptr;
}

} // namespace hosttest
