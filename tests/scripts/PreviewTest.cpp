// scripts/preview.sh: every item's task screen of an archive as a PNG, from the headless host.
#include "tests/support/ChildProcess.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Both paths are macros set by the build: the script comes from the source tree, the programs from
// the build tree.
const fs::path kSource = QUIMBEL_SOURCE_DIR;
const fs::path kBuild = QUIMBEL_BUILD_DIR;

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& p) {
    const std::string b = testsupport::ReadFile(p);
    // A PNG starts with an 8-byte signature holding "PNG" at bytes 1 to 3, then 8 bytes of chunk
    // length and type. Width therefore begins at 16 and height at 20, and 24 bytes are needed.
    // Anything else reports 0 by 0, which fails the size check instead of reading past the end.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        // The cast to uint8_t comes first, as a char of 80 hex or more could be negative and smear
        // ones over the higher bytes. The bytes 00 00 03 20 give 3 * 256 + 32 = 800.
        return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
               uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
    };
    return {be(16), be(20)};
}

// Goes the whole way from a text file to pictures: write the material, add its media, pack it, run
// the script. A second archive then holds an item that cannot be shown.
TEST(Preview, EveryItemGetsItsTaskScreenAndAnItemNoLevelChoosesIsNamed) {
    const fs::path dir = fs::temp_directory_path() / ("quimbel-preview-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path content = dir / "content";
    testsupport::WriteFile(content / "Quimbel.txt", "PDST 2 1 3 Kot pije mleko.\n"
                                                    "DPOR 1 1 3 Głodny jak wilk.\n"
                                                    "DPRZ 3 1 5 Co nagle, to po diable.\n");
    testsupport::WriteFile(dir / "pictures.tsv", "mleko\t1F95B\nwilk\t1F43A\n");
    // The name only picks the files that catch the output, so a failed step can be looked up by
    // it.
    auto run = [&](const std::vector<std::string>& argv, const char* name) {
        return testsupport::RunChild(argv, dir / (std::string(name) + ".out"),
                                     dir / (std::string(name) + ".err"));
    };
    // Both media steps work on the content folder before it is packed; the archive takes the
    // folder as it stands at that moment.
    ASSERT_EQ(run({QUIMBEL_MEDIA_PATH, "pictures", (content / "Quimbel.txt").string(), content.string(),
                   "--table", (dir / "pictures.tsv").string()},
                  "pictures")
                  .exit,
              0);
    ASSERT_EQ(run({QUIMBEL_MEDIA_PATH, "fixed", content.string()}, "fixed").exit, 0);
    ASSERT_EQ(run({QUIMBEL_PACK_PATH, "create", content.string(), (dir / "a.dat").string()}, "create").exit,
              0);

    // QUIMBEL_BIN is set for this one command and points the script at the programs of this build.
    // The single quotes keep paths with spaces in one piece.
    const std::string line = "QUIMBEL_BIN='" + (kBuild / "bin").string() + "' bash '" +
                             (kSource / "scripts/preview.sh").string() + "' '" + (dir / "a.dat").string() +
                             "' '" + (dir / "shots").string() + "' 800x600";
    const testsupport::ChildRun preview = run({"/bin/bash", "-c", line}, "preview");
    ASSERT_EQ(preview.exit, 0) << preview.err;
    EXPECT_NE(preview.err.find("3 task screens (0 failed)"), std::string::npos) << preview.err;
    // A shot is named by its position in the material, its kind and its level: the second line,
    // "DPOR 1", becomes 002-DPOR-1.
    for (const char* shot : {"001-PDST-2.png", "002-DPOR-1.png", "003-DPRZ-3.png"})
        EXPECT_EQ(PngSize(dir / "shots" / shot), (std::pair<uint32_t, uint32_t>{800, 600})) << shot;
    const std::string index = testsupport::ReadFile(dir / "shots/index.txt");
    EXPECT_NE(index.find("002-DPOR-1.png\tDPOR1 Głodny jak wilk. 3{wilk}\n"), std::string::npos) << index;

    // A level the settings panel cannot choose never comes up: named, and the run fails.
    testsupport::WriteFile(content / "Quimbel.txt", "DPOR 9 1 3 Głodny jak wilk.\n");
    // Packed under a new name from the same folder, whose material has just been replaced by the
    // single level 9 item.
    ASSERT_EQ(run({QUIMBEL_PACK_PATH, "create", content.string(), (dir / "b.dat").string()}, "create").exit,
              0);
    const std::string bad = "QUIMBEL_BIN='" + (kBuild / "bin").string() + "' bash '" +
                            (kSource / "scripts/preview.sh").string() + "' '" + (dir / "b.dat").string() +
                            "' '" + (dir / "bad").string() + "'";
    const testsupport::ChildRun refused = run({"/bin/bash", "-c", bad}, "bad");
    // The same code answers a call without arguments below, so only the message tells that a
    // screen was missing.
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.err.find("no task screen for 001-DPOR-9 (DPOR9 Głodny jak wilk. 3{wilk})"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(run({"/bin/bash", (kSource / "scripts/preview.sh").string()}, "usage").exit, 2);
    // A failed ASSERT returns earlier and leaves the folder behind for a look at the outputs.
    fs::remove_all(dir);
}

} // namespace
