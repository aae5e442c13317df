// The archive reader against damaged and forged archives: every record it keeps must be
// readable inside the file, every refusal is named, and the material loader copes with what
// is left.
#include <cstdio>

#include "archive/MemIStream.h"
#include "archive/ResDatFile.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/MMSystem.h"
#include "tests/adversarial/Adversarial.h"

namespace adv {
namespace {

constexpr int32_t kWindow = RESDATFILE::kDirectoryWindow;

// A directory of `count` records named so that they fill exactly `bytes` bytes with the count,
// every entry one byte of data after the window.
Bytes WindowFillingDirectory(size_t bytes, int extraCount = 0) {
    std::vector<std::string> names;
    size_t used = 4;
    for (int i = 0; used + 17 + 12 <= bytes; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "e%07d.txt", i);
        names.push_back(name);
        used += 17 + names.back().size();
    }
    names.back().insert(0, bytes - used, 'x'); // the last name takes up the rest
    Bytes b;
    Put32(b, uint32_t(names.size() + size_t(extraCount)));
    int32_t offset = int32_t(bytes) + 64;
    for (const std::string& n : names)
        PutRecord(b, n, offset++, 1, 1);
    b.resize(size_t(offset), 'd');
    return b;
}

std::string HighName() {
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c)
        high += char(c);
    return high;
}

struct DamageCase {
    const char* name;
    std::function<Bytes()> bytes;
    Strings found;                         // names findEntry finds, as stored
    std::vector<TResRejectReason> refused; // in record order
    size_t entries = size_t(-1);           // directory size, when not found.size()
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, KeptRecordsLieInTheFileAndRefusalsAreNamed) {
    const DamageCase& c = GetParam();
    TempDir dir;
    const Bytes bytes = c.bytes();
    const std::string path = dir.Write("a.dat", bytes);
    RESDATFILE r(path);
    ASSERT_EQ(r.error(), 0);
    EXPECT_EQ(size_t(r.count()), c.entries == size_t(-1) ? c.found.size() : c.entries);
    for (const std::string& name : c.found) {
        const int index = r.findEntry(AnsiUpperCase(name));
        ASSERT_GE(index, 0) << U(name);
        EXPECT_EQ(r.entry(index).name, AnsiLowerCase(name));
    }
    std::vector<TResRejectReason> refused;
    for (const RESDATREJECT& x : r.rejected())
        refused.push_back(x.reason);
    EXPECT_EQ(refused, c.refused);
    // Whatever was kept can be read, within the file.
    for (int i = 0; i < r.count(); ++i) {
        const FILEENTRY& e = r.entry(i);
        ASSERT_TRUE(e.offset >= 0 && e.size >= 0 && int64_t(e.offset) + e.size <= int64_t(bytes.size()));
        std::vector<char> data(size_t(e.size) + 1);
        EXPECT_TRUE(r.readEntry(i, data.data()));
    }
    // The material loader takes what is left without a fault.
    Capture capture;
    MaterialLoader loader(r);
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    loader.LoadMaterial(material, sounds, pictures);
    EXPECT_EQ(material.size(), 4u);
}

Bytes Raw(std::initializer_list<uint8_t> b) {
    return Bytes(b);
}

Bytes OneRecord(const std::string& name, int32_t offset, int32_t size, size_t fileSize) {
    Bytes b;
    Put32(b, 1);
    PutRecord(b, name, offset, size);
    b.resize(std::max(b.size(), fileSize), 'z');
    return b;
}

const std::string kMaterial = "DPOR 1 1 3 Biały jak śnieg.\n";

INSTANTIATE_TEST_SUITE_P(
    Archives, Damage,
    ::testing::Values(
        DamageCase{"Empty", [] { return Bytes(); }, {}, {rrPastRead}},
        DamageCase{"OneByte", [] { return Raw({1}); }, {}, {rrPastRead}},
        DamageCase{"ThreeBytes",
                   [] {
                       return Raw({1, 0, 0});
                   },
                   {},
                   {rrPastRead}},
        DamageCase{"CountOnly",
                   [] {
                       return Raw({1, 0, 0, 0});
                   },
                   {},
                   {rrPastRead}},
        DamageCase{"CountZero",
                   [] {
                       return Raw({0, 0, 0, 0, 'j', 'u', 'n', 'k'});
                   },
                   {},
                   {}},
        DamageCase{"CountNegative",
                   [] {
                       Bytes b = OneRecord("a.txt", 0, 1, 40);
                       b[0] = b[1] = b[2] = b[3] = 0xFF;
                       return b;
                   },
                   {},
                   {}},
        DamageCase{"CountHuge",
                   [] {
                       Bytes b = OneRecord("a.txt", 0, 4, 0);
                       b[0] = b[1] = b[2] = 0xFF, b[3] = 0x7F;
                       return b;
                   },
                   {"a.txt"},
                   {rrPastRead}},
        DamageCase{"NameWithoutTerminator",
                   [] {
                       Bytes b;
                       Put32(b, 1), Put32(b, 0), Append(b, "quimbel.txt");
                       return b;
                   },
                   {},
                   {rrUnterminatedName}},
        DamageCase{"FieldsCutAtTheEnd",
                   [] {
                       Bytes b = OneRecord("a.txt", 0, 1, 0);
                       b.resize(b.size() - 5);
                       return b;
                   },
                   {},
                   {rrPastRead}},
        DamageCase{"HighBytesInNames",
                   [] {
                       return MakeArchive({{HighName(), "x"}, {A("std\\_głośnik.bmp"), "y"}});
                   },
                   {HighName(), A("STD\\_GŁOŚNIK.BMP")},
                   {}},
        // Both stay; the lookup finds one of them, and the loader one material.
        DamageCase{"SameNameInTwoCases",
                   [] {
                       return MakeArchive({{"Quimbel.txt", A(kMaterial)}, {"QUIMBEL.TXT", "x"}});
                   },
                   {"quimbel.txt"},
                   {},
                   2},
        DamageCase{"ZeroSizeEntries",
                   [] {
                       return MakeArchive({{"quimbel.txt", ""}, {"a.wav", ""}});
                   },
                   {"quimbel.txt", "a.wav"},
                   {}},
        // Data at exactly the end of the file: a zero size is fine, one byte is past the end.
        DamageCase{"OffsetAtTheEnd", [] { return OneRecord("a.txt", 26, 0, 26); }, {"a.txt"}, {}},
        DamageCase{"OneBytePastTheEnd", [] { return OneRecord("a.txt", 26, 1, 26); }, {}, {rrPastEnd}},
        DamageCase{"SumBeyond32Bits",
                   [] { return OneRecord("a.txt", 0x7FFFFFF0, 0x7FFFFFF0, 40); },
                   {},
                   {rrPastEnd}},
        DamageCase{"NegativeOffset", [] { return OneRecord("a.txt", -4, 1, 40); }, {}, {rrNegativeOffset}},
        DamageCase{"NegativeSize", [] { return OneRecord("a.txt", 0, -1, 40); }, {}, {rrNegativeSize}},
        // The reader places no constraint on where data lie: over the directory, over each other.
        DamageCase{
            "EntryOverTheDirectory", [] { return OneRecord("quimbel.txt", 0, 32, 32); }, {"quimbel.txt"}, {}},
        DamageCase{"OverlappingEntries",
                   [] {
                       Bytes b;
                       Put32(b, 2);
                       PutRecord(b, "a.txt", 10, 30);
                       PutRecord(b, "b.txt", 20, 30);
                       b.resize(60, 'z');
                       return b;
                   },
                   {"a.txt", "b.txt"},
                   {}},
        DamageCase{
            "DirectoryFillsTheWindow", [] { return WindowFillingDirectory(size_t(kWindow)); }, {}, {}, 9039},
        DamageCase{"RecordCrossesTheWindow",
                   [] { return WindowFillingDirectory(size_t(kWindow), 1); },
                   {},
                   {rrPastWindow},
                   9039},
        DamageCase{"HundredThousandTinyEntries",
                   [] {
                       std::vector<Entry> entries;
                       for (int i = 0; i < 100'000; ++i)
                           entries.push_back({std::to_string(i), "a"});
                       return MakeArchive(entries);
                   },
                   {"0", "9999"},
                   {rrPastWindow},
                   12420}),
    [](const auto& info) { return std::string(info.param.name); });

// The window filler lays out what it claims; the tests above rely on it.
TEST(DamageFixture, WindowFillerFillsTheWindowExactly) {
    const Bytes b = WindowFillingDirectory(size_t(kWindow));
    EXPECT_EQ(b[0] | b[1] << 8, 9039);
    // the last record ends exactly at the window: its kind field is the window's last 4 bytes
    EXPECT_EQ(b[size_t(kWindow) - 4], 1);
    EXPECT_EQ(b[size_t(kWindow) - 5] | b[size_t(kWindow) - 6], 0);
}

TEST(ArchiveLookup, NameWithAZeroByteFindsNothing) {
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", MakeArchive({{"abc", "1"}, {"quimbel.txt", "2"}})));
    ASSERT_GE(r.findEntry("abc"), 0);
    EXPECT_EQ(r.findEntry(AnsiString("abc\0", 4)), -1);
    EXPECT_EQ(r.findEntry(AnsiString("quimbel.txt\0", 12)), -1);
    EXPECT_EQ(r.findEntry(AnsiString(100'000, 'q')), -1);
}

// A file of 2 GB whose entries lie near its end: offsets beyond every 31-bit short cut.
TEST(ArchiveSize, SparseTwoGigabyteArchive) {
    TempDir dir;
    const int32_t last = 0x7FFFFFF0;
    Bytes head;
    Put32(head, 2);
    PutRecord(head, "quimbel.txt", last - 100, int32_t(kMaterial.size()));
    PutRecord(head, "end.bin", last, 15);
    const std::string path = dir.Write("big.dat", head);
    {
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const AnsiString material = A(kMaterial);
        ASSERT_EQ(fseeko(f, last - 100, SEEK_SET), 0);
        std::fwrite(material.data(), 1, material.size(), f);
        ASSERT_EQ(fseeko(f, last, SEEK_SET), 0);
        std::fwrite("fifteen bytes!!", 1, 15, f);
        std::fclose(f);
    }
    RESDATFILE r(path);
    ASSERT_EQ(r.count(), 2);
    EXPECT_TRUE(r.rejected().empty());
    char end[15];
    ASSERT_TRUE(r.readEntry(r.findEntry("END.BIN"), end));
    EXPECT_EQ(std::string(end, 15), "fifteen bytes!!");
    Capture capture;
    MaterialLoader loader(r);
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    ASSERT_EQ(loader.LoadMaterial(material, sounds, pictures), 0);
    EXPECT_EQ(material[1].size(), 1u);
}

// An empty wave entry is silence: the platform takes it as a stop (and says so), while a cut
// header is no wave and gets the platform's failure.
TEST(ArchiveSound, EmptyEntryStopsAndCutHeaderFails) {
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    TempDir dir;
    RESDATFILE r(dir.Write("a.dat", MakeArchive({{"wav\\empty.wav", ""}, {"wav\\short.wav", "RIFF"}})));
    backend.ClearSounds();
    EXPECT_NE(r.playSound("wav\\empty.wav", SND_ASYNC), 0);
    for (const platform::SoundRecord& s : backend.Sounds())
        EXPECT_EQ(s.kind, platform::SoundRecord::Kind::Stop);
    EXPECT_FALSE(backend.SoundPlaying());

    backend.ClearSounds();
    EXPECT_EQ(r.playSound("wav\\short.wav", SND_ASYNC), 0);
    ASSERT_FALSE(backend.Sounds().empty());
    EXPECT_EQ(backend.Sounds().back().kind, platform::SoundRecord::Kind::Invalid);
    EXPECT_FALSE(backend.SoundPlaying());
}

} // namespace
} // namespace adv
