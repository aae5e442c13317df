// The demo archive as the build leaves it beside the host: what quimbel-pack check reports, the
// prompt sounds' names, and the format of every picture, bitmap and sound in it.
#include "tests/support/ChildProcess.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/ResDatFile.h"
#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/media/Wav.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Checks the built archive from two sides. The pack tool is run once as a child process, and its
// JSON report, shared by the tests through Report, tells which items, levels and sound names the
// material yields. The archive is also opened directly, to look up names the report does not rule
// out and to decode the media entries. Tests that look for a particular kind of item or entry also
// require that some were found, so an empty archive cannot pass.
const fs::path kArchive = QUIMBEL_DEMO_ARCHIVE;

json CheckReport(int& exitCode) {
    // The process id in the directory name keeps test processes running at the same time from
    // overwriting or deleting each other's output.
    const fs::path tmp = fs::temp_directory_path() / ("quimbel-content-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    const testsupport::ChildRun run = testsupport::RunChild(
        {QUIMBEL_PACK_PATH, "check", kArchive.string(), "--json"}, tmp / "out", tmp / "err");
    fs::remove_all(tmp);
    exitCode = run.exit;
    // Output that is not JSON makes parse throw, so the calling test fails here rather than on a
    // missing field later.
    return json::parse(run.out);
}

const json& Report() {
    // This must be declared before the report, whose initializer writes the exit code into it. The
    // tool runs on the first call only, but the code is checked on each call, so every test that
    // uses the report fails when the tool did.
    static int exitCode = -1;
    static const json report = CheckReport(exitCode);
    EXPECT_EQ(exitCode, 0);
    return report;
}

std::vector<uint8_t> EntryBytes(RESDATFILE& archive, int index) {
    // A negative size counts as 0, since converting it straight to size_t would ask for a huge
    // buffer.
    std::vector<uint8_t> bytes(size_t(std::max(0, archive.entry(index).size)));
    EXPECT_TRUE(archive.readEntry(index, bytes.data())) << archive.entry(index).name;
    return bytes;
}

// The loader's name text: the words joined by "_", each losing one closing mark.
std::string Joined(const json& words, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        std::string w = words[i].get<std::string>();
        // Only one mark goes, so "kota." becomes "kota" but "co?!" becomes "co?". The empty test
        // guards back().
        if (!w.empty() && std::string(".,!?").find(w.back()) != std::string::npos) w.pop_back();
        out += (i ? "_" : "") + w;
    }
    return out;
}

TEST(DemoArchive, CheckFindsNothingMissingNothingBadNoRejectionWarningOrMessage) {
    const json& report = Report();
    // Without material the lists below could be empty for the wrong reason, so the test stops
    // here.
    ASSERT_TRUE(report["materialFound"].get<bool>());
    EXPECT_FALSE(report["items"].empty());
    for (const char* list : {"rejected", "warnings", "messages", "missingSounds", "missingPictures",
                             "missingFixed", "badMedia", "mediaWarnings", "badRecords", "duplicateNames"}) {
        // The presence check comes first because at() throws on a missing key; this way the
        // failure names the list.
        ASSERT_TRUE(report.contains(list) && report.at(list).is_array()) << list;
        EXPECT_TRUE(report.at(list).empty()) << list << ": " << report.at(list).dump(1).substr(0, 2000);
    }
    for (const json& item : report["items"]) {
        EXPECT_FALSE(item["sentenceSound"].get<std::string>().empty()) << item["text"];
        EXPECT_TRUE(item["syllableMessages"].empty()) << item["text"];
    }
}

TEST(DemoArchive, HoldsTenItemsOrMoreInEveryLevelTheSettingsPanelOffers) {
    // Indexed by group number; levels count from 1.
    const int kMaxLevel[4] = {14, 6, 7, 3}; // PDST, DPOR, DPOW, DPRZ
    std::map<std::pair<int, int>, int> count;
    for (const json& item : Report()["items"])
        ++count[{item["group"].get<int>(), item["level"].get<int>()}];
    for (int group = 0; group < 4; ++group)
        for (int level = 1; level <= kMaxLevel[group]; ++level)
            EXPECT_GE((count[{group, level}]), 10) << "group " << group << " level " << level;
    size_t total = 0;
    for (const auto& [key, n] : count)
        total += size_t(n);
    EXPECT_EQ(total, Report()["items"].size()); // no item of a level the panel never chooses
    // The map has one key for each pair of group and level, 30 in all. An item at any other level
    // would add a 31st.
    EXPECT_EQ(count.size(), 14u + 6 + 7 + 3);
}

TEST(DemoArchive, AnItemWhoseOnlyGapIsTheLastWordIsPromptedWithoutThatWord) {
    RESDATFILE archive(platform::FromOsPath(kArchive.string()));
    ASSERT_EQ(archive.error(), 0);
    size_t finalGapItems = 0;
    for (const json& item : Report()["items"]) {
        const json& words = item["words"];
        // Gaps hold word indexes from 0. In a sentence of three words the only gap must be 2; gaps
        // 0 and 2 together do not count.
        const bool singleFinal =
            item["gaps"].size() == 1 && item["gaps"][0].get<size_t>() == words.size() - 1;
        const std::string sentence = Joined(words, words.size());
        EXPECT_EQ(item["sentenceSound"], "wav\\quimp\\" + sentence + ".wav");
        if (!singleFinal) {
            EXPECT_EQ(item["promptSound"], "wav\\quimp\\" + sentence + ".wav") << item["text"];
            continue;
        }
        ++finalGapItems;
        // For the words "Ala", "ma", "kota." with gap 2, the full name is Ala_ma_kota and the
        // shorter one Ala_ma, so the prompt is wav\quimn\Ala_ma.wav.
        const std::string shorter = Joined(words, words.size() - 1);
        EXPECT_EQ(item["promptText"], shorter) << item["text"];
        EXPECT_EQ(item["promptSound"], "wav\\quimn\\" + shorter + ".wav") << item["text"];
        // The loader tries the whole sentence first: under wav\quimn\ it would say the answer.
        EXPECT_LT(archive.findEntry(platform::Utf8ToCp1250("wav\\quimn\\" + sentence + ".wav")), 0)
            << item["text"];
    }
    // Without such an item the checks of the shortened prompt would never have run.
    EXPECT_GT(finalGapItems, 0u);
}

TEST(DemoArchive, EverySoundIs44100Hz16BitMonoEveryPictureDecodes) {
    RESDATFILE archive(platform::FromOsPath(kArchive.string()));
    ASSERT_EQ(archive.error(), 0);
    size_t sounds = 0, pictures = 0, bitmaps = 0;
    for (int i = 0; i < archive.count(); ++i) {
        const FILEENTRY& e = archive.entry(i);
        const std::string ext = ExtractFileExt(e.name);
        if (ext == ".wav") {
            const std::vector<uint8_t> bytes = EntryBytes(archive, i);
            const auto wav = platform::ParseWav(bytes.data(), bytes.size());
            // Asserted because the lines below dereference the result.
            ASSERT_TRUE(wav) << e.name;
            EXPECT_EQ(wav->sampleRate, 44100) << e.name;
            EXPECT_EQ(wav->bitsPerSample, 16) << e.name;
            EXPECT_EQ(wav->channels, 1) << e.name;
            // The module takes a sound's length from its size: header and samples only.
            EXPECT_LE(bytes.size() - wav->sampleBytes, 100u) << e.name;
            // At 44100 Hz, 16 bit and mono a second takes 88200 bytes, so the bound of 4410 bytes
            // is a twentieth of a second.
            EXPECT_GT(wav->sampleBytes, 44100u / 10) << e.name; // something is said or heard
            ++sounds;
        } else if (ext == ".jpg") {
            const std::vector<uint8_t> bytes = EntryBytes(archive, i);
            const platform::RgbaImage picture = platform::DecodeJpeg(bytes.data(), bytes.size());
            EXPECT_EQ(picture.width, 512) << e.name;
            EXPECT_EQ(picture.height, 512) << e.name;
            ++pictures;
        } else if (ext == ".bmp") {
            const std::vector<uint8_t> bytes = EntryBytes(archive, i);
            EXPECT_FALSE(platform::DecodeBmp(bytes.data(), bytes.size()).Empty()) << e.name;
            ++bitmaps;
        }
    }
    // This count is exact, so adding or removing a bitmap means changing it here; sounds and
    // pictures have lower bounds only.
    EXPECT_EQ(bitmaps, 81u); // 80 clock tiles and the speaker
    EXPECT_GT(sounds, 6u);
    EXPECT_GT(pictures, 0u);
}

} // namespace
