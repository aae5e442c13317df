#include "platform/win/ExePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

TEST(ExePath, IsTheRunningExecutable) {
    const AnsiString path = platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(std::filesystem::path(path).filename(), "rtl_tests") << "the process, not the library";
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(ExePath, GetModuleFileNameTruncatesSafely) {
    const AnsiString full = platform::ExecutablePath();
    char buf[300];
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), full.size());
    EXPECT_EQ(AnsiString(buf), full);

    for (unsigned size :
         {1u, 2u, 5u, static_cast<unsigned>(full.size()), static_cast<unsigned>(full.size() + 1)}) {
        char small[512];
        std::memset(small, 'X', sizeof small);
        const unsigned n = GetModuleFileNameA(nullptr, small, size);
        EXPECT_EQ(n, std::min<unsigned>(size - 1, full.size())) << size;
        EXPECT_EQ(small[n], '\0');
        EXPECT_EQ(small[size], 'X') << "nothing written past the buffer";
        EXPECT_EQ(AnsiString(small, n), full.substr(0, n));
    }
    char untouched = 'X';
    EXPECT_EQ(GetModuleFileNameA(nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 10), 0u);
    int dummy;
    EXPECT_EQ(GetModuleFileNameA(&dummy, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
}

} // namespace
