// quimbel-pack over damaged archives and broken media: the tool's exit code is always 0, 1 or
// 2, its messages say what is wrong, and the JSON report always parses.
#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

#include "tests/adversarial/Adversarial.h"
#include "tests/support/ChildProcess.h"

namespace adv {
namespace {

using nlohmann::json;

using PackRun = testsupport::ChildRun;

// The tool run without a shell, its output caught beside the test's files.
PackRun Pack(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {QUIMBEL_PACK_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunChild(argv, dir.Path("run.out"), dir.Path("run.err"));
}

// ---- media bytes -----------------------------------------------------------------------------

void Tag(Bytes& b, const char* t) {
    // Copies exactly four characters and no terminator, so `t` needs at least four.
    b.insert(b.end(), t, t + 4);
}

// RIFF WAVE with a "fmt " of the given fields; dataDeclared: the size the data chunk claims.
std::string Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                 uint32_t dataDeclared, bool oddJunkChunk = false) {
    Bytes b;
    // The RIFF size is written as 0 here and filled in at the end, when the length of the file is
    // known.
    Tag(b, "RIFF"), Put32(b, 0), Tag(b, "WAVE");
    if (oddJunkChunk) { // an odd chunk size is padded to an even one
        // The size field says 3 although four bytes follow. A reader that steps by the bare 3
        // lands on the padding byte and misses the "fmt " chunk behind it.
        Tag(b, "LIST"), Put32(b, 3), Append(b, "abc"), b.push_back(0);
    }
    // 0xFFFE is the extensible format. Its chunk is 40 bytes: the 16 common ones, a 2-byte length,
    // and the 22 that this length announces (2 for valid bits, 4 for the channel mask, 16 for the
    // GUID).
    const bool extensible = tag == 0xFFFE;
    Tag(b, "fmt "), Put32(b, extensible ? 40 : 16);
    // The byte rate follows from the other fields: 22050 Hz, 2 channels and 16 bits give 88200.
    // With no channels or no rate it comes out as 0, as does the block size below when there are
    // no channels.
    Put16(b, tag), Put16(b, channels), Put32(b, rate), Put32(b, rate * channels * bits / 8);
    Put16(b, uint16_t(channels * bits / 8)), Put16(b, bits);
    if (extensible) {
        Put16(b, 22), Put16(b, bits), Put32(b, 4);
        const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        b.insert(b.end(), guid, guid + 16);
    }
    // The claimed size is written unchecked, while `dataBytes` alone decides how many bytes
    // follow. That lets a case claim 0x7FFFFFF0 and hold 400.
    Tag(b, "data"), Put32(b, dataDeclared);
    b.resize(b.size() + dataBytes, 0x10);
    // This size is true even when the data chunk lies, so the data size is the one false length.
    // For 400 bytes of plain 16-bit mono the file has 444 bytes and the field holds 436.
    const uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return std::string(b.begin(), b.end());
}

// Width and height are only what the header claims; nothing ties them to `pixels`, whose bytes the
// caller lays out, row padding included. The pixel offset of 62 is 54 bytes of headers plus two
// 4-byte palette entries, so indices 0 and 1 are the only ones with a colour.
std::string Bitmap2x1(uint32_t width, uint32_t height, uint32_t compression, const std::string& pixels) {
    Bytes b = {'B', 'M'};
    Put32(b, 0), Put32(b, 0), Put32(b, 54 + 8);
    Put32(b, 40), Put32(b, width), Put32(b, height), Put16(b, 1), Put16(b, 8), Put32(b, compression);
    for (int i = 0; i < 5; ++i)
        Put32(b, 0);
    Put32(b, 0x000000FF), Put32(b, 0x0000FF00); // two palette entries
    Append(b, pixels);
    return std::string(b.begin(), b.end());
}

// One valid item. The 3 picks the third word, which `check` prints back as 3{śnieg}.
const std::string kMaterial = A("DPOR 1 1 3 Biały jak śnieg.\n");

// ---- the cases -------------------------------------------------------------------------------

struct PackCase {
    // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A function and not the bytes, so that an archive is built only when its test runs; one of
    // them has 100,000 entries.
    std::function<Bytes()> archive;
    Strings args; // ARCHIVE stands for the archive's path
    int exit;
    Strings needles; // in standard output or standard error
};

// Readable test names: the case's own.
void PrintTo(const PackCase& c, std::ostream* os) {
    *os << c.name;
}

class PackRuns : public ::testing::TestWithParam<PackCase> {};

// Writes the case's archive, puts its path in place of ARCHIVE, runs the tool and checks the exit
// code and every needle. The checks after the needles hold for each case, whatever exit code it
// expects.
TEST_P(PackRuns, ExitCodesAndMessages) {
    const PackCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.Write("kyr_Quimbel.dat", c.archive());
    Strings args = c.args;
    for (std::string& a : args)
        if (a == "ARCHIVE") a = path;
    const PackRun r = Pack(dir, args);
    EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
    for (const std::string& needle : c.needles)
        EXPECT_NE((r.out + r.err).find(needle), std::string::npos) << needle << "\n" << r.out << r.err;
    // An expected exit code is not enough: a run that ended through a generic error or a sanitizer
    // report (such as AddressSanitizer's) must fail even if its code happens to match.
    EXPECT_EQ(r.err.find("unexpected error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    // Standard output alone must be one JSON document; a stray message printed there would fail
    // the case.
    if (std::find(args.begin(), args.end(), "--json") != args.end()) {
        EXPECT_TRUE(json::accept(r.out)) << r.out;
    }
}

// Names count from 0, so a record's name equals its number. The cases rely on it: 12420 records
// are read, the first lost one is "12420", and 100000 - 12420 = 87580 are lost.
Bytes HundredThousand() {
    std::vector<Entry> entries;
    for (int i = 0; i < 100'000; ++i)
        entries.push_back({std::to_string(i), "a"});
    return MakeArchive(entries);
}

// Raises the low byte of the entry count from 1 to 2. Record 0 stays readable, so the material
// still loads while record 1 is reported.
Bytes CutRecord() {
    Bytes b = MakeArchive({{"Quimbel.txt", kMaterial}});
    b[0] = 2; // a second record that is not there
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, PackRuns,
    ::testing::Values(
        PackCase{"ListEmptyFile",
                 [] { return Bytes(); },
                 {"list", "ARCHIVE"},
                 0,
                 {"0 entries", "shorter than the 4-byte entry count"}},
        PackCase{"ListLostRecordsAreCounted",
                 HundredThousand,
                 {"list", "ARCHIVE"},
                 0,
                 {"12420 entries", "records 12420 to 99999 (87580 records, the first \"12420\") left out"}},
        PackCase{"ListDuplicateName",
                 [] {
                     // The names differ only in letter case, which makes them duplicates; the
                     // message gives the lower-case form.
                     return MakeArchive({{"Quimbel.txt", kMaterial}, {"QUIMBEL.TXT", "x"}});
                 },
                 {"list", "ARCHIVE"},
                 0,
                 {"quimbel.txt is in the directory more than once"}},
        PackCase{"ExtractPastTheEnd",
                 [] {
                     // The directory still promises three bytes and two are left. The name is
                     // asked for with a forward slash, so reaching this error also shows that the
                     // stored backslash matches it.
                     Bytes b = MakeArchive({{"pic\\a.jpg", "abc"}});
                     b.pop_back();
                     return b;
                 },
                 {"extract", "ARCHIVE", "pic/a.jpg"},
                 2,
                 {"cannot be read: entry data reach past the end"}},
        PackCase{"ExtractNameOutsideTheCodePage",
                 [] {
                     return MakeArchive({{"a", "b"}});
                 },
                 {"extract", "ARCHIVE", "pic/日本.jpg"},
                 2,
                 {"Windows-1250 cannot hold"}},
        PackCase{"ExtractPolishNameInCapitals",
                 [] {
                     // Needs both the slash and the letter case matched, and Ś to ś lies beyond
                     // ASCII folding.
                     return MakeArchive({{A("pic\\śnieg.jpg"), "abc"}});
                 },
                 {"extract", "ARCHIVE", "PIC/ŚNIEG.JPG"},
                 0,
                 {"abc"}},
        PackCase{"CheckEmptyFile",
                 [] { return Bytes(); },
                 {"check", "ARCHIVE", "--json"},
                 1,
                 {"\"materialFound\": false", "\"lost\": 1"}},
        // Only a missing material or a rejected line fails a check; the rest is reported beside.
        PackCase{"CheckCutDirectory",
                 CutRecord,
                 {"check", "ARCHIVE"},
                 0,
                 {"DPOR1 Biały jak śnieg. 3{śnieg}", "record 1 left out", "directory records left out"}},
        PackCase{
            "CheckLostRecordsJson", HundredThousand, {"check", "ARCHIVE", "--json"}, 1, {"\"lost\": 87580"}},
        PackCase{"CheckDuplicateMaterial",
                 [] {
                     // The needle includes the report's indentation and closes the list after one
                     // name: two records, one mention.
                     return MakeArchive({{"Quimbel.txt", kMaterial}, {"QUIMBEL.TXT", kMaterial}});
                 },
                 {"check", "ARCHIVE", "--json"},
                 0,
                 {"\"duplicateNames\": [\n    \"quimbel.txt\"\n  ]"}},
        PackCase{"CheckMaterialWithoutItems",
                 [] {
                     // Blank lines are not rejected lines, and the material is present, so the
                     // check passes with a remark.
                     return MakeArchive({{"Quimbel.txt", "\r\n   \n\t\n"}});
                 },
                 {"check", "ARCHIVE"},
                 0,
                 {"Items: 0", "the material holds no item"}},
        PackCase{"CheckGoodArchive",
                 [] {
                     return MakeArchive({{"Quimbel.txt", kMaterial}});
                 },
                 {"check", "ARCHIVE"},
                 0,
                 {"Result: the material loads without rejected lines."}},
        PackCase{"CheckDirectoryIsAFolder", [] { return Bytes(); }, {"check", "/"}, 2, {"cannot open"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every picture and sound goes through the decoder the module uses; only the broken ones are
// named, each with its reason.
TEST(PackMedia, BadMediaNamesExactlyTheBrokenEntries) {
    // Five of the fifteen entries are sound. In `palette_trick` the second pixel has index 7 with
    // two colours present. In `rle_overrun` a run of two pixels fills the only row, then 00 02 00
    // 05 moves five rows on; `rle_no_end` has the same run without an end mark.
    const std::vector<std::pair<std::string, std::string>> media = {
        {"wav\\good.wav", Wave(1, 1, 44100, 16, 400, 400)},
        {"wav\\extensible.wav", Wave(0xFFFE, 2, 22050, 16, 400, 400)},
        {"wav\\lying_size.wav", Wave(1, 1, 44100, 16, 400, 0x7FFFFFF0)}, // plays what exists
        {"wav\\odd_chunk.wav", Wave(1, 1, 44100, 8, 401, 401, true)},
        {"wav\\no_channels.wav", Wave(1, 0, 44100, 16, 400, 400)},
        {"wav\\no_rate.wav", Wave(1, 1, 0, 16, 400, 400)},
        {"wav\\float.wav", Wave(3, 1, 44100, 32, 400, 400)},
        {"wav\\text.wav", "not a wave at all"},
        {"std\\good.bmp", Bitmap2x1(2, 1, 0, std::string("\x00\x01\x00\x00", 4))},
        {"std\\palette_trick.bmp", Bitmap2x1(2, 1, 0, std::string("\x00\x07\x00\x00", 4))},
        {"std\\huge_claim.bmp", Bitmap2x1(16384, 4096, 0, std::string(64, '\0'))},
        {"std\\rle_overrun.bmp", Bitmap2x1(2, 1, 1, std::string("\x02\x01\x00\x02\x00\x05", 6))},
        {"std\\rle_no_end.bmp", Bitmap2x1(2, 1, 1, std::string("\x02\x01", 2))},
        {"pic\\not_a.jpg", "\xFF\xD8\xFF\xE0 truncated"},
        {"pic\\empty.jpeg", ""},
    };
    // Without a material the check would exit with 1 and hide that bad media alone leave it at 0.
    std::vector<Entry> entries = {{"Quimbel.txt", kMaterial}};
    for (const auto& m : media)
        entries.push_back({m.first, m.second});
    TempDir dir;
    const std::string path = dir.Write("kyr_Quimbel.dat", MakeArchive(entries));
    const PackRun r = Pack(dir, {"check", path, "--json"});
    EXPECT_EQ(r.exit, 0); // bad media are reported, they do not fail the check
    const json report = json::parse(r.out);
    // The map sorts by name, so the order of the report does not matter, but `expected` must be
    // kept in byte order.
    std::map<std::string, std::string> bad;
    for (const json& b : report["badMedia"])
        bad[b["name"].get<std::string>()] = b["reason"].get<std::string>();
    const std::vector<std::string> expected = {
        "pic\\empty.jpeg",     "pic\\not_a.jpg",       "std\\huge_claim.bmp", "std\\palette_trick.bmp",
        "std\\rle_no_end.bmp", "std\\rle_overrun.bmp", "wav\\float.wav",      "wav\\no_channels.wav",
        "wav\\no_rate.wav",    "wav\\text.wav"};
    std::vector<std::string> names;
    for (const auto& [name, reason] : bad) {
        names.push_back(name);
        EXPECT_FALSE(reason.empty()) << name;
    }
    // Comparing whole lists catches both a broken entry that was missed and a sound one that was
    // blamed.
    EXPECT_EQ(names, expected);
    // If a name is absent, `bad[...]` yields an empty reason and the expectation fails without a
    // crash.
    EXPECT_NE(bad["std\\palette_trick.bmp"].find("palette index"), std::string::npos);
    EXPECT_NE(bad["std\\huge_claim.bmp"].find("past the end"), std::string::npos);
    EXPECT_NE(bad["std\\rle_overrun.bmp"].find("last row"), std::string::npos);
}

} // namespace
} // namespace adv
