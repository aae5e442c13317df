// The archive reader: lookup, sorting, kinds, and every bound check, on archives written
// byte by byte.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "archive/ResDatFile.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "tests/archive/ArchiveFixture.h"

namespace {

using namespace archive_test;

// Opens hand-built archives with the reader and compares what it keeps, what it rejects and which
// bytes it hands back. The usual path is to assemble a directory in memory, write it to a
// temporary folder, open it and then ask by name, since sorting moves records away from their
// stored positions. The first tests cover lookup, case, order and kinds; the bounds tests break
// directories, offsets and sizes on purpose. Names and Reasons flatten the kept and rejected
// lists, so that one comparison also catches an extra or a missing item.
std::vector<std::string> Names(const RESDATFILE& r) {
    std::vector<std::string> names;
    for (const FILEENTRY& e : r.directory())
        names.push_back(e.name);
    return names;
}

// The requests that must fail are near misses: plain letters in place of Polish ones, one
// character short, one too many, a slash for the backslash, and the empty name. Lookup therefore
// folds case but neither accents nor separators, and matches whole names. The three contents
// differ in text, so reading the entry back also shows that the index belongs to the right record.
TEST(ResDatFile, LookupIgnoresCaseIncludingPolishLetters) {
    TempDir dir;
    const std::string path =
        dir.Write("a.dat", Archive({"std\\_głośnik.bmp"_pl, "PIC\\ŻÓŁW.JPG"_pl, "wav\\_ping_źle.wav"_pl},
                                   {"BMP", "JPEG!", "RIFF"}));
    RESDATFILE r(path);
    ASSERT_EQ(r.error(), 0);
    struct Case {
        const char* request;
        const char* expectedContent; // nullptr: not found
    } cases[] = {
        {"STD\\_GŁOŚNIK.BMP"_pl, "BMP"},
        {"Std\\_Głośnik.Bmp"_pl, "BMP"},
        {"std\\_głośnik.bmp"_pl, "BMP"},
        {"pic\\żółw.jpg"_pl, "JPEG!"},
        {"PIC\\ŻÓŁW.JPG"_pl, "JPEG!"},
        {"WAV\\_PING_ŹLE.WAV"_pl, "RIFF"},
        {"std\\_glosnik.bmp", nullptr},
        {"std\\_głośnik.bm"_pl, nullptr},
        {"std\\_głośnik.bmpx"_pl, nullptr},
        {"std/_głośnik.bmp"_pl, nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const int index = r.findEntry(c.request);
        if (c.expectedContent == nullptr) {
            EXPECT_EQ(index, -1) << c.request;
            continue;
        }
        ASSERT_GE(index, 0) << c.request;
        std::string bytes(size_t(r.entry(index).size), '\0');
        ASSERT_TRUE(r.readEntry(index, bytes.data()));
        EXPECT_EQ(bytes, c.expectedContent) << c.request;
    }
    EXPECT_EQ(r.entry(r.findEntry("PIC\\ŻÓŁW.JPG"_pl)).name, "pic\\żółw.jpg"_pl); // stored lower-cased
}

// Every byte a name may hold is lower-cased as AnsiLowerCase does it, and found again from
// its upper-cased form.
TEST(ResDatFile, EveryByteIsLowerCasedAsTheCodePageSays) {
    // Byte 0 is left out because it ends a name in the directory. Pairs such as kA and ka become
    // the same name once lower-cased and are both kept, hence a count of 255. For that reason the
    // loop below compares names and not contents: either entry of such a pair is a correct answer.
    std::vector<std::string> names, contents;
    for (int b = 1; b < 256; ++b) {
        names.push_back(std::string("k") + char(b));
        contents.push_back(std::to_string(b));
    }
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", Archive(names, contents)));
    ASSERT_EQ(r.count(), 255);
    for (size_t i = 0; i < names.size(); ++i) {
        for (const AnsiString& request : {names[i], AnsiUpperCase(names[i]), AnsiLowerCase(names[i])}) {
            const int index = r.findEntry(request);
            ASSERT_GE(index, 0) << i + 1;
            EXPECT_EQ(r.entry(index).name, AnsiLowerCase(names[i])) << i + 1;
        }
    }
}

// 17 and 40 share no factor, so (i * 17) % 40 gives each number from 0 to 39 once, in scattered
// order: 0, 17, 34, 11 and so on. Entry i holds i + 1 bytes, so no two entries have the same
// length, and a name paired with another record's offset or size would show in the comparison.
TEST(ResDatFile, RecordsInAnyOrderAreSortedAndFound) {
    std::vector<std::string> names, contents;
    for (int i = 0; i < 40; ++i) {
        names.push_back("wav\\quimp\\n" + std::to_string((i * 17) % 40) + ".wav");
        contents.push_back(std::string(size_t(i + 1), char('a' + i % 26)));
    }
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", Archive(names, contents)));
    ASSERT_EQ(r.count(), 40);
    // The order is by bytes, not by number: n10.wav comes before n2.wav.
    EXPECT_TRUE(std::is_sorted(r.directory().begin(), r.directory().end(),
                               [](const FILEENTRY& a, const FILEENTRY& b) { return a.name < b.name; }));
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = r.findEntry(names[i]);
        ASSERT_GE(index, 0) << names[i];
        std::string bytes(size_t(r.entry(index).size), '\0');
        ASSERT_TRUE(r.readEntry(index, bytes.data()));
        EXPECT_EQ(bytes, contents[i]) << names[i];
    }
}

// Many names of every length up to five words, in name order and scattered, some stored twice:
// each is found at its own entry (the first of its name), and near misses are not found.
TEST(ResDatFile, EveryNameOfALargeDirectoryIsFoundAndNoNearMiss) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back("Pic\\" + std::string(size_t(i % 36), char('a' + i % 26)) + std::to_string(i));
    // Adds an upper-case copy of every 97th name, 31 in all. Each has the same lower-cased name as
    // its original, so the directory holds runs of two equal names among the 3,031 entries.
    for (int i = 0; i < 3000; i += 97)
        names.push_back(AnsiUpperCase(names[size_t(i)]));
    std::vector<std::string> scattered = names;
    // The fixed seed repeats the same shuffle on each run with a given standard library, so a
    // failure can be reproduced.
    std::shuffle(scattered.begin(), scattered.end(), std::mt19937(7));
    for (const std::vector<std::string>& order : {names, scattered}) {
        TempDir dir;
        RESDATFILE r(dir.Write("a.dat", Archive(order, std::vector<std::string>(order.size(), "x"))));
        ASSERT_EQ(r.count(), int(order.size()));
        for (const std::string& name : names) {
            const int index = r.findEntry(AnsiUpperCase(name));
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(r.entry(index).name, AnsiLowerCase(name));
            // The entry before must have another name, which means that the index is the first of
            // a run of equal names. A search that stops at whichever equal entry it meets would
            // fail here for the doubled names.
            EXPECT_TRUE(index == 0 || r.entry(index - 1).name != r.entry(index).name) << name;
            // Stored names end in a digit, so neither an added x nor an underscore in place of the
            // last character can happen to make another stored name.
            EXPECT_EQ(r.findEntry(name + "x"), -1) << name;
            EXPECT_EQ(r.findEntry(name.substr(0, name.size() - 1) + "_"), -1) << name;
        }
    }
}

// The two records and their data stay in the file behind the altered count. They must not be
// found, which shows that the count decides how much is read. The count is still reported as
// stored, and a negative one is neither an error nor a rejected record.
TEST(ResDatFile, CountZeroOrNegativeGivesAnEmptyDirectory) {
    for (int32_t count : {0, -1, -40, INT_MIN}) {
        Bytes b = Archive({"quimbel.txt", "a.wav"}, {"text", "wave"});
        Set32(b, 0, uint32_t(count));
        TempDir dir;
        RESDATFILE r(dir.Write("a.dat", b));
        EXPECT_EQ(r.error(), 0) << count;
        EXPECT_EQ(r.count(), 0) << count;
        EXPECT_EQ(r.declaredCount(), count);
        EXPECT_TRUE(r.rejected().empty()) << count;
        EXPECT_EQ(r.findEntry("quimbel.txt"), -1) << count;
        EXPECT_EQ(r.findEntry(""), -1) << count;
    }
}

TEST(ResDatFile, KindIsKeptOrDerivedFromTheExtension) {
    // A stored 255 asks for the kind to be derived from the extension; other low bytes are kept
    // even where they disagree with the name, as with a.jpg stored as 3. The derived values are 1
    // for txt, 2 for jpg and jpeg, 3 for wav and 4 for bmp, and 255 remains when the extension is
    // not one of these. The last dot after the last backslash counts, so dir.jpg\file has no
    // extension. In 0x1203 the low byte is 3, so 3 is kept.
    struct Case {
        const char* name;
        uint32_t stored;
        uint8_t expected;
    } cases[] = {
        {"a.jpg", 3, 3},
        {"a.txt", 4, 4},
        {"a.jpeg", 255, 2},
        {"A.JPEG", 255, 2},
        {"pic\\kot.jpg", 255, 2},
        {"quimbel.txt", 255, 1},
        {"x.WAV", 255, 3},
        {"std\\zegar.bmp", 255, 4},
        {"a.gif", 255, 255},
        {"noextension", 255, 255},
        {"dir.jpg\\file", 255, 255},
        {"a.jpg.txt", 255, 1},
        {"a.", 255, 255},
        {"a.jpg ", 255, 255},
        {"a.bmp", 0, 0},
        {"a.txt", 0x1203, 3},
        {"a.bmp", 0xABCDEFFF, 4}, // only the low byte counts: 255, so derived
    };
    // A folder per case keeps the names apart.
    auto stored = [](size_t i, const char* name) { return "k" + std::to_string(i) + "\\" + name; };
    std::vector<Record> records;
    for (size_t i = 0; i < std::size(cases); ++i)
        records.push_back({stored(i, cases[i].name), 0, 0, cases[i].stored});
    // The entries are empty and start where the directory ends, which is also the end of the file.
    // Such a position is still inside the bounds, so no record is rejected.
    for (Record& rec : records)
        rec.offset = int32_t(RecordBytes(records));
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", Directory(int32_t(records.size()), records)));
    ASSERT_EQ(r.count(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int index = r.findEntry(stored(i, cases[i].name));
        ASSERT_GE(index, 0) << cases[i].name;
        EXPECT_EQ(r.entry(index).kind, cases[i].expected) << cases[i].name << " stored " << cases[i].stored;
    }
    // The derivation on its own, as FILEENTRY's constructor applies it.
    EXPECT_EQ(FILEENTRY("a.jpg", 255, 0, 0).kind, 2);
    EXPECT_EQ(FILEENTRY("a.jpg", 3, 0, 0).kind, 3);
    EXPECT_EQ(ResKindFromName("std\\wav\\_saytimeexp.wav"), rkWave);
}

TEST(ResDatFile, SortIsOrdinalOverUnsignedBytes) {
    // ł (B3) and ą (B9) come after every ASCII letter, ś (9C) and ź (9F) before ł: unlike
    // Polish alphabetical order, where ą follows a and ł follows l.
    const std::vector<std::string> stored = {"ą"_pl, "b",  "abc",  "a",  "aź"_pl, "ł"_pl,
                                             "z",    "ab", "ś"_pl, "az", "l"};
    // The first differing byte decides: az is 61 7A and aź is 61 9F, so aź follows az, yet both
    // precede b, which is 62. A name that is the beginning of another comes first, as ab before
    // abc.
    const std::vector<std::string> expected = {"a", "ab", "abc",  "az",   "aź"_pl, "b",
                                               "l", "z",  "ś"_pl, "ł"_pl, "ą"_pl};
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", Archive(stored, std::vector<std::string>(stored.size(), "x"))));
    EXPECT_EQ(Names(r), expected);
    // No name occurs twice here, so the index found must equal the position in the sorted list.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.findEntry(expected[i]), int(i)) << expected[i];
}

// Both spellings become a.txt and both entries are kept. The test asks for an entry of that name
// without saying which of the two contents it holds.
TEST(ResDatFile, DuplicateNamesFindOneOfThem) {
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", Archive({"a.txt", "A.TXT", "b.txt"}, {"1", "2", "3"})));
    ASSERT_EQ(r.count(), 3);
    const int index = r.findEntry("a.txt");
    ASSERT_GE(index, 0);
    EXPECT_EQ(r.entry(index).name, "a.txt");
}

// The three paths are a missing file, a path with backslashes that leads nowhere, and the
// temporary folder itself, which is what File gives for an empty name. A failed reader must stay
// usable: it reports -1, holds no entries and returns the path exactly as it was passed in.
TEST(ResDatFile, UnopenableArchiveGivesErrorWithoutException) {
    TempDir dir;
    for (const std::string& path :
         {dir.File("missing.dat"), dir.File("no\\such\\folder.dat"), dir.File("")}) {
        std::unique_ptr<RESDATFILE> r;
        ASSERT_NO_THROW(r = std::make_unique<RESDATFILE>(path)) << path;
        EXPECT_EQ(r->error(), -1) << path;
        EXPECT_EQ(r->count(), 0);
        EXPECT_EQ(r->findEntry("quimbel.txt"), -1);
        EXPECT_EQ(r->path(), path);
        // With no entries index 0 is out of range, so the call has to fail before it touches the
        // null buffer.
        EXPECT_FALSE(r->readEntry(0, nullptr));
    }
}

// ---- Bound checks -----------------------------------------------------------------------

// Reasons as (record, reason) pairs, to compare whole lists at once.
std::vector<std::pair<int, TResRejectReason>> Reasons(const RESDATFILE& r) {
    std::vector<std::pair<int, TResRejectReason>> out;
    for (const RESDATREJECT& j : r.rejected())
        out.emplace_back(j.record, j.reason);
    return out;
}

TEST(ResDatFileBounds, DirectoryPastTheBytesRead) {
    // Each record takes 17 bytes plus its name: 4 reserved, the name, a zero and three 4-byte
    // fields. Two five-letter names give 4 + 22 + 22 = 48 bytes. The cases cut or extend this at
    // chosen points, and the pair expected in reasons is the number of the first unreadable
    // record, counted from 0, with its reason. Records before it are kept, and the archive still
    // opens with error 0.
    const std::vector<Record> two = {{"a.txt", 0, 0}, {"b.txt", 0, 0}};
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::string> kept;
        std::vector<std::pair<int, TResRejectReason>> reasons;
    } cases[] = {
        {"empty_file", {}, {}, {{0, rrPastRead}}},
        {"three_bytes", {5, 0, 0}, {}, {{0, rrPastRead}}},
        {"count_only", Directory(2, {}), {}, {{0, rrPastRead}}},
        {"count_beyond_records", Directory(3, two), {"a.txt", "b.txt"}, {{2, rrPastRead}}},
        {"reserved_cut",
         [&] {
             // Two of the four reserved bytes of a third record that the count promises.
             Bytes b = Directory(3, two);
             b.resize(b.size() + 2);
             return b;
         }(),
         {"a.txt", "b.txt"},
         {{2, rrPastRead}}},
        {"fields_cut",
         [&] {
             // The last byte of the second record's kind is gone; its name is whole, so the reason
             // is the missing bytes and not the name.
             Bytes b = Directory(2, two);
             b.resize(b.size() - 1);
             return b;
         }(),
         {"a.txt"},
         {{1, rrPastRead}}},
        {"name_unterminated",
         [&] {
             // Removes the 12 bytes of fields and the zero before them, so the file ends right
             // after the letters of b.txt.
             Bytes b = Directory(2, two);
             b.resize(b.size() - 13);
             return b;
         }(),
         {"a.txt"},
         {{1, rrUnterminatedName}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        RESDATFILE r(dir.Write(std::string(c.name) + ".dat", c.bytes));
        EXPECT_EQ(r.error(), 0) << c.name;
        EXPECT_EQ(Names(r), c.kept) << c.name;
        EXPECT_EQ(Reasons(r), c.reasons) << c.name;
    }
}

// Records that fill the directory from byte 4 exactly up to lastStart, then the record
// `lastName` starting there, then "after.txt"; the file is longer than the window.
Bytes WindowArchive(size_t lastStart, const std::string& lastName, std::vector<std::string>& keptNames) {
    // Needs lastStart to be 4 or at least 34, because a filler must have room for its 17 fixed
    // bytes and its number. Fillers take 117 bytes while 147 or more remain, so what is left is
    // never under 30. For example, 264 bytes become 117, 117 and 30, and the last filler then has
    // a 13-character name.
    std::vector<Record> records;
    size_t remaining = lastStart - 4;
    for (int i = 0; remaining > 0; ++i) {
        const size_t length = remaining >= 117 + 30 ? 117 : remaining; // the last filler takes the rest
        std::string name = "f" + std::to_string(i);
        name.resize(length - 17, 'x');
        records.push_back({name, 0, 0});
        keptNames.push_back(name);
        remaining -= length;
    }
    records.push_back({lastName, 0, 0});
    records.push_back({"after.txt", 0, 0});
    Bytes b = Directory(int32_t(records.size()), records);
    // Zeros carry the file at least 100 bytes past the window, so a record that can't be read is
    // stopped by the window and not by the end of the file. The max keeps the resize from cutting
    // off records.
    b.resize(std::max(b.size(), size_t(RESDATFILE::kDirectoryWindow) + 100), 0);
    // The directory is sorted by name, so the expected list has to be as well: f10 comes before
    // f2.
    std::sort(keptNames.begin(), keptNames.end());
    return b;
}

TEST(ResDatFileBounds, DirectoryPastTheWindow) {
    // Each start is counted back from the window's end by the bytes that should still fit. The
    // fields case leaves room for the 4 reserved bytes, the 10-letter name, its zero and 6 of the
    // 12 field bytes. The name case fits 20 of 50 letters, and the reserved case 2 of 4 bytes. In
    // the last case the whole record, 17 + 10 bytes, ends on the window's edge and is kept;
    // after.txt then starts outside it and is the one rejected.
    const size_t window = size_t(RESDATFILE::kDirectoryWindow);
    struct Case {
        const char* name;
        size_t lastStart;
        std::string lastName;
        TResRejectReason reason;
        bool lastKept;
    } cases[] = {
        {"fields_cross_window", window - 4 - 10 - 1 - 6, std::string(10, 'n'), rrPastWindow, false},
        {"name_crosses_window", window - 4 - 20, std::string(50, 'n'), rrUnterminatedName, false},
        {"reserved_crosses_window", window - 2, "n", rrPastWindow, false},
        {"ends_exactly_at_window", window - 17 - 10, std::string(10, 'n'), rrPastWindow, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> kept;
        const Bytes b = WindowArchive(c.lastStart, c.lastName, kept);
        RESDATFILE r(dir.Write(std::string(c.name) + ".dat", b));
        ASSERT_EQ(r.error(), 0);
        if (c.lastKept) {
            kept.push_back(c.lastName);
            std::sort(kept.begin(), kept.end());
        }
        EXPECT_EQ(Names(r), kept) << c.name;
        ASSERT_EQ(r.rejected().size(), 1u) << c.name;
        EXPECT_EQ(r.rejected()[0].reason, c.reason) << c.name;
        // The records before the rejected one are all kept, so their count is its number. Exactly
        // one rejection also shows that reading stops at the first record that doesn't fit.
        EXPECT_EQ(r.rejected()[0].record, int(kept.size())) << c.name;
        EXPECT_EQ(r.findEntry("after.txt"), -1) << c.name;
    }
}

// Unlike a cut directory, a bad offset or size costs just its own record, and the records after it
// are still read. The overflow case adds 0x7FFFFFF0 to itself: in 32 bits that wraps to -32, which
// would look like a position inside the file, so the end must be worked out in a wider type.
TEST(ResDatFileBounds, EntriesOutsideTheFileAreLeftOut) {
    // Offsets below are relative to the data, which follow the directory: 10 bytes, the end of
    // the file. The two with absolute offsets are marked.
    std::vector<Record> records = {{"ok.txt", 0, 4},
                                   {"negative_offset.txt", -1, 4}, // absolute
                                   {"negative_size.txt", 0, -4},
                                   {"past_end.txt", 0, 11},
                                   {"overflow.txt", 0x7FFFFFF0, 0x7FFFFFF0}, // absolute
                                   {"to_the_end.txt", 0, 10},
                                   {"empty_at_end.txt", 10, 0}};
    // The data start depends on the names alone, so it can be taken before the offsets are final.
    const int32_t data = int32_t(RecordBytes(records));
    for (size_t i = 0; i < records.size(); ++i)
        if (i != 1 && i != 4) records[i].offset += data;
    Bytes b = Directory(int32_t(records.size()), records);
    const std::string content = "0123456789";
    b.insert(b.end(), content.begin(), content.end());
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", b));
    EXPECT_EQ(Names(r), (std::vector<std::string>{"empty_at_end.txt", "ok.txt", "to_the_end.txt"}));
    EXPECT_EQ(Reasons(r), (std::vector<std::pair<int, TResRejectReason>>{
                              {1, rrNegativeOffset}, {2, rrNegativeSize}, {3, rrPastEnd}, {4, rrPastEnd}}));
    // A rejected record keeps its name and stored offset for reporting.
    EXPECT_EQ(r.rejected()[0].name, "negative_offset.txt");
    EXPECT_EQ(r.rejected()[3].offset, 0x7FFFFFF0);
    EXPECT_EQ(r.findEntry("past_end.txt"), -1);
    std::string bytes(10, '\0');
    ASSERT_TRUE(r.readEntry(r.findEntry("to_the_end.txt"), bytes.data()));
    EXPECT_EQ(bytes, content);
    // An entry of size 0 reads successfully without a buffer.
    EXPECT_TRUE(r.readEntry(r.findEntry("empty_at_end.txt"), nullptr));
}

// A valid archive cut at every length: no crash, nothing kept that the cut file cannot
// hold, and every kept entry reads back its original bytes.
TEST(ResDatFileBounds, EveryTruncationKeepsOnlyReadableEntries) {
    // The directory takes 115 bytes and the data 31, so the full file has 146. With 145 bytes
    // x.wav has lost its last byte and is dropped while the other three stay. Below 115 bytes
    // nothing can be kept, as each offset points to 115 or later. The names are already in lower
    // case, so the stored forms can be looked up in this list directly.
    const std::vector<std::string> names = {"quimbel.txt", "pic\\kot.jpg", "std\\_głośnik.bmp"_pl, "x.wav"};
    const std::vector<std::string> contents = {"ala ma kota", "JPEGDATA", "", "RIFF....WAVE"};
    const Bytes full = Archive(names, contents);
    TempDir dir;
    for (size_t len = 0; len <= full.size(); ++len) {
        RESDATFILE r(dir.Write("cut.dat", Bytes(full.begin(), full.begin() + std::ptrdiff_t(len))));
        ASSERT_EQ(r.error(), 0);
        for (int i = 0; i < r.count(); ++i) {
            const FILEENTRY& e = r.entry(i);
            // Widened before adding, so that the check itself can't overflow.
            ASSERT_LE(int64_t(e.offset) + e.size, int64_t(len));
            const auto it = std::find(names.begin(), names.end(), e.name);
            ASSERT_NE(it, names.end()) << e.name;
            std::string bytes(size_t(e.size), '\0');
            ASSERT_TRUE(r.readEntry(i, bytes.data()));
            EXPECT_EQ(bytes, contents[size_t(it - names.begin())]);
        }
        if (len == full.size()) {
            EXPECT_EQ(r.count(), 4);
        } else {
            EXPECT_LT(r.count(), 4) << len; // the last entry's data end the file
        }
    }
}

TEST(ResDatFileBounds, GarbageNeverReadsOutOfBounds) {
    // A fixed seed makes the 200 files the same on each run.
    std::mt19937 rng(5);
    TempDir dir;
    for (int round = 0; round < 200; ++round) {
        Bytes b(rng() % 400);
        // About a quarter of the bytes are forced to zero, which gives names an end and makes
        // small offsets and sizes more likely, so that some records get past the first checks.
        for (auto& x : b)
            x = uint8_t(rng() % 4 == 0 ? 0 : rng());
        // A small count makes the reader try the records; a random one would often be negative and
        // give an empty directory. Set32 writes four bytes without a check, hence the size test.
        if (b.size() >= 4) Set32(b, 0, rng() % 8);
        RESDATFILE r(dir.Write("g.dat", b));
        for (int i = 0; i < r.count(); ++i) {
            const FILEENTRY& e = r.entry(i);
            ASSERT_GE(e.offset, 0);
            ASSERT_GE(e.size, 0);
            ASSERT_LE(int64_t(e.offset) + e.size, int64_t(b.size()));
            // The extra byte gives an empty entry a buffer as well.
            std::vector<char> bytes(size_t(e.size) + 1);
            ASSERT_TRUE(r.readEntry(i, bytes.data()));
            EXPECT_GE(r.findEntry(e.name), 0);
        }
    }
}

TEST(ResDatFile, ReadEntryFailsOnAShortReadAndABadIndex) {
    TempDir dir;
    const std::string path = dir.Write("a.dat", Archive({"a.txt", "b.txt"}, {"first", "second"}));
    RESDATFILE r(path);
    const int b = r.findEntry("b.txt");
    ASSERT_GE(b, 0);
    char buffer[16] = {};
    EXPECT_FALSE(r.readEntry(-1, buffer));
    EXPECT_FALSE(r.readEntry(r.count(), buffer));
    // An index out of range raises here, while readEntry answers false for the same index.
    EXPECT_THROW(r.entry(r.count()), std::out_of_range);
    // The file shrinks under the open reader: the last entry can no longer be read in full.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    EXPECT_FALSE(r.readEntry(b, buffer));
    ASSERT_TRUE(r.readEntry(r.findEntry("a.txt"), buffer)); // the stream recovers after the short read
    EXPECT_EQ(std::string(buffer, 5), "first");
}

// On Linux a folder can be opened for reading even though its contents can't be read as a file, so
// a successful open is not enough to accept a path.
TEST(ResDatFile, AFolderIsNotAnArchive) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    RESDATFILE r(dir.File("sub"));
    EXPECT_EQ(r.error(), -1);
    EXPECT_EQ(r.count(), 0);
}

TEST(ResDatFile, WindowsPathSeparatorsAreMapped) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    const std::string path = dir.Write("sub/a.dat", Archive({"a.txt"}, {"x"}));
    std::string windowsPath = path;
    // The whole path is turned round, including the temporary folder's own slashes, so the file
    // can be opened only if the reader maps the separators back.
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    RESDATFILE r(windowsPath);
    EXPECT_EQ(r.error(), 0);
    EXPECT_EQ(r.findEntry("A.TXT"), 0);
}

TEST(ResDatFile, EveryRejectReasonHasAText) {
    std::set<std::string> texts;
    for (TResRejectReason reason :
         {rrPastRead, rrPastWindow, rrUnterminatedName, rrNegativeOffset, rrNegativeSize, rrPastEnd})
        texts.insert(ResRejectReasonText(reason));
    // The set drops repeats, so two reasons that shared a text would leave fewer than six.
    EXPECT_EQ(texts.size(), 6u);
}

} // namespace
