#pragma once
// A fresh folder per test under the test temp folder, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TestDir : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::path(::testing::TempDir()) /
                 (std::string("rtl_") + info->test_suite_name() + "_" + info->name() + "_" +
                  std::to_string(getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override {
        std::error_code ec;
        // Read-only files are made writable so the folder can go.
        for (auto& e : std::filesystem::recursive_directory_iterator(m_root, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_root, ec);
    }
    // The root as the module writes paths: Windows-1250 with "\" separators and a trailing one.
    std::string Base() const {
        std::string s = m_root.string() + "/";
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }
    std::filesystem::path m_root;
};
