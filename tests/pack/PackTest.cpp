// End-to-end tests of quimbel-pack: the real binary on archives built in temporary folders.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/media/ImageCodec.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The build passes the path in as a macro. libplatform.so must lie in the same folder, because the
// test that copies the tool takes the library from kPack.parent_path().
const fs::path kPack = QUIMBEL_PACK_PATH;

using testsupport::SilentWav;
const auto& ReadAll = testsupport::ReadFile;
const auto& WriteAll = testsupport::WriteFile;

using Result = testsupport::ChildRun;

// Owns one test's working folder and deletes it with its contents when the test body ends, also
// when an ASSERT returns early. Pass it by reference, as MakeFixture does: a copy would delete the
// folder under the original.
class TempDir {
public:
    TempDir() : m_path(testsupport::FreshTestFolder("quimbel-pack")) {}
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    // Takes the name as UTF-8, so Polish literals and nested parts such as "wav/x.wav" can be
    // given directly.
    fs::path operator/(const std::string& s) const { return m_path / fs::u8path(s); }

private:
    fs::path m_path;
};

// Runs the tool with its output caught in files beside (not inside) the working folder.
Result RunPack(const std::vector<std::string>& args, const fs::path& cwd = {}, const fs::path& exe = kPack) {
    // The process id keeps test processes running at the same time apart, and the counter keeps
    // the runs within one process apart. Without both, two runs could write to the same capture
    // files.
    static int counter = 0;
    const fs::path capture = fs::temp_directory_path() / ("quimbel-pack-run-" + std::to_string(::getpid()) +
                                                          "-" + std::to_string(counter++));
    std::vector<std::string> argv = {exe.string()};
    // The program's own path is the first argument; the tool's command and options follow in the
    // order given.
    argv.insert(argv.end(), args.begin(), args.end());
    Result r = testsupport::RunChild(argv, capture.string() + ".out", capture.string() + ".err", cwd);
    // The result already carries the output as strings, so the capture files can go at once and
    // none pile up in the temporary folder.
    fs::remove(capture.string() + ".out");
    fs::remove(capture.string() + ".err");
    return r;
}

// Appends the value in little-endian order whatever the host's own order: 58 becomes 3A 00 00 00.
// The bitmap and the archive directory are both built with it.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// A 1x1 24-bit bitmap.
std::string TinyBmp() {
    // The sizes have to agree with each other: a 14-byte file header and a 40-byte info header put
    // the pixels at offset 54, and one row of 4 bytes brings the file to 58.
    std::string b = "BM";
    Put32(b, 58);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, 1);
    Put32(b, 1);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, 4);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    // A row holds 3 bytes of colour and is padded to a multiple of 4. The length is passed
    // explicitly because the literal ends in a zero byte, which the constructor from a plain C
    // string would drop.
    b += std::string("\x10\x20\x30\x00", 4);
    return b;
}

// A 2x2 JPEG, as a camera or the content tools write one.
std::string TinyJpeg() {
    platform::RgbaImage image;
    image.width = image.height = 2;
    // There must be exactly width times height values here, four for the 2x2 picture.
    image.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    const std::vector<uint8_t> bytes = toolmedia::EncodeJpeg(image, 85);
    return std::string(bytes.begin(), bytes.end());
}

// UTF-8 with Polish letters as Windows-1250 bytes, for archives packed with --raw.
std::string Cp1250(const std::string& utf8) {
    // Covers just the letters the fixtures use. Another Polish letter, such as "Ć", would pass
    // through as its two UTF-8 bytes and put the wrong text in the archive, so add it here before
    // using it in a fixture.
    static const std::pair<const char*, char> kLetters[] = {
        {"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'},
        {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ł", '\xA3'}, {"Ś", '\x8C'}, {"Ż", '\xAF'}};
    std::string out;
    // The index moves by the length of the match: two bytes for a letter from the table, one for a
    // byte copied as it is. "ściany" is 7 bytes on entry and 6 on return, the first of them 0x9C.
    for (size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (const auto& [letter, byte] : kLetters) {
            const size_t n = std::strlen(letter);
            // Near the end of the text compare() takes only the bytes that are left, so a letter
            // cannot match beyond the end.
            if (utf8.compare(i, n, letter) == 0) {
                out += byte;
                i += n;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += utf8[i++];
    }
    return out;
}

// The archive format by hand: count, records (reserved, name, 0, offset, size, kind), data.
std::string ArchiveBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                         int32_t extraSizeOfLast = 0) {
    // Names are written exactly as given, so they must already be Windows-1250 bytes with "\"
    // between folders. Nothing is sorted or lower-cased, which lets a test store what create would
    // not write.
    std::string dir;
    Put32(dir, static_cast<uint32_t>(entries.size()));
    // The count takes 4 bytes and each record 17 plus its name: five 4-byte fields would be 20,
    // but here there are four, 16 bytes, and the zero that ends the name. The whole size is needed
    // first, since offsets count from the start of the file and the data follow the directory.
    size_t directorySize = 4;
    for (const auto& e : entries)
        directorySize += 17 + e.first.size();
    uint32_t offset = static_cast<uint32_t>(directorySize);
    std::string data;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [name, bytes] = entries[i];
        Put32(dir, 0);
        dir += name;
        dir += '\0';
        Put32(dir, offset);
        // The extra size is added only to what the last record claims; no bytes are written for
        // it. With 10 extra, a last entry holding "def" claims 13 bytes while 3 are there.
        Put32(dir, static_cast<uint32_t>(bytes.size()) +
                       (i + 1 == entries.size() ? static_cast<uint32_t>(extraSizeOfLast) : 0));
        // The same kind is stored for all records. The list test still expects 1, 3 and 4 for such
        // an archive, so the kind it shows has to come from the name and not from this field.
        Put32(dir, 255);
        data += bytes;
        offset += static_cast<uint32_t>(bytes.size());
    }
    return dir + data;
}

// An element that is not a string makes get() throw, which fails the calling test, so this checks
// the type of the elements as well.
std::vector<std::string> Strings(const json& j) {
    std::vector<std::string> out;
    for (const json& s : j)
        out.push_back(s.get<std::string>());
    return out;
}

// ---- create, list, extract ---------------------------------------------------------------

TEST(PackCreate, PolishNamesKindsAndTextConversion) {
    TempDir tmp;
    const fs::path src = tmp / "content";
    // The four letters outside ASCII (ó, ć, ś, ś) take two bytes each in UTF-8 and one in
    // Windows-1250. The size check further down counts on that number, so change both together.
    const std::string text = "DPOW 1 1 3 Mówić do ściany. $ściana\n";
    WriteAll(src / fs::u8path("Quimbel.txt"), text);
    WriteAll(src / fs::u8path("std/_głośnik.bmp"), TinyBmp());
    WriteAll(src / fs::u8path("pic/Ściana.JPG"), TinyJpeg());
    WriteAll(src / fs::u8path("wav/quimn/Mówić_do_ściany.wav"), SilentWav(10));
    // Two bytes in UTF-8 and one in Windows-1250, so the stored size tells whether the file was
    // converted.
    WriteAll(src / fs::u8path("notes.md"), "ż");
    WriteAll(src / fs::u8path("zdjęcie.jpeg"), TinyJpeg());

    const fs::path dat = tmp / "kyr_Quimbel.dat";
    const Result created = RunPack({"create", src.string(), dat.string()});
    // Asserted, not just expected: without an archive the checks that follow would only add noise.
    // The tool's error text is shown on failure.
    ASSERT_EQ(created.exit, 0) << created.err;

    const Result listed = RunPack({"list", dat.string(), "--json"});
    ASSERT_EQ(listed.exit, 0) << listed.err;
    const json list = json::parse(listed.out);
    ASSERT_TRUE(list.is_array());
    std::vector<std::string> names;
    std::map<std::string, json> byName;
    for (const json& e : list) {
        names.push_back(e["name"]);
        // A name absent from the listing gives a null value when looked up in this map, so the
        // checks below fail with a message and do not throw.
        byName[e["name"]] = e;
    }
    // lower-cased and sorted by Windows-1250 bytes: "ś" (0x9C) after every ASCII letter
    EXPECT_EQ(names,
              (std::vector<std::string>{"notes.md", "pic\\ściana.jpg", "quimbel.txt", "std\\_głośnik.bmp",
                                        "wav\\quimn\\mówić_do_ściany.wav", "zdjęcie.jpeg"}));
    // The kind follows the extension: 1 for .txt, 2 for both .jpg and .jpeg, 3 for .wav, 4 for
    // .bmp and 255 for the rest, here .md.
    EXPECT_EQ(byName["quimbel.txt"]["kind"], 1);
    EXPECT_EQ(byName["pic\\ściana.jpg"]["kind"], 2);
    EXPECT_EQ(byName["zdjęcie.jpeg"]["kind"], 2);
    EXPECT_EQ(byName["wav\\quimn\\mówić_do_ściany.wav"]["kind"], 3);
    EXPECT_EQ(byName["std\\_głośnik.bmp"]["kind"], 4);
    EXPECT_EQ(byName["notes.md"]["kind"], 255);
    // the text was stored in Windows-1250: one byte for each of its 4 Polish letters
    EXPECT_EQ(byName["quimbel.txt"]["size"], text.size() - 4);
    EXPECT_EQ(byName["notes.md"]["size"], 2); // only .txt is converted
    // entries lie after the directory and inside the file
    const auto fileSize = static_cast<int64_t>(fs::file_size(dat));
    for (const json& e : list) {
        // The count alone fills the first 4 bytes, so no entry's data can start there.
        EXPECT_GT(e["offset"].get<int64_t>(), 4);
        EXPECT_LE(e["offset"].get<int64_t>() + e["size"].get<int64_t>(), fileSize);
    }

    // extract: any letter case, "/" for "\", to a file or to standard output
    const fs::path out = tmp / "out.bmp";
    // The capitals include Ł and Ś, so the lookup has to fold case beyond ASCII to find this
    // entry.
    const Result x1 = RunPack({"extract", dat.string(), "STD/_GŁOŚNIK.BMP", "-o", out.string()});
    ASSERT_EQ(x1.exit, 0) << x1.err;
    EXPECT_EQ(ReadAll(out), TinyBmp());
    const Result x2 = RunPack({"extract", dat.string(), "Quimbel.txt"});
    ASSERT_EQ(x2.exit, 0) << x2.err;
    // Extraction returns the stored Windows-1250 bytes and does not turn them back into UTF-8. The
    // literal is split after \x9C because the next letter, "c", is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(x2.out, "DPOW 1 1 3 M\xF3wi\xE6 do \x9C"
                      "ciany. $\x9C"
                      "ciana\n");
    const Result x3 = RunPack({"extract", dat.string(), "wav\\quimn\\mówić_do_ściany.wav"});
    // Sound data contain zero bytes, so this also checks that standard output carries binary data
    // unchanged.
    EXPECT_EQ(x3.out, SilentWav(10));
}

TEST(PackCreate, RawKeepsTextBytesAndStripsNothing) {
    TempDir tmp;
    // The byte 0xB9 cannot start a character in UTF-8, which is what makes the conversion fail.
    // Eleven characters stand before it, so it is at column 12; the byte order mark is not
    // counted.
    const std::string text = "\xEF\xBB\xBFPDST 1 1 2 \xB9la ma kota\n"; // BOM, then 1250 bytes
    WriteAll(tmp / "src/Quimbel.txt", text);
    const fs::path dat = tmp / "a.dat";
    // not UTF-8: refused with the place of the fault ...
    const Result refused = RunPack({"create", (tmp / "src").string(), dat.string()});
    EXPECT_NE(refused.exit, 0);
    EXPECT_NE(refused.err.find("line 1, column 12"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--raw"), std::string::npos);
    // A refused create must not leave an archive behind, not even an empty or partial one.
    EXPECT_FALSE(fs::exists(dat));
    // ... and stored as it is with --raw
    const Result raw = RunPack({"create", "--raw", (tmp / "src").string(), dat.string()});
    ASSERT_EQ(raw.exit, 0) << raw.err;
    EXPECT_EQ(RunPack({"extract", dat.string(), "quimbel.txt"}).out, text);
}

TEST(PackCreate, ByteOrderMarkIsDroppedAndUnmappableCharactersRefused) {
    TempDir tmp;
    // The literal is split because the "D" after \xBF is a hex digit and would otherwise be taken
    // into the escape.
    WriteAll(tmp / "a/Quimbel.txt", "\xEF\xBB\xBF"
                                    "DPOR 1 1 1 a b c\n");
    ASSERT_EQ(RunPack({"create", (tmp / "a").string(), (tmp / "a.dat").string()}).exit, 0);
    EXPECT_EQ(RunPack({"extract", (tmp / "a.dat").string(), "quimbel.txt"}).out, "DPOR 1 1 1 a b c\n");

    // The first line is good, to show that lines are counted. On the second, "DPOR 1 1 1 " is 11
    // characters, "ab" and a space bring it to 14, and the first character that cannot be mapped
    // stands at column 15.
    WriteAll(tmp / "b/Quimbel.txt", "DPOR 1 1 1 a b c\nDPOR 1 1 1 ab 日本 c\n");
    const Result r = RunPack({"create", (tmp / "b").string(), (tmp / "b.dat").string()});
    EXPECT_NE(r.exit, 0);
    EXPECT_NE(r.err.find("line 2, column 15"), std::string::npos) << r.err;

    WriteAll(tmp / "c/日本.wav", "x"); // a name Windows-1250 cannot hold
    const Result n = RunPack({"create", (tmp / "c").string(), (tmp / "c.dat").string()});
    EXPECT_NE(n.exit, 0);
    EXPECT_NE(n.err.find("Windows-1250"), std::string::npos) << n.err;
}

TEST(PackCreate, DirectoryMustFitTheReadersWindow) {
    TempDir tmp;
    // 1028 records of 17 + 238 bytes plus the count: exactly 262,144 bytes.
    const fs::path src = tmp / "many";
    fs::create_directories(src);
    for (int i = 0; i < 1028; ++i) {
        std::string name = std::to_string(i);
        // The number at the end keeps the names distinct and the padding brings each to 238
        // characters. Both matter: a shorter or repeated name would take the directory off the
        // exact limit.
        name = std::string(238 - name.size(), 'n') + name;
        // The files are empty, so the size of the archive is that of its directory alone.
        std::ofstream(src / name) << "";
    }
    const fs::path fits = tmp / "fits.dat";
    const Result ok = RunPack({"create", src.string(), fits.string()});
    ASSERT_EQ(ok.exit, 0) << ok.err;
    const Result listed = RunPack({"list", fits.string(), "--json"});
    // Reading the listing back shows that a directory of exactly the largest size can be used as
    // well as written.
    EXPECT_EQ(json::parse(listed.out).size(), 1028u);

    // one byte more does not fit
    std::ofstream(src / "x") << "";
    const fs::path over = tmp / "over.dat";
    const Result refused = RunPack({"create", src.string(), over.string()});
    EXPECT_NE(refused.exit, 0);
    EXPECT_NE(refused.err.find("262144"), std::string::npos) << refused.err;
    // The file "x" adds a whole record, 17 bytes plus a name of 1, so the message must give
    // 262,144 + 18 = 262,162 as the size needed and 262,144 as the limit.
    EXPECT_NE(refused.err.find("262162"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(over));
}

TEST(PackCreate, DuplicateNamesAfterLowerCasingAreRefused) {
    TempDir tmp;
    WriteAll(tmp / "d/pic/Kot.jpg", "1");
    // This needs a file system that tells letter case apart. On one that does not, the second
    // write would replace the first file and there would be no clash to refuse.
    WriteAll(tmp / "d/pic/kot.jpg", "2");
    const Result r = RunPack({"create", (tmp / "d").string(), (tmp / "d.dat").string()});
    EXPECT_NE(r.exit, 0);
    EXPECT_FALSE(r.err.empty());
}

TEST(PackCreate, MissingFolderIsAnError) {
    TempDir tmp;
    const Result r = RunPack({"create", (tmp / "nope").string(), (tmp / "x.dat").string()});
    EXPECT_NE(r.exit, 0);
    EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
}

TEST(PackExtract, MissingNameAndEntryPastTheEndAreErrors) {
    TempDir tmp;
    // the second entry claims 10 bytes more than the file holds
    WriteAll(tmp / "cut.dat", ArchiveBytes({{"a.txt", "abc"}, {"b.txt", "def"}}, 10));
    const Result missing = RunPack({"extract", (tmp / "cut.dat").string(), "c.txt"});
    EXPECT_NE(missing.exit, 0);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("no entry 'c.txt'"), std::string::npos) << missing.err;

    const Result past = RunPack({"extract", (tmp / "cut.dat").string(), "B.TXT"});
    EXPECT_NE(past.exit, 0);
    // Nothing may reach standard output before the failure, or a caller that redirects it would be
    // left with part of an entry.
    EXPECT_TRUE(past.out.empty());
    EXPECT_NE(past.err.find("cannot be read"), std::string::npos) << past.err;

    // One damaged record must not spoil the others: "a.txt" in the same archive still comes out
    // whole.
    const Result good = RunPack({"extract", (tmp / "cut.dat").string(), "a.txt"});
    EXPECT_EQ(good.exit, 0);
    EXPECT_EQ(good.out, "abc");

    const Result noArchive = RunPack({"extract", (tmp / "none.dat").string(), "a.txt"});
    EXPECT_NE(noArchive.exit, 0);
    EXPECT_NE(noArchive.err.find("cannot open"), std::string::npos);
}

TEST(PackList, ShowsTheDirectoryAsTheReaderHoldsIt) {
    TempDir tmp;
    // stored unsorted and in capitals
    WriteAll(tmp / "x.dat", ArchiveBytes({{"WAV\\B.WAV", "12"},
                                          {"A.TXT", "1"},
                                          {"\xA3"
                                           "ZY.BMP",
                                           ""}}));
    const Result r = RunPack({"list", (tmp / "x.dat").string(), "--json"});
    ASSERT_EQ(r.exit, 0) << r.err;
    // The records take 26, 22 and 24 bytes, so with the count the data start at 76. The offsets
    // keep the stored order (76, 78, 79) while the list is sorted by lower-cased name; 0xA3
    // becomes "ł" and goes last. Arrays are compared in order, so the sorting is tested too.
    const json expected = json::parse(R"([
        {"name": "a.txt", "kind": 1, "offset": 78, "size": 1},
        {"name": "wav\\b.wav", "kind": 3, "offset": 76, "size": 2},
        {"name": "łzy.bmp", "kind": 4, "offset": 79, "size": 0}])");
    EXPECT_EQ(json::parse(r.out), expected);

    const Result text = RunPack({"list", (tmp / "x.dat").string()});
    ASSERT_EQ(text.exit, 0);
    // The readable list prints names in UTF-8, not as the Windows-1250 bytes that were stored.
    EXPECT_NE(text.out.find("łzy.bmp"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("3 entries"), std::string::npos);
}

TEST(PackCli, HelpOnEveryCommandAndErrorsOnStandardError) {
    // The type is written out for the first element only, because the loop deduces the type of the
    // list from it; bare braces do for the rest.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"create", "--help"},
                                                 {"list", "--help"},
                                                 {"extract", "--help"},
                                                 {"check", "--help"}}) {
        const Result r = RunPack(args);
        EXPECT_EQ(r.exit, 0) << args[0];
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
    // A wrong command line fails like any other command: exit code 2, message on standard error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"frobnicate"},
                                                 {"extract", "only-archive.dat"},
                                                 {"check", "a.dat", "b.dat"},
                                                 {"list", "a.dat", "--jsn"},
                                                 {"create", "dir"}}) {
        const Result r = RunPack(args);
        // The first case has no arguments, so args[0] may be read only after the test for empty.
        EXPECT_EQ(r.exit, 2) << (args.empty() ? std::string("(none)") : args[0]);
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// ---- check ---------------------------------------------------------------------------------

// A small content folder: four good items, an unknown group code, a gap outside its sentence.
// Holds media the module cannot use, which create refuses: pack it with --raw.
fs::path MakeFixture(const TempDir& tmp) {
    const fs::path src = tmp / "fixture";
    // Written in Windows-1250 because create --raw stores the bytes as they are. A line holds the
    // group code, the level, the number of gaps, their positions counted from 1, the words, and
    // then optional answers marked with "$". The blank fourth line counts, so the two bad lines
    // are numbers 5 and 6.
    WriteAll(src / "Quimbel.txt", Cp1250("DPOR 3 1 3 Biały jak śnieg.\n"
                                         "DPOW 1 1 3 Mówić do ściany. $ściana\n"
                                         "PDST 2 2 1 3 ala ma kota\n"
                                         "\n"
                                         "XXXX 1 1 1 a b c\n"
                                         "PDST 1 1 9 ala ma kota\n"
                                         "DPRZ 1 1 5 Co nagle, to po diable.\n"));
    WriteAll(src / fs::u8path("wav/quimn/Biały_jak_śnieg.wav"), SilentWav(100));
    // This picture, the clock tile and the ping sound below have the right names but unusable
    // contents. They must be reported as bad media and not as missing, so the two lists stay
    // apart.
    WriteAll(src / fs::u8path("pic/śnieg.jpg"), "this is no JPEG");
    WriteAll(src / fs::u8path("std/_głośnik.bmp"), TinyBmp());
    WriteAll(src / "std/clock_0_00.bmp", "BMnot really");
    // A RIFF header that announces just the 4 bytes of "WAVE", with neither format nor samples
    // after it. The length is given because the literal contains zero bytes.
    WriteAll(src / "wav/_ping_dobrze.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    return src;
}

TEST(PackCheck, ReportsItemsRejectionsMediaAndLog) {
    TempDir tmp;
    const fs::path dat = tmp / "kyr_Quimbel.dat";
    ASSERT_EQ(RunPack({"create", "--raw", MakeFixture(tmp).string(), dat.string()}).exit, 0);

    const Result r = RunPack({"check", dat.string(), "--json"});
    EXPECT_EQ(r.exit, 1) << r.err; // a line was rejected
    const json report = json::parse(r.out);

    const json& items = report["items"];
    ASSERT_EQ(items.size(), 4u);
    // group order, then file order
    const json& general = items[0];
    EXPECT_EQ(general["group"], 0);
    EXPECT_EQ(general["level"], 2);
    EXPECT_EQ(general["text"], "PDST2 Ala ma kota. 1{ala} 3{kota}");
    EXPECT_EQ(Strings(general["words"]), (std::vector<std::string>{"Ala", "ma", "kota."}));
    // Positions count from 1 in the material and from 0 here, so 1 and 3 become 0 and 2.
    EXPECT_EQ(general["gaps"], json::parse("[0, 2]"));
    EXPECT_EQ(Strings(general["answers"]), (std::vector<std::string>{"ala", "kota"}));
    EXPECT_EQ(Strings(general["pictures"]), (std::vector<std::string>{"pic\\ala.jpg", "pic\\kota.jpg"}));
    // The words in the gaps are joined as they stand in the sentence, without spaces or the full
    // stop: "Ala" and "kota." give "Alakota". The answers keep the small letters of the source
    // line.
    EXPECT_EQ(general["expected"], "Alakota");
    EXPECT_EQ(Strings(general["firstSyllables"]), (std::vector<std::string>{"A", "KO"}));
    EXPECT_EQ(general["promptSound"], ""); // no sound of either length in the archive
    EXPECT_EQ(general["sentenceSound"], "");

    const json& simile = items[1];
    EXPECT_EQ(simile["text"], "DPOR3 Biały jak śnieg. 3{śnieg}");
    EXPECT_EQ(simile["promptText"], "Biały_jak_śnieg");
    EXPECT_EQ(simile["promptSound"], "wav\\quimn\\Biały_jak_śnieg.wav");
    EXPECT_EQ(simile["sentenceText"], "Biały_jak_śnieg");
    // The archive has only the prompt sound of this item. The name of the sentence sound is still
    // given here and turns up again under missingSounds, unlike the item above, where both names
    // are empty.
    EXPECT_EQ(simile["sentenceSound"], "wav\\quimp\\Biały_jak_śnieg.wav");
    EXPECT_EQ(simile["expected"], "śnieg");
    EXPECT_EQ(Strings(simile["firstSyllables"]), (std::vector<std::string>{"ŚNIEG"}));

    const json& saying = items[2];
    EXPECT_EQ(saying["text"], "DPOW1 Mówić do ściany. 3{ściana}");
    // "$ściana" replaces the answer and with it the picture's name, but what the learner is
    // expected to enter is still the inflected word of the sentence, "ściany".
    EXPECT_EQ(saying["expected"], "ściany");
    EXPECT_EQ(Strings(saying["pictures"]), (std::vector<std::string>{"pic\\ściana.jpg"}));
    EXPECT_EQ(Strings(saying["firstSyllables"]), (std::vector<std::string>{"ŚCIA"}));

    const json& proverb = items[3];
    // For this group the answer is the whole sentence in small letters with underscores, not the
    // missing word. It keeps the comma, while the sound names checked below drop it.
    EXPECT_EQ(proverb["text"], "DPRZ1 Co nagle, to po diable. 5{co_nagle,_to_po_diable}");
    EXPECT_EQ(proverb["expected"], "diable");
    EXPECT_EQ(Strings(proverb["firstSyllables"]), (std::vector<std::string>{"DIAB"}));

    ASSERT_EQ(report["rejected"].size(), 2u);
    EXPECT_EQ(report["rejected"][0]["line"], 5);
    EXPECT_EQ(report["rejected"][0]["text"], "XXXX 1 1 1 a b c");
    EXPECT_NE(report["rejected"][0]["reason"].get<std::string>().find("group code"), std::string::npos);
    EXPECT_EQ(report["rejected"][1]["line"], 6);
    EXPECT_NE(report["rejected"][1]["reason"].get<std::string>().find("outside the sentence"),
              std::string::npos);
    EXPECT_TRUE(report["warnings"].empty());
    // Only the line with the gap outside its sentence appears here. The unknown group code is
    // under "rejected" but gives no message.
    EXPECT_EQ(Strings(report["messages"]), (std::vector<std::string>{"PDST 1 1 9 ala ma kota"}));

    // The order is that of the lines in the material, not the group order of the items, so the
    // PDST sentence comes third here though its item is first.
    EXPECT_EQ(Strings(report["missingSounds"]),
              (std::vector<std::string>{"wav\\quimp\\Biały_jak_śnieg.wav", "wav\\quimn\\Mówić_do_ściany.wav",
                                        "wav\\quimp\\Mówić_do_ściany.wav", "wav\\quimp\\Ala_ma_kota.wav",
                                        "wav\\quimn\\Co_nagle_to_po_diable.wav",
                                        "wav\\quimp\\Co_nagle_to_po_diable.wav"}));
    // "pic\śnieg.jpg" is not in this list: it is in the archive, and that its contents are no JPEG
    // is a matter for badMedia.
    EXPECT_EQ(Strings(report["missingPictures"]),
              (std::vector<std::string>{"pic\\ściana.jpg", "pic\\ala.jpg", "pic\\kota.jpg",
                                        "pic\\co_nagle,_to_po_diable.jpg"}));

    // 6 sounds, the speaker and 80 clock tiles; the fixture holds three of them
    const std::vector<std::string> fixed = Strings(report["missingFixed"]);
    EXPECT_EQ(fixed.size(), 84u);
    EXPECT_EQ(fixed[0], "std\\wav\\Proszę uzupełnić zdanie.wav");
    for (const char* present : {"std\\_głośnik.bmp", "std\\clock_0_00.bmp", "wav\\_ping_dobrze.wav"})
        EXPECT_EQ(std::count(fixed.begin(), fixed.end(), present), 0) << present;
    for (const char* absent : {"wav\\_ping_źle.wav", "std\\clock_4_10.bmp", "std\\clock_7_3C.bmp",
                               "std\\clock_5_2E.bmp", "std\\clock_3_00.bmp"})
        EXPECT_EQ(std::count(fixed.begin(), fixed.end(), absent), 1) << absent;
    // This tile is not in the fixture either, so its absence from the list shows that it does not
    // belong to the required set, whereas its neighbour 2E does.
    EXPECT_EQ(std::count(fixed.begin(), fixed.end(), "std\\clock_5_2D.bmp"), 0);

    std::vector<std::string> bad;
    for (const json& b : report["badMedia"]) {
        bad.push_back(b["name"]);
        EXPECT_FALSE(b["reason"].get<std::string>().empty());
    }
    EXPECT_EQ(bad,
              (std::vector<std::string>{"pic\\śnieg.jpg", "std\\clock_0_00.bmp", "wav\\_ping_dobrze.wav"}));

    const std::vector<std::string> log = Strings(report["log"]);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "Rozpoczęcie ładowania zasobów.");
    EXPECT_EQ(log[1], "Pominięty wiersz materiału nr 5 (nieznany kod grupy): XXXX 1 1 1 a b c");
    EXPECT_EQ(log[2], "Pominięty wiersz materiału nr 6 (numer luki poza zdaniem): PDST 1 1 9 ala ma kota");
    EXPECT_EQ(log[3], "Ładowanie zasobów zakończone pomyślnie.");
    // rfind with position 0 tests how the text begins. The numbering opens at 2 because the prompt
    // sound of the first line is in the archive and so is not listed.
    EXPECT_EQ(log[4].rfind("Lista brakujących zasobów:\nNr: 2:\twav\\quimp\\Biały_jak_śnieg.wav\nNr: 3:", 0),
              0u)
        << log[4];
    size_t entries = 0;
    for (size_t p = log[4].find("\nNr: "); p != std::string::npos; p = log[4].find("\nNr: ", p + 1))
        ++entries;
    // This is one more than the 6 sounds and 4 pictures of the lists above, so do not derive it
    // from their sizes.
    EXPECT_EQ(entries, 11u); // 7 sounds (one prompt found) and 4 pictures

    // the readable report tells the same, with the same exit code
    const Result text = RunPack({"check", dat.string()});
    EXPECT_EQ(text.exit, 1);
    for (const char* needle :
         {"DPOR3 Biały jak śnieg. 3{śnieg}", "line 5: unknown group code", "Missing fixed resources: 84",
          "pic\\śnieg.jpg: JPEG", "Result: problems found."})
        EXPECT_NE(text.out.find(needle), std::string::npos) << needle << "\n" << text.out;
}

TEST(PackCheck, ExitCodes) {
    TempDir tmp;
    WriteAll(tmp / "good/Quimbel.txt", "DPOR 3 1 3 Biały jak śnieg.\n\n   \n");
    ASSERT_EQ(RunPack({"create", (tmp / "good").string(), (tmp / "good.dat").string()}).exit, 0);
    const Result good = RunPack({"check", (tmp / "good.dat").string(), "--json"});
    // The archive holds no sound, picture or fixed resource at all, so a 0 here shows that missing
    // media alone do not fail a check.
    EXPECT_EQ(good.exit, 0) << good.out;
    EXPECT_TRUE(json::parse(good.out)["rejected"].empty()); // blank lines are not rejected

    // a warning alone does not fail the check
    WriteAll(tmp / "warn/Quimbel.txt", "DPOR 3 1 3 " + std::string(120, 'x') + " jak śnieg.\n");
    ASSERT_EQ(RunPack({"create", (tmp / "warn").string(), (tmp / "warn.dat").string()}).exit, 0);
    const Result warn = RunPack({"check", (tmp / "warn.dat").string(), "--json"});
    EXPECT_EQ(warn.exit, 0);
    const json w = json::parse(warn.out);
    ASSERT_EQ(w["warnings"].size(), 1u);
    EXPECT_EQ(w["warnings"][0]["line"], 1);
    EXPECT_NE(w["warnings"][0]["reason"].get<std::string>().find("cut to 99"), std::string::npos);
    ASSERT_EQ(w["items"].size(), 1u);
    // The cut changes the item and not only the warning: 120 letters went in and 99 are kept.
    EXPECT_EQ(w["items"][0]["words"][0], std::string(99, 'x'));

    // The archive itself is sound, but no entry is named Quimbel.txt, so there is no material to
    // load.
    WriteAll(tmp / "none/readme.txt", "no material here");
    ASSERT_EQ(RunPack({"create", (tmp / "none").string(), (tmp / "none.dat").string()}).exit, 0);
    const Result none = RunPack({"check", (tmp / "none.dat").string(), "--json"});
    EXPECT_EQ(none.exit, 1);
    const json n = json::parse(none.out);
    EXPECT_EQ(n["materialFound"], false);
    EXPECT_EQ(Strings(n["log"]), (std::vector<std::string>{"Wystąpił błąd przy ładowaniu zasobów."}));

    const Result missing = RunPack({"check", (tmp / "nothing.dat").string()});
    EXPECT_NE(missing.exit, 0);
    // Exit code 1 is kept for a check that ran and found problems. An archive that cannot be
    // opened has to be told apart from that.
    EXPECT_NE(missing.exit, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
}

TEST(PackCheck, ReorderedLinesWarnGaplessAndShortLinesFail) {
    TempDir tmp;
    // The gaps are given as 3 and then 1, with "smoła" for the first and "kolor" for the second.
    // Sorting them into sentence order must move the answers along with the gaps, giving 0 and 2
    // with "kolor" and "smoła".
    WriteAll(tmp / "m/Quimbel.txt", "DPOR 1 2 3 1 Czarny jak smoła $smoła $kolor\n"
                                    "DPOR 1 0 Biały jak śnieg.\n");
    ASSERT_EQ(RunPack({"create", (tmp / "m").string(), (tmp / "m.dat").string()}).exit, 0);
    const Result r = RunPack({"check", (tmp / "m.dat").string(), "--json"});
    // A line without a gap has nothing to complete: listed, and the check fails.
    EXPECT_EQ(r.exit, 1) << r.out;
    const json report = json::parse(r.out);
    ASSERT_EQ(report["items"].size(), 1u);
    const json& reordered = report["items"][0];
    EXPECT_EQ(reordered["gaps"], json::parse("[0, 2]"));
    EXPECT_EQ(Strings(reordered["answers"]), (std::vector<std::string>{"kolor", "smoła"}));
    EXPECT_EQ(reordered["expected"], "Czarnysmoła");
    EXPECT_EQ(Strings(reordered["firstSyllables"]), (std::vector<std::string>{"CZAR", "SMO"}));
    // Reordering is a warning only; the exit code 1 comes from the second line, which has no gap.
    ASSERT_EQ(report["warnings"].size(), 1u);
    EXPECT_NE(report["warnings"][0]["reason"].get<std::string>().find("sentence order"), std::string::npos);
    ASSERT_EQ(report["rejected"].size(), 1u);
    EXPECT_EQ(report["rejected"][0]["line"], 2);
    EXPECT_NE(report["rejected"][0]["reason"].get<std::string>().find("no gap"), std::string::npos);

    // A line too short to be an item is skipped by the module without a word, but a check
    // lists it and fails: it is most often an item that lost its words.
    WriteAll(tmp / "s/Quimbel.txt", "DPOR 1 1 3 Biały jak śnieg.\nDPOR 1 1 3 Biały\n");
    ASSERT_EQ(RunPack({"create", (tmp / "s").string(), (tmp / "s.dat").string()}).exit, 0);
    const Result shortLine = RunPack({"check", (tmp / "s.dat").string(), "--json"});
    EXPECT_EQ(shortLine.exit, 1);
    const json s = json::parse(shortLine.out);
    ASSERT_EQ(s["rejected"].size(), 1u);
    EXPECT_EQ(s["rejected"][0]["line"], 2);
    EXPECT_EQ(s["log"].size(), 3u); // start, end and the resource list: no line for the skipped one
}

// Two snapshots differ if anything below the folder was added, removed, resized or written again.
// The time is kept because a rewrite of the same length would not show in the size. Folders are
// recorded too, with size 0, since they have no file size of their own.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        files[fs::relative(e.path(), root).string()] = {e.is_regular_file() ? e.file_size() : 0,
                                                        e.last_write_time()};
    return files;
}

TEST(PackCheck, WritesNothingNextToTheBinaryOrInTheWorkingFolder) {
    TempDir tmp;
    const fs::path dat = tmp / "kyr_Quimbel.dat";
    ASSERT_EQ(RunPack({"create", "--raw", MakeFixture(tmp).string(), dat.string()}).exit, 0);

    // a copy of the tool (and the platform library it loads from its own folder) in an
    // otherwise empty folder, run from there
    const fs::path bin = tmp / "bin";
    fs::create_directories(bin);
    fs::copy_file(kPack, bin / "quimbel-pack");
    fs::copy_file(kPack.parent_path() / "libplatform.so", bin / "libplatform.so");
    fs::copy_file(dat, bin / "kyr_Quimbel.dat");
    // Taken after the last copy, so that any difference is due to the run itself.
    const auto before = Snapshot(bin);

    // The relative archive name is found only if the child really starts in this folder. The
    // capture files lie elsewhere, so RunPack itself does not disturb the comparison.
    const Result r = RunPack({"check", "kyr_Quimbel.dat", "--json"}, bin, bin / "quimbel-pack");
    EXPECT_EQ(r.exit, 1) << r.err;
    // the check did write log lines, in memory only
    EXPECT_EQ(json::parse(r.out)["log"].size(), 5u);
    EXPECT_EQ(Snapshot(bin), before);
    EXPECT_FALSE(fs::exists(bin / "Log"));
}

} // namespace

namespace {

// The largest resident size of any child this test process has waited for, in KiB.
long ChildrenPeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

} // namespace

// A picture, a sound and the material each one byte over the module's caps, beside a 200,000-
// byte entry, in an archive whose data are mostly a hole: check names the three without reading
// them (so without taking their size in memory), extract copies the large ones in pieces, and
// what it copies is the entry's bytes.
TEST(PackBounds, OversizedEntriesAreReportedUnreadAndExtractStreams) {
    TempDir tmp;
    const int32_t picture = 64 * 1024 * 1024 * 4 + 1024 * 1024 + 1; // the caps of ResDatFile.h, + 1
    // The largest of the three, 317,520,045 bytes. The file is later extended by this much, so all
    // three claims lie inside it and only their size can be the reason for refusing them.
    const int32_t sound = 60 * 60 * 88200 + 44 + 1;
    const int32_t text = 64 * 1024 * 1024 + 1;
    std::string middle(200000, '\0');
    for (size_t i = 0; i < middle.size(); ++i)
        middle[i] = char(i * 7 + i / 251);
    std::string bytes =
        ArchiveBytes({{"pic\\big.jpg", ""}, {"wav\\big.wav", ""}, {"Quimbel.txt", ""}, {"mid.bin", middle}});
    // The three oversized records all point at the hole after the last entry.
    const uint32_t hole = uint32_t(bytes.size());
    // Walks the directory record by record, so the sizes in the loop must follow the order of the
    // first three entries. From 4, the reserved field, the 11-byte name and its zero lead to the
    // offset field at 20, with the size at 24; 12 more bytes reach the next record at 32.
    size_t at = 4;
    for (int32_t size : {picture, sound, text}) {
        at += 4 + std::strlen(bytes.c_str() + at + 4) + 1;
        for (int i = 0; i < 4; ++i) {
            bytes[at + size_t(i)] = char(hole >> (8 * i));
            bytes[at + 4 + size_t(i)] = char(uint32_t(size) >> (8 * i));
        }
        at += 12;
    }
    WriteAll(tmp / "big.dat", bytes);
    // Extending a file leaves a stretch that reads as zeros and, on file systems with sparse
    // files, takes no disk space. Its length is that of the sound, the largest entry.
    fs::resize_file(tmp / "big.dat", uint64_t(hole) + uint64_t(sound));

    const Result check = RunPack({"check", (tmp / "big.dat").string(), "--json"});
    ASSERT_EQ(check.exit, 1) << check.err; // no material the module would read
    const json report = json::parse(check.out);
    EXPECT_FALSE(report["materialFound"].get<bool>());
    std::map<std::string, std::string> bad;
    for (const json& b : report["badMedia"])
        bad[b["name"].get<std::string>()] = b["reason"].get<std::string>();
    // The names are looked up as the reader holds them, hence "quimbel.txt" for an entry stored
    // with a capital.
    for (const char* name : {"pic\\big.jpg", "wav\\big.wav", "quimbel.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(bad.count(name), 1u) << check.out;
        EXPECT_NE(bad[name].find("not read"), std::string::npos) << bad[name];
    }

    // The caps bind check but not extract, which must still deliver the entry in full. Writing to
    // /dev/null spares the disk a copy of it.
    const Result big = RunPack({"extract", (tmp / "big.dat").string(), "wav/big.wav", "-o", "/dev/null"});
    EXPECT_EQ(big.exit, 0) << big.err;
    const Result mid = RunPack({"extract", (tmp / "big.dat").string(), "mid.bin"});
    EXPECT_EQ(mid.exit, 0) << mid.err;
    EXPECT_EQ(mid.out, middle);
    // Reading the sound whole would take 303 MiB; the tool itself takes a few MiB.
    EXPECT_LT(ChildrenPeakResidentKb(), 128 * 1024);
}

// Names are printed with their control characters escaped, in the list, on standard error and
// in check's report; JSON keeps the names' values, escaped the JSON way.
TEST(PackList, ControlCharactersInNamesAreEscaped) {
    TempDir tmp;
    const std::string red = "a\x1b[31mred.txt", bell = "b\x07\x7f.txt";
    // The last record's data reach past the end: refused, with its name on standard error.
    WriteAll(tmp / "esc.dat", ArchiveBytes({{red, "1"}, {bell, "2"}, {"c\x1b]0;title\x07.txt", "3"}}, 10));
    // Reads the bytes as unsigned, since a signed char would make UTF-8 bytes from 0x80 up
    // negative and count them as control characters. A line feed is the only control character
    // allowed.
    auto noRawControls = [](const std::string& s) {
        for (unsigned char c : s)
            if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
        return true;
    };
    const Result text = RunPack({"list", (tmp / "esc.dat").string()});
    ASSERT_EQ(text.exit, 0) << text.err;
    EXPECT_TRUE(noRawControls(text.out)) << text.out;
    EXPECT_TRUE(noRawControls(text.err)) << text.err;
    EXPECT_NE(text.out.find("a\\x1B[31mred.txt"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("b\\x07\\x7F.txt"), std::string::npos) << text.out;
    // The damaged entry does not make list fail: it is left out of the listing and named on
    // standard error, which is why the JSON below holds two entries and not three.
    EXPECT_NE(text.err.find("c\\x1B]0;title\\x07.txt"), std::string::npos) << text.err;

    const Result listed = RunPack({"list", (tmp / "esc.dat").string(), "--json"});
    ASSERT_EQ(listed.exit, 0) << listed.err;
    // Strict JSON would let 0x7F stand as it is, but this check wants it escaped too.
    EXPECT_TRUE(noRawControls(listed.out));
    const json entries = json::parse(listed.out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["name"], red);
    EXPECT_EQ(entries[1]["name"], bell);

    for (const bool asJson : {false, true}) {
        SCOPED_TRACE(asJson ? "check --json" : "check");
        std::vector<std::string> args = {"check", (tmp / "esc.dat").string()};
        if (asJson) args.push_back("--json");
        const Result check = RunPack(args);
        EXPECT_TRUE(noRawControls(check.out)) << check.out;
        EXPECT_NE(check.out.find(asJson ? "c\\u001b]0;title\\u0007.txt" : "c\\x1B]0;title\\x07.txt"),
                  std::string::npos)
            << check.out;
    }
}
