// The archive builder: what it writes is what the reader finds, byte for byte, and what the
// reader could not index is refused with a message.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "archive/ResDatFile.h"
#include "archive/ResDatWriter.h"
#include "platform/rtl/Cp1250.h"
#include "tests/archive/ArchiveFixture.h"

namespace {

using namespace archive_test;

// Built from the string's iterators, so zero bytes inside the text are kept as data.
Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(ResDatWriter, LayoutOfOneEntry) {
    CResDatWriter w;
    w.Add("Ab.txt", rkUnknown, B("xyz"));
    // The 17 is what a record takes besides its name: 4 reserved bytes, the zero that ends the
    // name and three 4-byte numbers. With the 6 letters of the name and the 4-byte count that
    // makes 27, which is both the directory's size and the place of the first data byte.
    const Bytes expected = {1,   0,   0,   0,                // count
                            0,   0,   0,   0,                // reserved
                            'A', 'b', '.', 't', 'x', 't', 0, // name
                            27,  0,   0,   0,                // offset: 4 + 17 + 6
                            3,   0,   0,   0,                // size
                            255, 0,   0,   0,                // kind
                            'x', 'y', 'z'};
    EXPECT_EQ(w.DirectorySize(), 27);
    EXPECT_EQ(w.Build(), expected);
}

// Records go out in the reader's order, so that opening finds them sorted already; each
// record's data follow in the same order.
TEST(ResDatWriter, RecordsAreWrittenInTheReadersOrder) {
    CResDatWriter w;
    // Added out of order, with names whose raw bytes sort differently from the reader's order.
    // Capital Z would come before small a, and Ą (0xA5) before ł (0xB3); with case ignored Z
    // follows b, and Ł (0xA3) comes before Ą.
    const std::vector<std::string> added = {"b.txt", "Ą.txt"_pl, "A.txt", "ł.txt"_pl, "ab.txt", "Z.txt"};
    for (const std::string& name : added)
        w.Add(name, rkText, B(name));
    const Bytes image = w.Build();
    std::vector<std::string> written;
    // The walk starts behind the count. The directory takes 4 + 6 * 17 + 31 = 137 bytes, so the
    // first record must point at 137.
    size_t at = 4, expectedOffset = size_t(w.DirectorySize());
    for (size_t i = 0; i < added.size(); ++i) {
        const char* name = reinterpret_cast<const char*>(image.data() + at + 4);
        written.push_back(name);
        // Steps over the reserved bytes, the name and its zero, on to the offset field.
        at += 4 + written.back().size() + 1;
        // Two bytes of the offset are enough here, because the whole image is only 137 + 31 = 168
        // bytes long.
        EXPECT_EQ(image[at] | image[at + 1] << 8, int(expectedOffset)) << name;
        // Each entry's data are its own name, so the length of the name is also the length of the
        // data.
        expectedOffset += written.back().size();
        // Skips the offset, size and kind to reach the next record.
        at += 12;
    }
    EXPECT_EQ(written,
              (std::vector<std::string>{"A.txt", "ab.txt", "b.txt", "Z.txt", "ł.txt"_pl, "Ą.txt"_pl}));
}

TEST(ResDatWriter, RoundTripThroughTheReader) {
    CResDatWriter w;
    // The two entries given as rkUnknown come back as text and JPEG, while a kind that was given
    // comes back unchanged, even the number 7. The set also holds an entry without data and one of
    // 3000 bytes of 0xFF.
    const std::vector<std::tuple<std::string, uint8_t, std::string, uint8_t>> items = {
        // name, kind given, bytes, kind the reader reports
        {"Quimbel.txt", rkUnknown, "ala ma kota\n", rkText},
        {"std\\_głośnik.bmp"_pl, rkBitmap, "BM....", rkBitmap},
        {"pic\\źdźbło.jpg"_pl, rkUnknown, std::string(3000, '\xFF'), rkJpeg},
        {"wav\\quimn\\pusty.wav", rkWave, "", rkWave},
        {"odd.dat", 7, "seven", 7},
    };
    for (const auto& [name, kind, bytes, _] : items)
        w.Add(name, kind, B(bytes));
    TempDir dir;
    const std::string path = dir.File("out.dat");
    w.WriteToFile(path);
    RESDATFILE r(path);
    ASSERT_EQ(r.error(), 0);
    ASSERT_EQ(r.count(), int(items.size()));
    EXPECT_TRUE(r.rejected().empty());
    for (const auto& [name, kind, bytes, reported] : items) {
        // Looked up by name, since the directory is in the reader's order and not in the order of
        // adding.
        const int index = r.findEntry(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(r.entry(index).kind, reported) << name;
        // The buffer takes its size from the directory, so a wrong size there also shows in the
        // comparison below.
        std::string back(size_t(r.entry(index).size), '\0');
        ASSERT_TRUE(r.readEntry(index, back.data()));
        EXPECT_EQ(back, bytes) << name;
    }
}

TEST(ResDatWriter, DirectoryMustFitTheWindow) {
    const int64_t window = RESDATFILE::kDirectoryWindow;
    // Names of 983 bytes make 1000-byte records: 262 of them reach 262,004 bytes with the
    // count; one more name fills the window exactly, one byte more does not fit.
    auto writer = [](size_t lastNameLength) {
        CResDatWriter w;
        for (int i = 0; i < 262; ++i) {
            std::string name = "n" + std::to_string(i);
            // The number stands before the padding, so the names stay different after they are
            // brought to one length.
            name.resize(983, 'x');
            w.Add(name, rkUnknown, B("d"));
        }
        w.Add(std::string(lastNameLength, 'z'), rkUnknown, B("last"));
        return w;
    };
    // Leaves 262144 - 262004 - 17 = 123 bytes for the last name. Its record is then 140 bytes, and
    // 262004 + 140 is the window exactly.
    const size_t exact = size_t(window - 262004 - 17);
    const CResDatWriter fits = writer(exact);
    ASSERT_EQ(fits.DirectorySize(), window);
    TempDir dir;
    fits.WriteToFile(dir.File("fits.dat"));
    RESDATFILE r(dir.File("fits.dat"));
    EXPECT_EQ(r.count(), 263);
    EXPECT_TRUE(r.rejected().empty());
    // Added in small letters and looked up in capitals, so the last record is also found without
    // regard to case.
    EXPECT_GE(r.findEntry(std::string(exact, 'Z')), 0);

    const CResDatWriter tooBig = writer(exact + 1);
    // Caught by hand because the message is checked too: it must give both the size reached and
    // the limit.
    try {
        tooBig.Build();
        ADD_FAILURE() << "built a directory past the window";
    } catch (const EResDatWrite& e) {
        EXPECT_NE(e.Message().find("262145 bytes"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("262144-byte directory window"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(tooBig.WriteToFile(dir.File("big.dat")), EResDatWrite);
    // The refusal must leave no file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir.File("big.dat")));
}

TEST(ResDatWriter, RefusesNamesTheReaderCouldNotTellApart) {
    struct Case {
        const char* what;
        // Strings and not plain pointers, so that a name can hold a zero byte; the length 7 given
        // below keeps all of "b\0c.txt".
        std::string first, second;
    } cases[] = {
        {"empty", "a.txt", ""},
        {"zero byte", "a.txt", std::string("b\0c.txt", 7)},
        {"same name", "a.txt", "a.txt"},
        {"ASCII case", "pic\\kot.jpg", "PIC\\KOT.JPG"},
        {"Polish case", "std\\_głośnik.bmp"_pl, "STD\\_GŁOŚNIK.BMP"_pl},
    };
    for (const Case& c : cases) {
        CResDatWriter w;
        w.Add(c.first, rkUnknown, B("1"));
        EXPECT_THROW(w.Add(c.second, rkUnknown, B("2")), EResDatWrite) << c.what;
        // A refused name must leave the list as it was, with the first entry alone in it.
        EXPECT_EQ(w.Items().size(), 1u) << c.what;
    }
}

TEST(ResDatWriter, UnwritablePathRaises) {
    CResDatWriter w;
    w.Add("a.txt", rkText, B("x"));
    TempDir dir;
    // The writer does not create the folders of the path.
    EXPECT_THROW(w.WriteToFile(dir.File("missing/folder/a.dat")), EResDatWrite);
    EXPECT_THROW(w.WriteToFile(dir.File("")), EResDatWrite); // a folder
}

// An entry of a file is written from the file as it is then: the same archive as from the
// bytes in memory, and an error (and no archive) when the file no longer holds what was said.
TEST(ResDatWriter, EntriesOfFilesAreCopiedFromThemAndMustNotHaveChanged) {
    TempDir dir;
    // Opening with "wb" empties the file first, so a later call can also make it shorter. The
    // lambda returns nothing because ASSERT_NE needs a plain return.
    auto put = [&](const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen(dir.File(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    put("b.bin", "bee bytes");
    put("c.txt", "");
    CResDatWriter inMemory, fromFiles;
    inMemory.Add("a.txt", rkText, B("a"));
    inMemory.Add("B.bin", rkUnknown, B("bee bytes"));
    inMemory.Add("c.txt", rkText, B(""));
    fromFiles.Add("a.txt", rkText, B("a"));
    // The size is stated on adding, 9 for "bee bytes". The entry's name is independent of the
    // file's name on disk.
    fromFiles.AddFile("B.bin", rkUnknown, dir.File("b.bin"), 9);
    fromFiles.AddFile("c.txt", rkText, dir.File("c.txt"), 0);
    EXPECT_EQ(fromFiles.DirectorySize(), inMemory.DirectorySize());
    EXPECT_EQ(fromFiles.Build(), inMemory.Build());
    fromFiles.WriteToFile(dir.File("a.dat"));
    std::FILE* f = std::fopen(dir.File("a.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Larger than the archive, which has 70 bytes of directory and 10 of data; the vector is then
    // cut to what was read.
    Bytes written(1000);
    written.resize(std::fread(written.data(), 1, written.size(), f));
    std::fclose(f);
    EXPECT_EQ(written, inMemory.Build());
    // A file's entry is held to the same rule on names as one from memory, letter case included.
    EXPECT_THROW(fromFiles.AddFile("b.BIN", rkUnknown, dir.File("b.bin"), 9), EResDatWrite); // twice

    // One text is shorter than the 9 bytes stated and one is longer; both must be refused.
    for (const char* now : {"bee", "bee bytes and more"}) {
        put("b.bin", now);
        EXPECT_THROW(fromFiles.Build(), EResDatWrite) << now;
        EXPECT_THROW(fromFiles.WriteToFile(dir.File("x.dat")), EResDatWrite) << now;
        EXPECT_FALSE(std::filesystem::exists(dir.File("x.dat"))) << now;
    }
}

TEST(ResDatWriter, EmptyArchive) {
    CResDatWriter w;
    // Without entries only the count remains, four zero bytes.
    EXPECT_EQ(w.Build(), (Bytes{0, 0, 0, 0}));
}

} // namespace
