// The host's settings dialog mode and the script keys added for the screen, headless. The
// on-screen host under Xvfb: OnScreenTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "tests/host/HostHarness.h"
#include "tests/host/Screenshot.h"

namespace {

using namespace hosttest;

// Copies a picture out of the test's folder under its own file name. An earlier copy of that name
// is replaced, since copy_file would otherwise throw on a second run; two tests that used one name
// would overwrite each other.
void KeepArtifact(const fs::path& file) {
    const fs::path keep = HOST_TEST_ARTIFACTS;
    fs::create_directories(keep);
    fs::copy_file(file, keep / file.filename(), fs::copy_options::overwrite_existing);
}

// ---- headless -----------------------------------------------------------------------------

TEST(HostDialogMode, TheSettingsFormRunsAsAModalDialogForScriptsAndShots) {
    // The dump comes first so that it describes the form the later picture is compared with. The
    // click on Zastosuj ends the dialog, so it has to be the last step.
    HostFolder host;
    host.BuildArchive(TwoItems());
    const fs::path shots = host.Root() / "shots";
    fs::create_directories(shots);
    const HostRun run = host.Run("dump top\n"
                                 "set QuimbelCkPowiedzenia 1\n"
                                 "shot ustawienia-dialog\n"
                                 "click Zastosuj\n",
                                 {"--dialog", "--screenshots", shots.string()});
    EXPECT_EQ(run.exit, 0) << run.err;
    // The set, shot and click lines print no record of their own. The dialog's result comes before
    // the finalizing record because the modal loop must end first.
    EXPECT_EQ(run.Kinds(), (std::vector<std::string>{"info", "init", "dump", "dialog", "finalize"}));
    EXPECT_EQ(run.One("dialog"), 1) << "Zastosuj gives mrOk";
    const json dump = run.One("dump");
    // Indexing a constant JSON array past its end is undefined, so an empty dump has to stop the
    // test here.
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0]["name"], "QuimbelPanelForm");
    const json* panel = FindControl(dump, "Panel_Quimbel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((*panel)["parent"], "QuimbelPanelForm") << "the panel stays in its own form";

    const Png png = ReadPng(shots / "ustawienia-dialog.png");
    // The picture covers the form exactly, so the dump's coordinates and the picture's pixels
    // agree.
    EXPECT_EQ(png.width, dump[0]["width"].get<unsigned>());
    EXPECT_EQ(png.height, dump[0]["height"].get<unsigned>());
    // The checks above do not stop the test, and a failed read leaves the width 0. As the width is
    // unsigned, width - 40 would then wrap to a huge column.
    if (png.width > 40) {
        // A dialog's frame: the caption bar across the top, the panel's colour inside.
        // Row 4 lies in the bar above its text.
        const uint32_t bar = png.Pixel(png.width / 3, 4);
        // Samples near the left edge, in the middle and near the right edge must match the one at
        // a third. At width 300 that is x = 10, 150 and 260 against x = 100.
        for (unsigned x : {10u, png.width / 2, png.width - 40})
            EXPECT_EQ(png.Pixel(x, 4), bar) << x;
        // Without this a picture filled with one colour would pass the bar check.
        EXPECT_NE(bar, Rgb((*panel)["color"].get<int>()));
        size_t panelPixels = 0;
        // Starts at row 30 to leave the sampled bar out of the count. Each match adds 1, and the
        // dumped colour goes through Rgb because its red and blue are swapped against Pixel's.
        for (unsigned y = 30; y < png.height; ++y)
            for (unsigned x = 0; x < png.width; ++x)
                panelPixels += png.Pixel(x, y) == Rgb((*panel)["color"].get<int>());
        EXPECT_GT(panelPixels, 10000u);
    }
    KeepArtifact(shots / "ustawienia-dialog.png");
}

TEST(HostDialogMode, AScriptThatEndsWithTheDialogOpenClosesItAsItsCloseBox) {
    HostFolder host;
    host.BuildArchive(TwoItems());
    const HostRun run = host.Run("set QuimbelECzasTreningu 12\n", {"--dialog"});
    EXPECT_EQ(run.exit, 0) << run.err;
    // 2 is mrCancel, and the run still counts as a success.
    EXPECT_EQ(run.One("dialog"), 2);
}

TEST(HostEmbeddedPanel, TheLevelEditOfTheCheckedMaterialShowsFromTheStart) {
    HostFolder host;
    host.BuildArchive(TwoItems());
    const fs::path shots = host.Root() / "shots";
    fs::create_directories(shots);
    const HostRun run = host.Run("dump\nshot ustawienia-panel\n", {"--screenshots", shots.string()});
    EXPECT_EQ(run.exit, 0) << run.err;
    const json dump = run.One("dump");
    const json* edit = FindControl(dump, "QuimbelVantrelEPoziomPow");
    ASSERT_NE(edit, nullptr);
    // No material box is checked: the level edit shows, disabled, before any click.
    EXPECT_TRUE((*edit)["visible"].get<bool>());
    // Being disabled must not hide the edit, so both states are checked together.
    EXPECT_FALSE((*edit)["enabled"].get<bool>());
    KeepArtifact(shots / "ustawienia-panel.png");
}

TEST(HostScriptKeys, CaretKeysEditTheFocusedFieldAndAReadOnlyEditIsRefused) {
    HostFolder host;
    host.BuildArchive(TwoItems());
    // 60 -> End, Backspace: "6"; Home, 5: "56"; Left is at 0 again, Right, Delete: "5".
    const HostRun run = host.Run("click QuimbelEPoziomNizszy\n"
                                 "key End\nkey Backspace\nkey Home\nkey 5\nkey Home\nkey Right\nkey Delete\n"
                                 "dump\n");
    EXPECT_EQ(run.exit, 0) << run.err;
    const json dump = run.One("dump");
    const json* edit = FindControl(dump, "QuimbelEPoziomNizszy");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ((*edit)["text"], "5");

    // The refusal ends the run with code 2 and names the control on standard error, so a script
    // cannot take an ignored edit for a successful one.
    const HostRun refused = host.Run("edit QuimbelEPoziomAktualny 10-20\n");
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.err.find("QuimbelEPoziomAktualny is read-only"), std::string::npos) << refused.err;
}

} // namespace
