#pragma once
// A folder of the running test's own below the temporary folder, emptied and made afresh.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// prefix-<pid>-<test name>; parameterised tests are named "Name/3", which becomes one folder
// level "Name-3".
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    std::string leaf = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : leaf)
        if (c == '/') c = '-';
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + leaf);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The temporary folder with a closing '/', as ::testing::TempDir() gives it, but the one the
// build gives the tests (TMPDIR, inside the build tree) rather than gtest's /tmp.
inline std::string TestTempDir() {
    return (std::filesystem::temp_directory_path() / "").string();
}

} // namespace testsupport
