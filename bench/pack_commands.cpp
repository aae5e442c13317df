// quimbel-pack's commands on the demo archive and its staged content in the build tree, each a
// whole process (start-up included), beside its peer run the same way.
//
// Figure / peer pairs (ours first):
//   BM_Check/ours     BM_Check/peer     quimbel-pack check of the demo archive / a plain checker
//                                       (this program with --plain-check): every JPEG decoded by
//                                       libjpeg-turbo, the WAV and BMP headers read
//   BM_Rebuild/ours   BM_Rebuild/peer   quimbel-pack create after one changed material line,
//                                       over a copy of the staged content (the unchanged files
//                                       linked) / cp of the archive
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "archive/ResDatFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = QUIMBEL_BUILD_DIR;
const fs::path kArchive = kBuild / "bin" / "kyr_Quimbel.dat";

// Runs argv with its output thrown away; its exit code (-1 when it could not run).
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Self() {
    return fs::read_symlink("/proc/self/exe").string();
}

// The plain checker: 0 when every picture decodes and every sound and bitmap has its header.
int PlainCheck(const char* path) {
    RESDATFILE archive(path);
    if (archive.error() != 0) return 2;
    std::vector<uint8_t> bytes, pixels;
    int bad = 0;
    for (int i = 0; i < archive.count(); ++i) {
        const FILEENTRY& e = archive.entry(i);
        if (e.kind != rkJpeg && e.kind != rkWave && e.kind != rkBitmap) continue;
        bytes.resize(size_t(e.size));
        if (!archive.readEntry(i, bytes.data())) return 2;
        if (e.kind == rkWave) {
            bad += bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
                   std::memcmp(bytes.data() + 8, "WAVE", 4) != 0;
            continue;
        }
        if (e.kind == rkBitmap) {
            bad += bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M';
            continue;
        }
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * 4;
        if (pixels.size() < stride * cinfo.output_height) pixels.resize(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
    }
    std::printf("%d entries, %d bad\n", archive.count(), bad);
    return bad == 0 ? 0 : 1;
}

void BM_CheckOurs(benchmark::State& state) {
    for (auto _ : state)
        if (Run({QUIMBEL_PACK_PATH, "check", kArchive.string()}) < 0)
            state.SkipWithError("check did not run");
}
void BM_CheckPeer(benchmark::State& state) {
    const std::string self = Self();
    for (auto _ : state)
        if (Run({self, "--plain-check", kArchive.string()}) != 0) state.SkipWithError("plain check failed");
}
BENCHMARK(BM_CheckOurs)->Name("BM_Check/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckPeer)->Name("BM_Check/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy of the staged content beside the build's (its files hard-linked, the material a file
// of its own), built once, so that a change of its line leaves the build's own untouched.
struct Stage {
    Stage() {
        dir = kBuild / "bench-pack-stage";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        fs::copy(kBuild / "content" / "stage", dir / "src",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) return;
        material = dir / "src" / "Quimbel.txt";
        fs::remove(material);
        fs::copy_file(kBuild / "content" / "stage" / "Quimbel.txt", material);
        std::ifstream in(material, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        out = dir / "kyr_Quimbel.dat";
        ok = Run({QUIMBEL_PACK_PATH, "create", (dir / "src").string(), out.string()}) == 0;
    }
    ~Stage() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The material with its first line changed (a marker appended, or taken away again).
    void ChangeOneLine() {
        flip = !flip;
        std::string changed = text;
        const size_t end = changed.find('\n');
        if (flip) changed.insert(end == std::string::npos ? changed.size() : end, " ");
        std::ofstream(material, std::ios::binary | std::ios::trunc) << changed;
    }
    fs::path dir, material, out;
    std::string text;
    bool ok = false, flip = false;
};

void BM_RebuildOurs(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("no staged content in the build tree (build demo_archive first)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        stage.ChangeOneLine();
        state.ResumeTiming();
        if (Run({QUIMBEL_PACK_PATH, "create", (stage.dir / "src").string(), stage.out.string()}) != 0)
            state.SkipWithError("create failed");
    }
}
void BM_RebuildPeer(benchmark::State& state) {
    const fs::path copy = kBuild / "bench-pack-copy.dat";
    for (auto _ : state)
        if (Run({"/bin/cp", kArchive.string(), copy.string()}) != 0) state.SkipWithError("cp failed");
    std::error_code ec;
    fs::remove(copy, ec);
}
BENCHMARK(BM_RebuildOurs)->Name("BM_Rebuild/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildPeer)->Name("BM_Rebuild/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--plain-check") == 0) return PlainCheck(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
