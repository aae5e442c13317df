// What the patient sees, rendered headless by the host's `shot` and checked by regions and
// pixels: a task with its sentence, its picture and the control bar (supervised and
// independent), the verdict word, the pause summary and the pace dialog. The PNGs are kept in
// tests/host/artifacts/ of the build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "tests/host/HostHarness.h"
#include "tests/host/Screenshot.h"
#include "tests/support/TestJpeg.h"

namespace {

using namespace hosttest;

// A JPEG of one colour.
std::string SolidJpeg(int width, int height, uint32_t rgb) {
    const std::vector<uint8_t> bytes = testsupport::SolidJpeg(width, height, rgb, 95);
    return std::string(bytes.begin(), bytes.end());
}

// A control's rectangle in the exercise window, whose children sit directly on it.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};
Box BoxOf(const json& dump, const std::string& name) {
    const json* c = FindControl(dump, name);
    EXPECT_NE(c, nullptr) << name;
    if (!c) return {};
    return {(*c)["left"].get<int>(), (*c)["top"].get<int>(), (*c)["width"].get<int>(),
            (*c)["height"].get<int>()};
}

Box ClassBox(const json& dump, const std::string& cls) {
    for (const json& c : dump)
        if (c["class"] == cls)
            return {c["left"].get<int>(), c["top"].get<int>(), c["width"].get<int>(), c["height"].get<int>()};
    ADD_FAILURE() << "no " << cls;
    return {};
}

constexpr uint32_t kPictureRgb = 0x285AC8; // the picture's colour: 40, 90, 200
constexpr uint32_t kButtonFace = 0xF0F0F0; // clBtnFace

class ExerciseShots : public ::testing::Test {
protected:
    void SetUp() override {
        host.BuildArchive({{"Quimbel.txt", "PDST 1 1 3 Ala ma kota.\nPDST 1 1 3 Ola ma psa.\n"},
                           {"pic/kota.jpg", SolidJpeg(240, 180, kPictureRgb)},
                           {"pic/psa.jpg", SolidJpeg(240, 180, kPictureRgb)}});
        shots = host.Root() / "shots";
        fs::create_directories(shots);
    }
    HostRun Run(const std::string& script) {
        return host.Run(script, {"--screen", "1024x768", "--screenshots", shots.string()});
    }
    Png Keep(const std::string& name) {
        const fs::path file = shots / (name + ".png");
        const fs::path keep = HOST_TEST_ARTIFACTS;
        fs::create_directories(keep);
        fs::copy_file(file, keep / file.filename(), fs::copy_options::overwrite_existing);
        return ReadPng(file);
    }
    HostFolder host;
    fs::path shots;
};

TEST_F(ExerciseShots, ATaskItsVerdictThePauseSummaryAndThePaceDialog) {
    const HostRun run = Run("start\n"
                            "until state 3\n"
                            "dump exercise\n"
                            "shot zadanie-nadzorowane\n"
                            "key T\n"
                            "until state 8\n"
                            "dump exercise\n"
                            "shot werdykt\n"
                            "until state 3\n"
                            "key Pause\n"
                            "until state 10\n"
                            "dump exercise\n"
                            "shot pauza\n"
                            "key Pause\n"
                            "key NumMultiply\n"
                            "dump top\n"
                            "shot tempo\n"
                            "key Esc\n"
                            "key Esc\n"
                            "until state 11\n"
                            "key Esc\n"
                            "end\n");
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::vector<json> dumps = run.All("dump");
    ASSERT_EQ(dumps.size(), 4u);

    // The task: the sentence in large letters, the gap's picture where the layout put it, the
    // control bar along the bottom in its own colour.
    const json& task = dumps[0];
    const Png shown = Keep("zadanie-nadzorowane");
    ASSERT_EQ(shown.width, 1024u);
    ASSERT_EQ(shown.height, 768u);
    const uint32_t background = Rgb(task[0]["color"].get<int>());
    EXPECT_EQ(shown.Pixel(5, 5), background);
    const Box picture = BoxOf(task, "Image1");
    const int pictureArea = picture.width * picture.height;
    ASSERT_GT(pictureArea, 0);
    // Scaled to fit its square, keeping the picture's aspect: most of the box is the picture.
    EXPECT_GT(shown.Count(picture.left, picture.top, picture.width, picture.height, kPictureRgb, 12),
              pictureArea / 2);
    EXPECT_EQ(shown.Count(0, 0, picture.left, 40, kPictureRgb, 12), 0) << "nothing of it outside its box";
    const Box word = BoxOf(task, "LWord1");
    EXPECT_GT(shown.Count(word.left, word.top, word.width, word.height, 0x000000, 60), 200) << "\"Ala\"";
    const Box bar = ClassBox(task, "ControlPanel");
    EXPECT_EQ(bar.top + bar.height, 768);
    EXPECT_EQ(bar.width, 1024);
    int barColourPixels = 0;
    for (const json& c : task)
        if (c["class"] == "ControlPanel")
            barColourPixels =
                shown.Count(bar.left, bar.top, bar.width, bar.height, Rgb(c["color"].get<int>()));
    EXPECT_GT(barColourPixels, bar.width * bar.height / 4);

    // Judged right: "DOBRZE" in green, where the verdict word lies, over the control bar.
    const Box verdict = BoxOf(dumps[1], "LResultWord");
    EXPECT_TRUE((*FindControl(dumps[1], "LResultWord"))["visible"].get<bool>());
    const Png judged = Keep("werdykt");
    int green = 0;
    for (int y = verdict.top; y < verdict.top + verdict.height && y < int(judged.height); ++y)
        for (int x = verdict.left; x < verdict.left + verdict.width; ++x) {
            const uint32_t p = judged.Pixel(x, y);
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            green += g > r + 60 && g > b + 60;
        }
    EXPECT_GT(green, 300);
    EXPECT_EQ(judged.Count(picture.left, picture.top, picture.width, picture.height, kPictureRgb, 12), 0)
        << "the correct sentence stands alone";

    // The pause: the summary panel shows over the window, "PAUZA" above it.
    const Box summary = ClassBox(dumps[2], "InfoPanel");
    const Png paused = Keep("pauza");
    EXPECT_GT(paused.Count(summary.left, summary.top, summary.width, summary.height, kButtonFace),
              summary.width * summary.height / 2)
        << "the summary's face colour";
    EXPECT_EQ(paused.Count(picture.left, picture.top, picture.width, picture.height, kPictureRgb, 12), 0)
        << "the task is hidden while paused";

    // The pace dialog: a small bordered dialog of its own on top.
    const json& pace = dumps[3];
    EXPECT_EQ(pace[0]["caption"], "Przyspieszenie");
    const Png dialog = Keep("tempo");
    EXPECT_EQ(int(dialog.width), pace[0]["width"].get<int>());
    EXPECT_EQ(int(dialog.height), pace[0]["height"].get<int>());
    const uint32_t caption = dialog.Pixel(int(dialog.width) / 2, 4);
    EXPECT_NE(caption, kButtonFace);
    EXPECT_EQ(dialog.Pixel(10, 4), caption);
}

TEST_F(ExerciseShots, TheControlBarDiffersBetweenSupervisedAndIndependentWork) {
    const HostRun supervised = Run("start\nuntil state 3\ndump exercise\nshot pasek-nadzorowany\nkey Esc\n"
                                   "until state 11\nkey Esc\nend\n");
    ASSERT_EQ(supervised.exit, 0) << supervised.err;
    const HostRun independent = Run("set QuimbelRBSamodzielny 1\nstart\nuntil state 3\ndump exercise\n"
                                    "shot pasek-samodzielny\nkey Esc\nuntil state 11\nkey Esc\nend\n");
    ASSERT_EQ(independent.exit, 0) << independent.err;
    auto captions = [](const json& dump) {
        std::set<std::string> out;
        for (const json& c : dump)
            if (c["visible"].get<bool>() && !c["caption"].get<std::string>().empty())
                out.insert(c["caption"].get<std::string>());
        return out;
    };
    const auto supervisedCaptions = captions(supervised.One("dump"));
    const auto independentCaptions = captions(independent.One("dump"));
    EXPECT_NE(supervisedCaptions, independentCaptions);

    const Png a = Keep("pasek-nadzorowany");
    const Png b = Keep("pasek-samodzielny");
    const Box bar = ClassBox(supervised.One("dump"), "ControlPanel");
    ASSERT_EQ(a.width, b.width);
    int differing = 0;
    for (int y = bar.top; y < bar.top + bar.height; ++y)
        for (int x = 0; x < bar.width; ++x)
            differing += a.Pixel(x, y) != b.Pixel(x, y);
    EXPECT_GT(differing, 1000) << "the verdict buttons are the therapist's only";
    // The sentence and its picture are the same in both.
    const Box picture = BoxOf(supervised.One("dump"), "Image1");
    EXPECT_EQ(a.Pixel(picture.left + picture.width / 2, picture.top + picture.height / 2),
              b.Pixel(picture.left + picture.width / 2, picture.top + picture.height / 2));
}

} // namespace
