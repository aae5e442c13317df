// The Debian package: built with cpack from this build tree, unpacked with dpkg-deb -x into a
// scratch folder, and its launcher run headless on the packaged demo archive, the way a user's
// first start prepares their own program folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ChildRun;
using testsupport::ReadFile;
using testsupport::WriteFile;

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "ostrelka-package-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

ChildRun Spawn(const Scratch& s, const std::vector<std::string>& argv) {
    static int n = 0;
    ++n;
    return testsupport::RunChild(argv, s.Path() / ("run-" + std::to_string(n) + ".out"),
                                 s.Path() / ("run-" + std::to_string(n) + ".err"));
}

std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(json::parse(line));
    return lines;
}

json Kind(const std::vector<json>& lines, const std::string& kind) {
    for (const json& l : lines)
        if (l.contains(kind)) return l[kind];
    ADD_FAILURE() << "no " << kind << " line";
    return json();
}

TEST(Package, BuiltUnpackedAndItsLauncherRunsTheDemoFromAProgramFolderOfTheUsersOwn) {
    if (std::string(DEMO_ARCHIVE).empty()) GTEST_SKIP() << "this build makes no demo archive";
    Scratch s;
    // No compression: the test needs the package's contents, not its size.
    const ChildRun packed =
        Spawn(s, {CPACK_COMMAND, "-G", "DEB", "--config", CPACK_CONFIG, "-B", (s.Path() / "out").string(),
                  "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=none"});
    ASSERT_EQ(packed.exit, 0) << packed.out << packed.err;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(s.Path() / "out"))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << packed.out;

    const ChildRun fields = Spawn(s, {"/usr/bin/dpkg-deb", "-f", deb.string(), "Package", "Depends"});
    ASSERT_EQ(fields.exit, 0) << fields.err;
    for (const char* dependency : {"Package: ostrelka", "fonts-liberation2", "libsqlite3-0", "libsdl2-2.0-0",
                                   "libcairo2", "libpango-1.0-0", "libjpeg62-turbo"})
        EXPECT_NE(fields.out.find(dependency), std::string::npos) << dependency << " in\n" << fields.out;

    const fs::path root = s.Path() / "root";
    ASSERT_EQ(Spawn(s, {"/usr/bin/dpkg-deb", "-x", deb.string(), root.string()}).exit, 0);
    const fs::path lib = root / "usr/lib/ostrelka";
    for (const char* name :
         {"ostrelka-host", "kyr_Quimbel.so", "libplatform.so", "quimbel-pack", "kyr_Quimbel.dat"})
        EXPECT_TRUE(fs::is_regular_file(lib / name)) << name;
    EXPECT_EQ(fs::file_size(lib / "kyr_Quimbel.dat"), fs::file_size(DEMO_ARCHIVE));
    const std::string desktop = ReadFile(root / "usr/share/applications/ostrelka.desktop");
    EXPECT_NE(desktop.find("Exec=ostrelka\n"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=ostrelka\n"), std::string::npos);
    // The running window's class (the host's SDL backend sets it) meets the menu entry.
    EXPECT_NE(desktop.find("StartupWMClass=ostrelka\n"), std::string::npos);
    // No error, warning or hint from the desktop's own checker (scripts/setup.sh installs it).
    const ChildRun validate = Spawn(
        s, {"/usr/bin/desktop-file-validate", (root / "usr/share/applications/ostrelka.desktop").string()});
    EXPECT_EQ(validate.exit, 0) << validate.out << validate.err;
    EXPECT_EQ(validate.out + validate.err, "") << "desktop-file-validate";
    EXPECT_TRUE(fs::exists(root / "usr/share/icons/hicolor/scalable/apps/ostrelka.svg"));
    EXPECT_TRUE(fs::is_symlink(root / "usr/bin/quimbel-pack"));

    // The first start: a user whose data folder is empty.
    const fs::path home = s.Path() / "home";
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const fs::path script = s.Path() / "session.txt";
    WriteFile(script, "patient Demo\nset QuimbelCkPowiedzenia 1\nstart 1 2\nkey Esc\nkey Esc\nend\n");
    const fs::path data = s.Path() / "data";
    const std::vector<std::string> launch = {(root / "usr/bin/ostrelka").string(),
                                             "--headless",
                                             "--script",
                                             script.string(),
                                             "--data",
                                             data.string(),
                                             "--clock",
                                             "2026-12-31T10:00:00"};
    ChildRun first = Spawn(s, launch);
    ASSERT_EQ(first.exit, 0) << first.err;
    auto lines = JsonLines(first.out);
    EXPECT_EQ(Kind(lines, "init"), 0) << "the packaged demo archive loads";
    EXPECT_EQ(Kind(lines, "session")["result"], 2);
    EXPECT_EQ(Kind(lines, "patient")["created"], true);

    const fs::path program = home / ".local/share/ostrelka/program";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(program / "ostrelka-host")));
    for (const char* name : {"kyr_Quimbel.so", "libplatform.so", "quimbel-pack", "kyr_Quimbel.dat"}) {
        ASSERT_TRUE(fs::is_symlink(program / name)) << name;
        EXPECT_EQ(fs::canonical(program / name), fs::canonical(lib / name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(program / "Log" / "kyr_Quimbel"))
        << "the module logs beside the running host";
    EXPECT_TRUE(fs::exists(data / "ostrelka.db"));

    // An author's own archive, made with the packaged tool from the PATH's link, replaces the
    // demo's link and stays in place at the next start.
    WriteFile(s.Path() / "own/Quimbel.txt", "DPOW 1 1 3 Mówić do ściany.\n");
    const ChildRun own = Spawn(s, {(root / "usr/bin/quimbel-pack").string(), "create",
                                   (s.Path() / "own").string(), (s.Path() / "own.dat").string()});
    ASSERT_EQ(own.exit, 0) << own.err;
    fs::remove(program / "kyr_Quimbel.dat");
    fs::copy_file(s.Path() / "own.dat", program / "kyr_Quimbel.dat");
    ChildRun second = Spawn(s, launch);
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_EQ(Kind(JsonLines(second.out), "init"), 0);
    EXPECT_EQ(Kind(JsonLines(second.out), "patient")["sessions"], 1);
    EXPECT_FALSE(fs::is_symlink(program / "kyr_Quimbel.dat"));
    EXPECT_EQ(ReadFile(program / "kyr_Quimbel.dat"), ReadFile(s.Path() / "own.dat"));

    // A data folder that is a file: a clear message in both languages, exit 2, no host run.
    WriteFile(s.Path() / "plik", "x");
    ::setenv("XDG_DATA_HOME", (s.Path() / "plik").c_str(), 1);
    const ChildRun onFile = Spawn(s, launch);
    EXPECT_EQ(onFile.exit, 2);
    EXPECT_NE(onFile.err.find("nie jest folderem"), std::string::npos) << onFile.err;
    EXPECT_NE(onFile.err.find("is not a folder"), std::string::npos) << onFile.err;
    EXPECT_EQ(onFile.out, "");
    ::unsetenv("XDG_DATA_HOME");

    // A read-only HOME: the prepared folder starts as it is, and a folder still to be made is
    // refused with a clear message. Root writes through permissions, so it gets a read-only
    // bind mount in a mount namespace of its own; without one this part cannot run.
    auto readOnly = [&](const std::vector<std::string>& argv) {
        if (::geteuid() != 0) return argv;
        std::vector<std::string> wrapped = {
            "/usr/bin/unshare",
            "-m",
            "/bin/sh",
            "-c",
            "mount --bind \"$HOME\" \"$HOME\" && mount -o remount,bind,ro \"$HOME\" "
            "&& exec \"$@\"",
            "sh"};
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        return wrapped;
    };
    if (::geteuid() != 0)
        fs::permissions(home, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    const ChildRun probe = Spawn(s, readOnly({"/usr/bin/touch", (home / "zapis").string()}));
    if (probe.exit == 0 || fs::exists(home / "zapis")) {
        std::cout << "[ SKIPPED  ] no read-only HOME can be made here\n";
    } else {
        // Nothing to write: the links and the copied host are as the installed files want them.
        const ChildRun prepared = Spawn(s, readOnly(launch));
        EXPECT_EQ(prepared.exit, 0) << prepared.err;
        EXPECT_EQ(Kind(JsonLines(prepared.out), "init"), 0);
        ::setenv("XDG_DATA_HOME", (home / "inne").c_str(), 1);
        const ChildRun unmade = Spawn(s, readOnly(launch));
        EXPECT_EQ(unmade.exit, 2);
        EXPECT_NE(unmade.err.find("nie można przygotować folderu programu"), std::string::npos) << unmade.err;
        EXPECT_NE(
            unmade.err.find("cannot prepare the program folder " + (home / "inne/ostrelka/program").string()),
            std::string::npos)
            << unmade.err;
        EXPECT_EQ(unmade.out, "");
        ::unsetenv("XDG_DATA_HOME");
    }
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::add);
}

} // namespace
