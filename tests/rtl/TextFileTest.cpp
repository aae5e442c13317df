/*
 * Checks platform::OpenFile, which yields an ordinary stdio FILE* with Windows text rules: text
 * modes write a line feed as CR LF and turn it back on reading, binary modes pass bytes through.
 * The TestDir fixture gives each test a fresh folder. Base() names that folder with backslashes
 * for OpenFile, while m_root names it natively so that the raw bytes can be checked behind the
 * module's back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestDir.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Opens in binary so the bytes arrive as stored; a file that cannot be opened gives an empty
// string.
std::string ReadRaw(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TextFile : public TestDir {};

TEST_F(TextFile, AppendInTextModeWritesCrLfAlsoInsideMessages) {
    const AnsiString path = Base() + "31.12.2026.log";
    for (const char* message : {"a\nb", "Lista brakujących zasobów:\nNr: 1:\tx.wav"_pl}) {
        // Opened anew for each message, so the second pass also proves that "at" keeps what the
        // first one wrote.
        FILE* f = platform::OpenFile(path, "at");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%s > %s\n", "10:05:07", message);
        // Buffered output may fail only when it is flushed, so the result of closing counts too.
        ASSERT_EQ(std::fclose(f), 0);
    }
    EXPECT_EQ(ReadRaw(m_root / "31.12.2026.log"), "10:05:07 > a\r\nb\r\n10:05:07 > Lista brakuj\xB9"
                                                  "cych zasob\xF3w:\r\nNr: 1:\tx.wav\r\n");
}

TEST_F(TextFile, LargeWritesAndLoneLineFeeds) {
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += "line " + std::to_string(i) + "\n";
    FILE* f = platform::OpenFile(Base() + "big.txt", "wt");
    ASSERT_NE(f, nullptr);
    // The count must be that of the caller's bytes, without the carriage returns added on the way
    // to disk.
    ASSERT_EQ(std::fwrite(big.data(), 1, big.size(), f), big.size());
    std::fputs("\n\nend", f);
    std::fclose(f);
    std::string expected;
    for (char c : big + "\n\nend")
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadRaw(m_root / "big.txt"), expected);

    // Reading in text mode gives the line feeds back.
    f = platform::OpenFile(Base() + "big.txt", "rt");
    ASSERT_NE(f, nullptr);
    std::string back;
    // An odd size makes the chunk ends fall at changing places within the lines.
    char buf[777];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        back.append(buf, n);
    std::fclose(f);
    EXPECT_EQ(back, big + "\n\nend");
}

TEST_F(TextFile, TextReadKeepsALoneCarriageReturn) {
    // Only a CR directly before an LF may vanish. The last CR has no following byte to decide by
    // and must still come out. The temporary stream closes at the end of this statement, before
    // the file is reopened.
    std::ofstream(m_root / "cr.txt", std::ios::binary) << "a\rb\r\nc\r";
    FILE* f = platform::OpenFile(Base() + "cr.txt", "rt");
    ASSERT_NE(f, nullptr);
    char buf[32];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "a\rb\nc\r");
}

TEST_F(TextFile, BinaryModesAreUntouchedAndSeek) {
    FILE* f = platform::OpenFile(Base() + "bin.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("ab\ncd\n", f);
    std::fclose(f);
    EXPECT_EQ(ReadRaw(m_root / "bin.dat"), "ab\ncd\n");
    f = platform::OpenFile(Base() + "bin.dat", "rb");
    ASSERT_NE(f, nullptr);
    // Offset 3 is just past "ab\n", which leaves three bytes for a read that asks for eight.
    ASSERT_EQ(std::fseek(f, 3, SEEK_SET), 0);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, 8, f), 3u) << "a short read is reported, not padded";
    EXPECT_EQ(std::string(buf, 3), "cd\n");
    std::fclose(f);
}

TEST_F(TextFile, FailuresReturnNull) {
    // Append mode would create a missing file, but not the missing folder above it.
    EXPECT_EQ(platform::OpenFile(Base() + "missing\\x.log", "at"), nullptr);
    EXPECT_EQ(platform::OpenFile(Base() + "missing.txt", "rb"), nullptr);
    EXPECT_EQ(platform::OpenFile(Base() + "missing.txt", "rt"), nullptr);
    EXPECT_EQ(platform::OpenFile("", "rb"), nullptr);
    EXPECT_EQ(platform::OpenFile(Base() + "x", nullptr), nullptr);
}

} // namespace
