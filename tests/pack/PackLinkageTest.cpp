// quimbel-pack loads no screen library: the whole closure of shared libraries the dynamic
// loader gives it (ldd, so also what a linked library would bring in turn) holds neither
// libplatform.so, whose backend links SDL2, nor SDL2 or Pango themselves. The host is the
// control: the same reading must find SDL2 there, through libplatform.so.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The names of the libraries ldd lists ("libc.so.6 => /lib/... (0x...)"); fails the test when
// ldd cannot read the file, so that an empty list never passes for a clean one.
std::set<std::string> LoadedLibraries(const fs::path& binary) {
    const fs::path dir = testsupport::FreshTestFolder("quimbel-pack-ldd");
    const testsupport::ChildRun run =
        testsupport::RunChild({QUIMBEL_LDD_PATH, binary.string()}, dir / "out", dir / "err");
    fs::remove_all(dir);
    EXPECT_EQ(run.exit, 0) << "ldd " << binary << ": " << run.err;
    std::set<std::string> names;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.insert(fs::path(name).filename().string());
    }
    EXPECT_TRUE(names.count("libc.so.6")) << "ldd " << binary << " listed no C library:\n" << run.out;
    return names;
}

std::set<std::string> Matching(const std::set<std::string>& names, const std::set<std::string>& prefixes) {
    std::set<std::string> hits;
    for (const std::string& n : names)
        for (const std::string& p : prefixes)
            if (n.rfind(p, 0) == 0) hits.insert(n);
    return hits;
}

std::string Listed(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

TEST(PackLinkage, LoadsNeitherThePlatformLibraryNorSdlNorPango_TheHostLoadsSdl) {
    const std::set<std::string> pack = LoadedLibraries(QUIMBEL_PACK_PATH);
    EXPECT_EQ(Listed(Matching(pack, {"libplatform.so", "libSDL", "libpango"})), "");

    const std::set<std::string> host = LoadedLibraries(QUIMBEL_HOST_PATH);
    EXPECT_EQ(Listed(Matching(host, {"libplatform.so"})), "libplatform.so");
    EXPECT_FALSE(Matching(host, {"libSDL2"}).empty()) << Listed(host);
}

} // namespace
