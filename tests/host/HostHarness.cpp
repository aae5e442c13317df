#include "HostHarness.h"

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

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

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) ADD_FAILURE() << "cannot write " << p;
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

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// The environment of this process for the host, except that a sanitizer build of the host
// keeps the summary of its leak suppressions off standard error, which the tests read, and
// takes the project's suppressions when none were given.
std::vector<std::string> ChildEnvironment() {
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

// Runs a program with its output caught in files; no shell, so no quoting.
HostRun Spawn(const std::vector<std::string>& argv, const fs::path& outFile, const fs::path& errFile) {
    HostRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings = ChildEnvironment();
    std::vector<char*> env;
    for (std::string& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

} // namespace

std::string SilentWav(unsigned frames) {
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

double DateTimeValue(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{unsigned(month)} / std::chrono::day{unsigned(day)}};
    const sys_days epoch{std::chrono::year{1899} / December / 30};
    return static_cast<double>((date - epoch).count()) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

HostFolder::HostFolder() {
    std::string pattern = (fs::temp_directory_path() / "ostrelka-host-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_bin = m_root / "host";
    fs::create_directories(m_bin);
    for (const fs::path& from : {fs::path(OSTRELKA_HOST_PATH), fs::path(QUIMBEL_MODULE_PATH), fs::path(PLATFORM_LIBRARY_PATH)})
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
    for (const auto& [name, bytes] : files) WriteFile(material / fs::u8path(name), bytes);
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
    HostRun run = Spawn(argv, m_root / ("run-" + std::to_string(n) + ".out"), m_root / ("run-" + std::to_string(n) + ".err"));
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

} // namespace hosttest
