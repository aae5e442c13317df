// memistream: a stream over a private copy of one entry.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "archive/MemIStream.h"
#include "archive/ResDatFile.h"
#include "tests/archive/ArchiveFixture.h"

namespace {

using namespace archive_test;

// Opens an archive, wraps one entry in a stream and checks that the stream has the entry's exact
// bytes and length. The fixture writes one small archive per test, and each test opens its own
// reader on it. Where the text can't be had, the stream holds a single zero byte, so a length of 1
// marks a missing text and 0 an empty one. ReadAll runs to the end of the stream and leaves it
// failed, so a test must clear it before seeking again.
std::string ReadAll(std::istream& in) {
    std::string out;
    for (int c; (c = in.get()) != EOF;)
        out.push_back(char(c));
    return out;
}

class MemIStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The explicit length 3 keeps the zero byte and the b behind it; a plain literal would end
        // at the zero.
        path = dir.Write("a.dat", Archive({"quimbel.txt", "empty.txt", "zeros.bin"},
                                          {"pierwsza linia\r\ndruga", "", std::string("a\0b", 3)}));
    }
    TempDir dir;
    std::string path;
};

TEST_F(MemIStreamTest, CoversExactlyTheEntry) {
    RESDATFILE r(path);
    memistream ms(r, "QUIMBEL.TXT");
    // 14 characters, CR and LF, then 5 characters: 14 + 2 + 5 = 21.
    EXPECT_EQ(ms.size(), 21);
    std::string line;
    ASSERT_TRUE(std::getline(ms.stream(), line));
    EXPECT_EQ(line, "pierwsza linia\r");
    ASSERT_TRUE(std::getline(ms.stream(), line));
    EXPECT_EQ(line, "druga");
    EXPECT_TRUE(ms.stream().eof());
    EXPECT_FALSE(std::getline(ms.stream(), line));
}

TEST_F(MemIStreamTest, ZeroBytesInsideAreData) {
    RESDATFILE r(path);
    memistream ms(&r, "zeros.bin");
    EXPECT_EQ(ReadAll(ms.stream()), std::string("a\0b", 3));
}

TEST_F(MemIStreamTest, EmptyEntryGivesAnEmptyStream) {
    RESDATFILE r(path);
    memistream ms(r, "empty.txt");
    EXPECT_EQ(ms.size(), 0);
    EXPECT_EQ(ms.stream().get(), EOF);
    EXPECT_TRUE(ms.stream().eof());
}

TEST_F(MemIStreamTest, AbsentTextReadsAsOneZeroCharacter) {
    RESDATFILE r(path);
    RESDATFILE failed(dir.File("missing.dat"));
    ASSERT_EQ(failed.error(), -1);
    struct Case {
        const char* what;
        RESDATFILE* reader;
        const char* name;
    } cases[] = {{"absent name", &r, "brak.txt"},
                 {"failed reader", &failed, "quimbel.txt"},
                 {"no reader", nullptr, "quimbel.txt"}};
    for (const Case& c : cases) {
        memistream ms(c.reader, c.name);
        EXPECT_EQ(ms.size(), 1) << c.what;
        EXPECT_EQ(ms.stream().get(), 0) << c.what;
        EXPECT_EQ(ms.stream().get(), EOF) << c.what;
    }
}

TEST_F(MemIStreamTest, OutlivesItsReaderAndSeeks) {
    auto r = std::make_unique<RESDATFILE>(path);
    memistream ms(*r, "quimbel.txt");
    r.reset();
    std::string word;
    ms.stream() >> word;
    EXPECT_EQ(word, "pierwsza");
    ms.stream().seekg(0);
    EXPECT_EQ(ms.stream().tellg(), 0);
    EXPECT_EQ(ReadAll(ms.stream()), "pierwsza linia\r\ndruga");
    // ReadAll left the fail bit set, and seekg does nothing on a failed stream.
    ms.stream().clear();
    ms.stream().seekg(-5, std::ios_base::end);
    EXPECT_EQ(ReadAll(ms.stream()), "druga");
    ms.stream().clear();
    ms.stream().seekg(1, std::ios_base::end); // past the end: refused
    EXPECT_TRUE(ms.stream().fail());
}

TEST_F(MemIStreamTest, EntryCutAfterOpeningReadsAsAbsent) {
    RESDATFILE r(path);
    // The directory alone takes 84 bytes, so no entry data survive a cut to 40, while the open
    // reader still lists the name.
    std::filesystem::resize_file(path, 40);
    memistream ms(r, "quimbel.txt");
    EXPECT_EQ(ms.size(), 1);
    EXPECT_EQ(ms.stream().get(), 0);
}

} // namespace
