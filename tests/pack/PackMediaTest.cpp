// quimbel-pack and an author's own media: large photos shrunk, PNGs converted, pictures the
// module cannot decode refused, sounds in another format converted, speech made for a material.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "archive/ResDatFile.h"
#include "platform/media/Jpeg.h"
#include "platform/media/Wav.h"
#include "platform/rtl/Cp1250.h"
#include "tools/media/ImageCodec.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string kPack = QUIMBEL_PACK_PATH;

class PackAuthorMedia : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::FreshTestFolder("quimbel-media"); }
    void TearDown() override { fs::remove_all(m_dir); }

    testsupport::ChildRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), kPack);
        return testsupport::RunChild(args, m_dir / "run.out", m_dir / "run.err");
    }
    fs::path operator/(const std::string& s) const { return m_dir / s; }

    fs::path m_dir;
};

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

platform::RgbaImage Gradient(int w, int h) {
    platform::RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels[size_t(y) * size_t(w) + size_t(x)] =
                platform::PackOpaque(uint32_t(x * 255 / w), uint32_t(y * 255 / h), 128);
    return image;
}

std::string Png(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.6, 0.3, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// A PCM WAV of a 440 Hz tone, as a phone records it.
std::string ToneWav(int rate, int channels, double seconds) {
    const uint32_t frames = uint32_t(rate * seconds);
    const uint32_t data = frames * uint32_t(channels) * 2;
    std::string w = "RIFF";
    Put(w, 36 + data, 4);
    w += "WAVEfmt ";
    Put(w, 16, 4);
    Put(w, 1, 2);
    Put(w, uint32_t(channels), 2);
    Put(w, uint32_t(rate), 4);
    Put(w, uint32_t(rate * channels * 2), 4);
    Put(w, uint32_t(channels * 2), 2);
    Put(w, 16, 2);
    w += "data";
    Put(w, data, 4);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            Put(w, uint32_t(int16_t(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))) & 0xFFFF, 2);
    return w;
}

std::vector<uint8_t> Entry(const fs::path& archive, const std::string& utf8Name) {
    RESDATFILE reader(archive.string());
    const int i = reader.findEntry(platform::Utf8ToCp1250(utf8Name));
    if (i < 0) return {};
    std::vector<uint8_t> bytes(size_t(reader.entry(i).size));
    EXPECT_TRUE(reader.readEntry(i, bytes.data()));
    return bytes;
}

TEST_F(PackAuthorMedia, CreateShrinksLargePhotosConvertsPngsAndKeepsWhatFits) {
    const fs::path src = *this / "src";
    const std::string small = Bytes(toolmedia::EncodeJpeg(Gradient(800, 600), 85));
    WriteFile(src / "pic/mały.jpg", small);
    WriteFile(src / "pic/duży.jpg", Bytes(toolmedia::EncodeJpeg(Gradient(2000, 1500), 85)));
    WriteFile(src / "pic/wysoki.JPEG", Bytes(toolmedia::EncodeJpeg(Gradient(300, 1100), 85)));
    WriteFile(src / "pic/kot.png", Png(1200, 600));

    const fs::path dat = *this / "a.dat";
    const auto created = Run({"create", src.string(), dat.string()});
    ASSERT_EQ(created.exit, 0) << created.err;
    EXPECT_NE(created.err.find("shrank pic\\duży.jpg from 2000 x 1500 to 1024 x 768"), std::string::npos)
        << created.err;
    EXPECT_NE(created.err.find("shrank pic\\wysoki.JPEG from 300 x 1100 to 279 x 1024"), std::string::npos)
        << created.err;
    EXPECT_NE(created.err.find("converted pic\\kot.jpg from PNG to JPEG (1024 x 512)"), std::string::npos)
        << created.err;
    EXPECT_EQ(created.err.find("mały"), std::string::npos) << created.err;

    EXPECT_EQ(Bytes(Entry(dat, "pic\\mały.jpg")), small);
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"pic\\duży.jpg", 1024, 768}, Case{"pic\\wysoki.jpeg", 279, 1024},
                          Case{"pic\\kot.jpg", 1024, 512}}) {
        const std::vector<uint8_t> bytes = Entry(dat, c.name);
        ASSERT_FALSE(bytes.empty()) << c.name;
        const platform::RgbaImage picture = platform::DecodeJpeg(bytes.data(), bytes.size());
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.height, c.height) << c.name;
    }
    EXPECT_TRUE(Entry(dat, "pic\\kot.png").empty());

    // --keep-media keeps the large photo as it is; --raw stores the PNG under its own name.
    const auto kept = Run({"create", "--keep-media", src.string(), (*this / "k.dat").string()});
    ASSERT_EQ(kept.exit, 0) << kept.err;
    EXPECT_EQ(kept.err.find("shrank"), std::string::npos) << kept.err;
    EXPECT_EQ(Bytes(Entry(*this / "k.dat", "pic\\duży.jpg")), ReadFile(src / "pic/duży.jpg"));
    const auto raw = Run({"create", "--raw", src.string(), (*this / "r.dat").string()});
    ASSERT_EQ(raw.exit, 0) << raw.err;
    EXPECT_EQ(Bytes(Entry(*this / "r.dat", "pic\\kot.png")), ReadFile(src / "pic/kot.png"));
}

TEST_F(PackAuthorMedia, CreateRefusesPicturesTheModuleCannotDecode) {
    const std::string good = Bytes(toolmedia::EncodeJpeg(Gradient(64, 64), 85));
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"text", "this is no picture", "is not a JPEG picture"},
        {"gif", "GIF89a\x01\x00\x01\x00", "is not a JPEG picture"},
        {"cut", good.substr(0, good.size() / 2), "is a JPEG the module cannot decode"},
        {"png-cut", Png(8, 8).substr(0, 40), "is a PNG that cannot be read"},
    };
    for (const Case& c : cases) {
        const fs::path src = *this / c.name;
        WriteFile(src / "pic/zdjęcie.jpg", c.bytes);
        const fs::path dat = *this / (std::string(c.name) + ".dat");
        const auto r = Run({"create", src.string(), dat.string()});
        EXPECT_EQ(r.exit, 2) << c.name;
        EXPECT_NE(r.err.find("zdjęcie.jpg"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(dat)) << c.name;
        // --keep-media does not let such a picture through; --raw stores it unchanged.
        EXPECT_EQ(Run({"create", "--keep-media", src.string(), dat.string()}).exit, 2) << c.name;
        EXPECT_EQ(Run({"create", "--raw", src.string(), dat.string()}).exit, 0) << c.name;
    }
}

// create remembers beside the archive which pictures it checked (size and time of each file):
// a rebuild gives the bytes a build from scratch gives, checks again what changed, and a cache
// file that is damaged anywhere is not used at all.
TEST_F(PackAuthorMedia, CreateChecksAgainOnlyWhatChangedAndIgnoresADamagedCache) {
    const fs::path src = *this / "src";
    const std::string good = Bytes(toolmedia::EncodeJpeg(Gradient(64, 48), 85));
    const std::string other = Bytes(toolmedia::EncodeJpeg(Gradient(48, 64), 85));
    std::string cut = good.substr(0, good.size() / 2);
    cut.resize(good.size(), '\0'); // as long as the good one: only the time tells them apart
    WriteFile(src / "pic/a.jpg", good);
    WriteFile(src / "pic/b.jpg", other);
    WriteFile(src / "notatka.txt", "zażółć\n");
    WriteFile(src / "wav/cisza.wav", testsupport::SilentWav(100));
    const fs::path dat = *this / "a.dat";
    const fs::path cache = *this / "a.dat.cache";
    auto fresh = [&](const std::string& name) {
        const fs::path out = *this / name;
        EXPECT_EQ(Run({"create", src.string(), out.string()}).exit, 0);
        fs::remove(fs::path(out.string() + ".cache"));
        return ReadFile(out);
    };
    auto later = [&](const fs::path& file) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    };

    ASSERT_EQ(Run({"create", src.string(), dat.string()}).exit, 0);
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_NE(ReadFile(cache).find("pic/a.jpg"), std::string::npos);
    // Nothing changed, then one line of a text: the same bytes as from scratch.
    ASSERT_EQ(Run({"create", src.string(), dat.string()}).exit, 0);
    EXPECT_EQ(ReadFile(dat), fresh("f1.dat"));
    WriteFile(src / "notatka.txt", "zażółć gęślą\n");
    ASSERT_EQ(Run({"create", src.string(), dat.string()}).exit, 0);
    EXPECT_EQ(ReadFile(dat), fresh("f2.dat"));

    // A picture replaced by a broken one of the same size, its time moved on: checked again.
    WriteFile(src / "pic/b.jpg", cut);
    later(src / "pic/b.jpg");
    const auto broken = Run({"create", src.string(), dat.string()});
    EXPECT_EQ(broken.exit, 2);
    EXPECT_NE(broken.err.find("b.jpg' is a JPEG the module cannot decode"), std::string::npos) << broken.err;

    // A cache that vouches for the broken picture at its very size and time, with one malformed
    // line, or of other settings: not used, the picture is checked and refused.
    struct stat st {};
    ASSERT_EQ(::stat((src / "pic/b.jpg").c_str(), &st), 0);
    const std::string vouch = std::to_string(st.st_size) + " " +
                              std::to_string(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) +
                              " " + (src / "pic/b.jpg").string() + "\n";
    for (const std::string& damaged : {"quimbel-pack create cache 1 media=0 side=1024\n" + vouch + "12 x y\n",
                                       "quimbel-pack create cache 1 media=1 side=1024\n" + vouch,
                                       "quimbel-pack create cache 0 media=0 side=1024\n" + vouch}) {
        WriteFile(cache, damaged);
        const auto r = Run({"create", src.string(), dat.string()});
        EXPECT_EQ(r.exit, 2) << damaged;
        EXPECT_NE(r.err.find("cannot decode"), std::string::npos) << damaged << r.err;
    }
    // The same cache whole: believed (size and time are what a check is skipped on), so it is
    // those lines above that made the others count for nothing.
    WriteFile(cache, "quimbel-pack create cache 1 media=0 side=1024\n" + vouch);
    EXPECT_EQ(Run({"create", src.string(), dat.string()}).exit, 0);
    // The good picture back: the archive is again what a build from scratch gives.
    WriteFile(src / "pic/b.jpg", other);
    later(src / "pic/b.jpg");
    ASSERT_EQ(Run({"create", src.string(), dat.string()}).exit, 0);
    EXPECT_EQ(ReadFile(dat), fresh("f3.dat"));
}

TEST_F(PackAuthorMedia, CreateConvertsSoundsToTheModulesFormatAndCheckWarnsOfOthers) {
    const fs::path src = *this / "src";
    WriteFile(src / "Quimbel.txt", "DPOR 1 1 3 Biały jak śnieg.\n");
    const std::string module = ToneWav(44100, 1, 0.5);
    WriteFile(src / "wav/quimp/Biały_jak_śnieg.wav", ToneWav(48000, 2, 0.5));
    WriteFile(src / "wav/quimn/Biały_jak.wav", module);

    const fs::path dat = *this / "a.dat";
    const auto created = Run({"create", src.string(), dat.string()});
    ASSERT_EQ(created.exit, 0) << created.err;
    EXPECT_NE(
        created.err.find("converted wav\\quimp\\Biały_jak_śnieg.wav from 48000 Hz, 16-bit, 2 channels to "
                         "44100 Hz, 16-bit, mono"),
        std::string::npos)
        << created.err;
    const std::vector<uint8_t> converted = Entry(dat, "wav\\quimp\\Biały_jak_śnieg.wav");
    const auto info = platform::ParseWav(converted.data(), converted.size());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_NEAR(double(info->sampleBytes) / 88200, 0.5, 0.01); // the length the module computes
    EXPECT_EQ(Bytes(Entry(dat, "wav\\quimn\\Biały_jak.wav")), module);

    const auto check = Run({"check", dat.string(), "--json"});
    EXPECT_EQ(check.exit, 0);
    EXPECT_TRUE(json::parse(check.out)["mediaWarnings"].empty());

    // Kept as recorded: check warns, and the archive still loads.
    const fs::path kept = *this / "k.dat";
    ASSERT_EQ(Run({"create", "--keep-media", src.string(), kept.string()}).exit, 0);
    const auto warned = Run({"check", kept.string(), "--json"});
    EXPECT_EQ(warned.exit, 0);
    const json warnings = json::parse(warned.out)["mediaWarnings"];
    ASSERT_EQ(warnings.size(), 1u) << warned.out;
    EXPECT_EQ(warnings[0]["name"], "wav\\quimp\\biały_jak_śnieg.wav");
    EXPECT_NE(warnings[0]["reason"].get<std::string>().find("48000 Hz, 16-bit, 2 channels"),
              std::string::npos);
    const auto text = Run({"check", kept.string()});
    EXPECT_NE(text.out.find("Media warnings: 1"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Also: sounds in another format"), std::string::npos) << text.out;

    // A .wav sox cannot read is refused with its name, unless kept as it is.
    WriteFile(src / "wav/_ping_dobrze.wav", "not a sound");
    const auto refused = Run({"create", src.string(), dat.string()});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.err.find("_ping_dobrze.wav"), std::string::npos) << refused.err;
    EXPECT_EQ(Run({"create", "--keep-media", src.string(), dat.string()}).exit, 0);
}

TEST_F(PackAuthorMedia, VoiceSpeaksWhatIsMissingOnceAndPrunesWhatNoItemNames) {
    const fs::path dir = *this / "content";
    WriteFile(dir / "Quimbel.txt", "DPOR 1 1 3 Biały jak śnieg.\n"
                                   "DPOW 1 1 2 Mieć muchy w nosie. $mucha\n"
                                   "DPRZ 1 1 5 Co nagle, to po diable.\n");
    // An author's own recording is kept; an old sentence no item names is left until --prune.
    const std::string own = ToneWav(44100, 1, 0.2);
    WriteFile(dir / "wav/quimp/Mieć_muchy_w_nosie.wav", own);
    WriteFile(dir / "wav/quimp/Stare_zdanie.wav", own);

    const auto first = Run({"voice", dir.string()});
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_NE(first.err.find("5 sounds the material needs, 1 were there, 4 spoken now"), std::string::npos)
        << first.err;
    // The prompt of the item whose only gap is the last word: the sentence without that word.
    for (const char* made : {"wav/quimp/Biały_jak_śnieg.wav", "wav/quimn/Biały_jak.wav",
                             "wav/quimp/Co_nagle_to_po_diable.wav", "wav/quimn/Co_nagle_to_po.wav"}) {
        const std::string bytes = ReadFile(dir / made);
        const auto info = platform::ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(info) << made;
        EXPECT_EQ(info->sampleRate, 44100) << made;
        EXPECT_EQ(info->channels, 1) << made;
        EXPECT_EQ(info->bitsPerSample, 16) << made;
        EXPECT_GT(info->sampleBytes, 88200u / 4) << made; // a spoken phrase, not silence of a header
    }
    EXPECT_FALSE(fs::exists(dir / "wav/quimn/Biały_jak_śnieg.wav"));
    EXPECT_EQ(ReadFile(dir / "wav/quimp/Mieć_muchy_w_nosie.wav"), own);
    // The prompt says less than the sentence.
    EXPECT_LT(fs::file_size(dir / "wav/quimn/Biały_jak.wav"),
              fs::file_size(dir / "wav/quimp/Biały_jak_śnieg.wav"));

    const auto again = Run({"voice", dir.string(), "--prune"});
    ASSERT_EQ(again.exit, 0) << again.err;
    EXPECT_NE(again.err.find("5 were there, 0 spoken now, 1 no longer named removed"), std::string::npos)
        << again.err;
    EXPECT_FALSE(fs::exists(dir / "wav/quimp/Stare_zdanie.wav"));
    EXPECT_TRUE(fs::exists(dir / "wav/quimp/Mieć_muchy_w_nosie.wav"));

    // The archive built from it misses no sentence or prompt.
    ASSERT_EQ(Run({"create", dir.string(), (*this / "a.dat").string()}).exit, 0);
    const json report = json::parse(Run({"check", (*this / "a.dat").string(), "--json"}).out);
    EXPECT_TRUE(report["missingSounds"].empty()) << report["missingSounds"].dump();
    EXPECT_EQ(report["items"][0]["promptSound"], "wav\\quimn\\Biały_jak.wav");
}

TEST_F(PackAuthorMedia, VoiceNamesWhatItCannotMake) {
    const fs::path dir = *this / "content";
    // The material decides file names: a word with "/" would reach into another folder.
    WriteFile(dir / "Quimbel.txt", "DPOR 1 1 3 Biały jak śnieg.\nDPOW 1 1 1 Tak/nie ../../x\n");
    const auto r = Run({"voice", dir.string()});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("no sound for \"wav\\quimp\\Tak/nie_../../x.wav\" cannot be a file name"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(dir / "wav/quimp/Biały_jak_śnieg.wav")); // the rest is made all the same
    EXPECT_FALSE(fs::exists(*this / "x.wav"));

    // Without the speech tools: a clear word of what to install, nothing half made.
    const fs::path bare = *this / "bare";
    WriteFile(bare / "Quimbel.txt", "DPOR 1 1 3 Czarny jak węgiel.\n");
    const auto none =
        testsupport::RunChild({"/usr/bin/env", "PATH=/nonexistent", kPack, "voice", bare.string()},
                              *this / "none.out", *this / "none.err");
    EXPECT_EQ(none.exit, 2);
    EXPECT_NE(none.err.find("espeak-ng is not installed"), std::string::npos) << none.err;
    EXPECT_FALSE(fs::exists(bare / "wav"));
}

} // namespace
