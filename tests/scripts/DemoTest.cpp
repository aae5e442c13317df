// The demonstration a newcomer runs first: scripts/run-demo.sh on this build tree, with its
// output piped (as a CI log or `| less` catches it), writing into a temporary folder.
#include "tests/support/ChildProcess.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QUIMBEL_SOURCE_DIR;
const fs::path kBuild = QUIMBEL_BUILD_DIR;

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("quimbel-demo-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(DemoTest, RunsThroughAPipeAndWritesOnlyIntoItsOutputFolder) {
    const fs::path out = m_dir / "out";
    // pipefail as a careful caller sets it: a step that dies of SIGPIPE fails the whole line.
    const std::string line = "set -o pipefail; bash '" + (kSource / "scripts/run-demo.sh").string() + "' '" +
                             kBuild.string() + "' '" + out.string() + "' | cat";
    const testsupport::ChildRun run =
        testsupport::RunChild({"/bin/bash", "-c", line}, m_dir / "stdout", m_dir / "stderr");
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.signal, 0);

    const std::string session = testsupport::ReadFile(out / "session.jsonl");
    EXPECT_NE(session.find("{\"init\":0}"), std::string::npos) << session.substr(0, 2000);
    EXPECT_NE(session.find("\"session\":{"), std::string::npos);
    EXPECT_NE(session.find("{\"finalize\":0}"), std::string::npos);
    // A real session record: tasks, right and wrong answers, a time-out, the level.
    for (const char* field : {"\"total\":5,", "\"correct\":3,", "\"incorrect\":1,", "\"timeExp\":1,",
                              "\"levelStart\":1,", "\"scale\":100.0,"})
        EXPECT_NE(session.find(field), std::string::npos)
            << field << " in " << session.substr(session.find("\"session\""), 600);
    EXPECT_GT(fs::file_size(out / "shots" / "settings.png"), 1000u);
    EXPECT_GT(fs::file_size(out / "shots" / "task.png"), 1000u);
    EXPECT_GT(fs::file_size(out / "shots" / "solution.png"), 1000u);
    const std::string check = testsupport::ReadFile(out / "check.txt");
    EXPECT_NE(check.find("Result: the material loads without rejected lines."), std::string::npos) << check;
    EXPECT_FALSE(fs::is_empty(out / "Log"));

    // What the terminal shows: the check's headings, the session's lines, where it all went.
    EXPECT_NE(run.out.find("Rejected lines: 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("{\"finalize\":0}"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Written to " + out.string()), std::string::npos) << run.out;
}

} // namespace
