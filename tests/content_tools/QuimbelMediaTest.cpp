// quimbel-media end to end: the real program on small materials and tables in a temporary folder.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/media/Wav.h"
#include "tools/media/ImageCodec.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Runs the built media program as a child process and judges it by exit code, printed text and the
// files it leaves. Each test gets its own fresh folder, deleted afterwards, and writes its inputs
// there. The pictures command turns material lines plus a table into JPEG cards, which are decoded
// again and compared with the neutral card. The fixed command writes clock tiles, a speaker
// picture and sounds, which are checked by size, colour counts and format. Later runs in the card
// test depend on what the earlier run left on disk.
class QuimbelMedia : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::FreshTestFolder("quimbel-cards"); }
    void TearDown() override { fs::remove_all(m_dir); }
    testsupport::ChildRun Run(std::vector<std::string> args) {
        // args is a copy, so putting the program path in front leaves the caller's list alone.
        // Each run writes to the same two capture files.
        args.insert(args.begin(), QUIMBEL_MEDIA_PATH);
        return testsupport::RunChild(args, m_dir / "run.out", m_dir / "run.err");
    }
    fs::path operator/(const std::string& s) const { return m_dir / s; }
    fs::path m_dir;
};

std::vector<uint8_t> Bytes(const fs::path& p) {
    const std::string s = ReadFile(p);
    return std::vector<uint8_t>(s.begin(), s.end());
}

platform::RgbaImage Jpeg(const fs::path& p) {
    const std::vector<uint8_t> b = Bytes(p);
    return platform::DecodeJpeg(b.data(), b.size());
}

// Pixels of the card's white face (the middle of the card) that differ clearly from the neutral
// card's: what an emoji drew there.
size_t Drawn(const platform::RgbaImage& card, const platform::RgbaImage& neutral) {
    size_t n = 0;
    // Covers 312 x 312 = 97344 pixels. The fixed row length of 512 holds only for cards of that
    // width, so callers assert the size first.
    for (int y = 100; y < 412; ++y)
        for (int x = 100; x < 412; ++x) {
            const uint32_t a = card.pixels[size_t(y) * 512 + size_t(x)],
                           b = neutral.pixels[size_t(y) * 512 + size_t(x)];
            int most = 0;
            // The three low bytes are compared and the top one is left out; the largest difference
            // decides.
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            // JPEG is lossy, so small differences are noise: 200 against 175 is not counted, 200
            // against 165 is.
            n += most > 30 ? 1 : 0;
        }
    return n;
}

// Gives five picture names: kota, mleko and wilk from the last word, nos from the $ mark, and the
// whole DPRZ saying in lower case with underscores.
constexpr const char* kMaterial = "PDST 1 1 3 Ala ma kota.\n"
                                  "PDST 1 1 3 Kot pije mleko.\n"
                                  "DPOR 1 1 3 Głodny jak wilk.\n"
                                  "DPOW 1 1 4 Mieć muchy w nosie. $nos\n"
                                  "DPRZ 1 1 5 Co nagle, to po diable.\n";

TEST_F(QuimbelMedia, DrawsACardForEveryPictureNameFromTheTableAndRedrawsOnlyWhatChanged) {
    WriteFile(*this / "Quimbel.txt", kMaterial);
    // Every accepted way to name an image occurs once: bare hex, U+ hex, the emoji itself, the
    // word neutral, and two code points in one cell. The last row matches no material, so it must
    // be reported as unused.
    WriteFile(*this / "pictures.tsv", "# name\timage\tnote\n"
                                      "kota\t1F408\tcat\n"
                                      "mleko\tU+1F95B\tmilk\n"
                                      "wilk\t\xF0\x9F\x90\xBA\n" // the emoji itself
                                      "nos\tneutral\n"
                                      "co_nagle,_to_po_diable\t1F3C3 1F525\trunning, fire\n"
                                      "leftover\t1F34E\n");
    const fs::path out = *this / "out";
    const auto first = Run({"pictures", (*this / "Quimbel.txt").string(), out.string(), "--table",
                            (*this / "pictures.tsv").string()});
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_NE(first.out.find("5 pictures (5 drawn now, 0 there already)"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("neutral cards per group: PDST 0 of 2, DPOR 0 of 1, DPOW 1 of 1, DPRZ 0 of 1"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("table rows no picture name uses: 1"), std::string::npos) << first.out;

    // The row for nos asks for a neutral card, which makes it the baseline for measuring the
    // others.
    const platform::RgbaImage neutral = Jpeg(out / "pic/nos.jpg");
    ASSERT_EQ(neutral.width, 512);
    ASSERT_EQ(neutral.height, 512);
    for (const char* name : {"kota", "mleko", "wilk", "co_nagle,_to_po_diable"}) {
        const fs::path file = out / "pic" / (std::string(name) + ".jpg");
        ASSERT_TRUE(fs::exists(file)) << name;
        const platform::RgbaImage card = Jpeg(file);
        ASSERT_EQ(card.width, 512) << name;
        ASSERT_EQ(card.height, 512) << name;
        // At least a tenth of the face must differ: 97344 / 10 = 9734 pixels.
        EXPECT_GT(Drawn(card, neutral), 312u * 312 / 10) << name; // an emoji of a good size
    }
    EXPECT_NE(Bytes(out / "pic/kota.jpg"), Bytes(out / "pic/wilk.jpg"));

    // A changed row redraws its card alone; an author's own photo (not drawn by us) is kept.
    const std::vector<uint8_t> own = toolmedia::EncodeJpeg(Jpeg(out / "pic/kota.jpg"), 50);
    {
        // The bytes come from the kota card encoded again at quality 50, so they can be recognised
        // if the next run leaves the file alone.
        const std::string bytes(own.begin(), own.end());
        WriteFile(out / "pic/mleko.jpg", bytes);
    }
    // Must be read before the second run, which overwrites this card.
    const std::vector<uint8_t> wolf = Bytes(out / "pic/wilk.jpg");
    // Only wilk gets another image, 1F43A becoming 1F415. Dropping the notes and writing 1F95B
    // without U+ must not count as a change, hence 1 drawn and 4 kept.
    WriteFile(*this / "pictures.tsv", "kota\t1F408\nmleko\t1F95B\nwilk\t1F415\nnos\tneutral\n"
                                      "co_nagle,_to_po_diable\t1F3C3 1F525\n");
    // A copy of a drawn card under a name that no material line gives, so --prune has exactly one
    // file to remove.
    WriteFile(out / "pic/stary.jpg", ReadFile(out / "pic/nos.jpg"));
    const auto second = Run({"pictures", (*this / "Quimbel.txt").string(), out.string(), "--table",
                             (*this / "pictures.tsv").string(), "--prune"});
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_NE(second.out.find("5 pictures (1 drawn now, 4 there already, 1 no longer named removed)"),
              std::string::npos)
        << second.out;
    EXPECT_NE(Bytes(out / "pic/wilk.jpg"), wolf);
    EXPECT_EQ(Bytes(out / "pic/mleko.jpg"), own);
    EXPECT_FALSE(fs::exists(out / "pic/stary.jpg"));

    // Without a table every card is neutral, and the answers are named.
    const auto bare = Run({"pictures", (*this / "Quimbel.txt").string(), (*this / "bare").string()});
    ASSERT_EQ(bare.exit, 0) << bare.err;
    EXPECT_NE(bare.out.find("PDST 2 of 2, DPOR 1 of 1, DPOW 1 of 1, DPRZ 1 of 1"), std::string::npos)
        << bare.out;
    EXPECT_NE(bare.out.find("not in the table (neutral cards): "), std::string::npos) << bare.out;
}

TEST_F(QuimbelMedia, RefusesATableThatWouldSpellAnAnswerOrDrawNothing) {
    WriteFile(*this / "Quimbel.txt", kMaterial);
    struct Case {
        const char* table;
        const char* message;
    };
    // Line numbers in the messages count comment lines too, as the second case shows. There 4B is
    // the code point of the letter K, so hex spelling does not hide a letter. KOTA repeats kota
    // because case is ignored, and 110000 is one past the last code point, 10FFFF.
    const Case cases[] = {
        {"kota\tkot\n", "pictures.tsv:1: the image \"kot\" holds letters"},
        {"# c\nkota\t1F408 4B\n", "pictures.tsv:2: the image \"1F408 4B\" holds letters"},
        {"kota 1F408\n", "pictures.tsv:1: no tab"},
        {"kota\t1F408\nKOTA\t1F431\n", "pictures.tsv:2: the answer \"KOTA\" is in the table twice"},
        {"kota\t110000\n", "pictures.tsv:1: \"110000\" is not a code point"},
        {"kota\t\n", "pictures.tsv:1: no image given"},
        {"kota\tE000\n", "pictures.tsv:1: the emoji font has no picture"},
    };
    for (const Case& c : cases) {
        WriteFile(*this / "pictures.tsv", c.table);
        const auto r = Run({"pictures", (*this / "Quimbel.txt").string(), (*this / "out").string(), "--table",
                            (*this / "pictures.tsv").string()});
        EXPECT_EQ(r.exit, 2) << c.table;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.table << r.err;
    }
}

TEST_F(QuimbelMedia, ClockTilesEmptyTheDialClockwiseQuarterByQuarter) {
    const fs::path out = *this / "out";
    const auto r = Run({"fixed", out.string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    // The name rule of the clock's frame table: which picture each tile shows in frame f.
    auto frameOf = [](int tile, int f) {
        // 0x3C is 60, the full dial. Tiles 1 to 3 have a single picture, so they stay at 0.
        if (f >= 60) return tile >= 1 && tile <= 3 ? 0 : 0x3C;
        switch (tile) {
        case 4:
            // Tile 4 is the last quarter to empty: frame 20 still shows picture 0x10, and from
            // frame 16 down each frame has its own.
            return f <= 16 ? f : 0x10;
        case 5:
            return f <= 45 ? 0 : f;
        case 6:
            return f <= 15 ? 0 : (f <= 31 ? f : 0x1F);
        case 7:
            // Some frames share a picture here: 50 reuses 0x31 (49), 51 to 55 show 0x33 and 56 to
            // 59 show 0x38.
            return f <= 30 ? 0 : f <= 49 ? f : f == 50 ? 0x31 : f <= 55 ? 0x33 : 0x38;
        default:
            return 0;
        }
    };
    auto tile = [&](int t, int f) {
        char name[32];
        // The frame is written as two hex digits, so tile 4 at frame 60 is clock_4_3C.bmp.
        std::snprintf(name, sizeof name, "clock_%d_%02X.bmp", t, frameOf(t, f));
        const std::vector<uint8_t> b = Bytes(out / "std" / name);
        return platform::DecodeBmp(b.data(), b.size());
    };
    auto filled = [](const platform::RgbaImage& image) {
        size_t n = 0;
        // White passes the first test but fails the second, so only the coloured part of the dial
        // is counted.
        for (uint32_t p : image.pixels)
            n += ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 100) ? 1 : 0; // the dial's blue
        return n;
    };
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(out / "std"))
        files += e.path().filename().string().rfind("clock_", 0) == 0 ? 1 : 0;
    // The distinct pictures of frameOf add up to this: 2 for tile 0, 3 for tiles 1 to 3, then 18,
    // 16, 18 and 23 for tiles 4 to 7.
    EXPECT_EQ(files, 80u);

    // Tile sizes: the clock's tile table at a side of 192.
    EXPECT_EQ(tile(0, 0).width, 192);
    EXPECT_EQ(tile(0, 0).height, 32);
    EXPECT_EQ(tile(4, 0).height, tile(5, 0).height);
    EXPECT_EQ(tile(4, 0).width + tile(5, 0).width + tile(2, 0).width + tile(3, 0).width, 192);

    // The blue share of the dial follows the time left, and the quarters empty in the order
    // upper right (5), lower right (7), lower left (6), upper left (4).
    const size_t full = filled(tile(4, 60)) + filled(tile(5, 60)) + filled(tile(6, 60)) + filled(tile(7, 60));
    // Stops here if hardly any blue is found, since full is the divisor below.
    ASSERT_GT(full, 5000u);
    size_t previous = full;
    // Counts down as the time does; frame 60 is compared with itself first, so the total may stay
    // equal but never grow.
    for (int f = 60; f >= 0; --f) {
        const size_t quarter[4] = {filled(tile(4, f)), filled(tile(5, f)), filled(tile(6, f)),
                                   filled(tile(7, f))};
        const size_t total = quarter[0] + quarter[1] + quarter[2] + quarter[3];
        EXPECT_LE(total, previous) << "frame " << f;
        // Frame 30 must show half the blue, give or take 0.03. That is a little under two frames'
        // worth, which leaves room for the frames that share a picture.
        EXPECT_NEAR(double(total) / double(full), f / 60.0, 0.03) << "frame " << f;
        previous = total;
        // Index 1 is tile 5, as quarter holds tiles 4 to 7 in order. Each quarter lasts 15 frames.
        if (f <= 45) {
            EXPECT_EQ(quarter[1], 0u) << "frame " << f;
        }
        if (f <= 30) {
            EXPECT_EQ(quarter[3], 0u) << "frame " << f;
        }
        if (f <= 15) {
            EXPECT_EQ(quarter[2], 0u) << "frame " << f;
        }
        // Strict at frame 60 as well, so the full picture of tile 4 has to hold more blue than
        // that of tile 5.
        if (f >= 45) {
            EXPECT_GT(quarter[0], quarter[1]) << "frame " << f;
        }
    }
    // After the loop previous holds the total of frame 0: no time left, no blue.
    EXPECT_EQ(previous, 0u);

    const std::vector<uint8_t> speaker = Bytes(out / "std/_głośnik.bmp");
    EXPECT_EQ(platform::DecodeBmp(speaker.data(), speaker.size()).width, 128);
    for (const char* sound :
         {"std/wav/Proszę uzupełnić zdanie.wav", "std/wav/Proszę powtórzyć.wav", "std/wav/_saytimeexp.wav",
          "wav/_ping_dobrze.wav", "wav/_ping_źle.wav", "wav/_ping_badans.wav"}) {
        const std::vector<uint8_t> b = Bytes(out / sound);
        const auto info = platform::ParseWav(b.data(), b.size());
        // Has to stop the test on failure, because info is dereferenced right after.
        ASSERT_TRUE(info) << sound;
        EXPECT_EQ(info->sampleRate, 44100) << sound;
        EXPECT_EQ(info->channels, 1) << sound;
        EXPECT_EQ(info->bitsPerSample, 16) << sound;
        // One second is 44100 samples x 2 bytes = 88200 bytes, so each sound must last longer than
        // a fifth of a second, 17640 bytes.
        EXPECT_GT(info->sampleBytes, 88200u / 5) << sound;
    }
}

} // namespace
