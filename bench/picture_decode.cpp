// Decoding the task pictures at the size they are shown. A 512 x 512 picture (the demo
// content's size) at its 1920 x 1080 and 1024 x 768 layout sizes, three camera-sized
// pictures (1600 x 1200) with the hint, and beside them a plain full-size libjpeg-turbo
// decode of the same files, which is what every picture cost before the hint.
//
// Figure / peer pairs (ours first):
//   BM_TaskPrep/ours/{1,2,3}pic  BM_TaskPrep/peer/{1,2,3}pic
//     a task's pictures of the demo archive at 1920 x 1080, loaded as the module loads them
//     (read from the archive into the task's images at the layout's size) / the same files'
//     bytes through plain libjpeg-turbo at the same scale into a kept buffer
//   BM_Card512/ours              BM_Card512/peer
//     one 512 x 512 drawn card, DecodeJpeg / plain libjpeg-turbo into a kept buffer
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "archive/ResDatFile.h"
#include "data/SngQuest.h"
#include "exercise/SentenceLayout.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/media/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Image.h"
#include "platform/win/ExePath.h"
#include "tests/support/TestJpeg.h"

namespace {

// Photo-like content: smooth colour fields with fine noise, so that the coefficients are not
// almost all zero as in a flat test card. Quality 90 with 2x2 chroma subsampling, as cameras
// and editors write them. A card instead: a light background with a few solid discs, as the
// demo content draws its pictures (quality 85).
std::vector<uint8_t> Photo(int width, int height, unsigned seed, bool card = false) {
    std::mt19937 rng(seed);
    auto pixel = [&](int x, int y, uint8_t* p) {
        if (card) {
            const int dx = x % 170 - 85, dy = y % 170 - 85;
            const bool disc = dx * dx + dy * dy < 60 * 60;
            p[0] = disc ? uint8_t(40 + x / 4) : 250;
            p[1] = disc ? uint8_t(180 - y / 4) : 246;
            p[2] = disc ? 60 : 236;
            return;
        }
        const int noise = int(rng() % 13) - 6;
        const int r = (x * 255 / width + noise + int(seed) * 40) & 0xFF;
        const int g = (y * 255 / height + noise) & 0xFF;
        const int b = ((x ^ y) / 16 * 9 + noise) & 0xFF;
        p[0] = uint8_t(std::clamp(r, 0, 255));
        p[1] = uint8_t(std::clamp(g, 0, 255));
        p[2] = uint8_t(std::clamp(b, 0, 255));
    };
    testsupport::JpegOptions options;
    options.quality = card ? 85 : 90;
    return testsupport::EncodeJpeg(width, height, pixel, options);
}

const std::vector<uint8_t>& Demo(bool card) {
    static const std::vector<uint8_t> photo = Photo(512, 512, 7);
    static const std::vector<uint8_t> drawn = Photo(512, 512, 7, true);
    return card ? drawn : photo;
}

const std::vector<std::vector<uint8_t>>& Cameras() {
    static const std::vector<std::vector<uint8_t>> files = {Photo(1600, 1200, 1), Photo(1600, 1200, 2),
                                                            Photo(1600, 1200, 3)};
    return files;
}

// The side the layout can give the picture of a one-gap saying at this client size.
int LayoutSide(int width, int height) {
    SngQuest task;
    task.words = {"Biały", "jak", "śnieg."};
    task.gaps = {2};
    task.group = 1;
    task.level = 1;
    return SentenceLayout::largestPictureSide(task, 0, width, height);
}

void Report(benchmark::State& state, const platform::RgbaImage& img, int hint, size_t fileBytes) {
    state.counters["file_kB"] = double(fileBytes) / 1000.0;
    state.counters["hint"] = hint;
    state.counters["width"] = img.width;
    state.counters["height"] = img.height;
}

// range: client width and height (0: no hint), then 1 for a drawn card, 0 for a photo.
void BM_Demo512(benchmark::State& state) {
    const int hint = state.range(0) == 0 ? 0 : LayoutSide(int(state.range(0)), int(state.range(1)));
    const std::vector<uint8_t>& file = Demo(state.range(2) != 0);
    platform::RgbaImage img;
    for (auto _ : state) {
        img = platform::DecodeJpeg(file.data(), file.size(), hint);
        benchmark::DoNotOptimize(img.pixels.data());
    }
    Report(state, img, hint, file.size());
}
BENCHMARK(BM_Demo512)
    ->Args({1920, 1080, 1})
    ->Args({1024, 768, 1})
    ->Args({1920, 1080, 0})
    ->Args({1024, 768, 0})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMicrosecond);

// The demo content's own pictures, from the archive built beside the programs (empty when it
// has not been built).
const std::vector<std::vector<uint8_t>>& DemoArchivePictures() {
    static const std::vector<std::vector<uint8_t>> pictures = [] {
        std::vector<std::vector<uint8_t>> found;
        AnsiString folder = platform::ExecutablePath();
        folder.resize(folder.rfind('/') + 1);
        RESDATFILE archive(folder + "kyr_Quimbel.dat");
        if (archive.error() != 0) return found;
        for (int i = 0; i < archive.count(); ++i) {
            const FILEENTRY& e = archive.entry(i);
            if (e.name.rfind("pic\\", 0) != 0 || e.size <= 0) continue;
            std::vector<uint8_t> bytes(size_t(e.size));
            if (archive.readEntry(i, bytes.data())) found.push_back(std::move(bytes));
        }
        return found;
    }();
    return pictures;
}

// Every picture of the demo archive in turn, at the layout size of this client.
void BM_DemoArchivePicture(benchmark::State& state) {
    const std::vector<std::vector<uint8_t>>& pictures = DemoArchivePictures();
    if (pictures.empty()) {
        state.SkipWithError("no kyr_Quimbel.dat beside the benchmark");
        return;
    }
    const int hint = LayoutSide(int(state.range(0)), int(state.range(1)));
    size_t next = 0, bytes = 0;
    platform::RgbaImage img;
    for (auto _ : state) {
        const std::vector<uint8_t>& file = pictures[next++ % pictures.size()];
        img = platform::DecodeJpeg(file.data(), file.size(), hint);
        bytes += file.size();
        benchmark::DoNotOptimize(img.pixels.data());
    }
    Report(state, img, hint, state.iterations() ? bytes / size_t(state.iterations()) : 0);
    state.counters["pictures"] = double(pictures.size());
}
BENCHMARK(BM_DemoArchivePicture)->Args({1920, 1080})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

// libjpeg-turbo alone at the scale ours picks, into a buffer kept between calls, as 4-byte
// pixels like ours: what a decode costs with nothing around it.
void PlainDecode(const std::vector<uint8_t>& file, int hint, std::vector<uint8_t>& pixels) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    cinfo.scale_num = unsigned(platform::JpegScaleFor(int(cinfo.image_width), int(cinfo.image_height), hint));
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    if (pixels.size() < stride * cinfo.output_height) pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        for (int k = 0; k < 16; ++k)
            rows[k] = pixels.data() +
                      stride * std::min(cinfo.output_height - 1, cinfo.output_scanline + unsigned(k));
        jpeg_read_scanlines(&cinfo, rows, 16);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// The side the layout gives each picture of a task with `pictures` gaps at 1920 x 1080.
int TaskSide(int pictures, int index) {
    SngQuest task;
    task.words = {"Kot", "i", "pies", "i", "mysz."};
    task.gaps.clear();
    for (int i = 0; i < pictures; ++i)
        task.gaps.push_back(2 * i);
    task.group = 1;
    task.level = 1;
    return SentenceLayout::largestPictureSide(task, index, 1920, 1080);
}

struct DemoArchive {
    DemoArchive() {
        platform::UseHeadlessBackend();
        AnsiString folder = platform::ExecutablePath();
        folder.resize(folder.rfind('/') + 1);
        archive = std::make_unique<RESDATFILE>(folder + "kyr_Quimbel.dat");
        for (int i = 0; i < archive->count() && archive->error() == 0; ++i)
            if (archive->entry(i).name.rfind("pic\\", 0) == 0 && archive->entry(i).size > 0)
                pictures.push_back(i);
    }
    std::unique_ptr<RESDATFILE> archive;
    std::vector<int> pictures;
};

DemoArchive& DemoPictures() {
    static DemoArchive demo;
    return demo;
}

template <int kPictures> void BM_TaskPrepOurs(benchmark::State& state) {
    DemoArchive& demo = DemoPictures();
    if (demo.pictures.empty()) {
        state.SkipWithError("no kyr_Quimbel.dat beside the benchmark");
        return;
    }
    const int n = kPictures;
    TComponent owner(nullptr);
    std::vector<TImage*> images;
    for (int i = 0; i < n; ++i)
        images.push_back(new TImage(&owner));
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            demo.archive->loadPictureEntry(demo.pictures[next++ % demo.pictures.size()], images[size_t(i)],
                                           TaskSide(n, i));
        benchmark::DoNotOptimize(images.data());
    }
}

template <int kPictures> void BM_TaskPrepPeer(benchmark::State& state) {
    DemoArchive& demo = DemoPictures();
    if (demo.pictures.empty()) {
        state.SkipWithError("no kyr_Quimbel.dat beside the benchmark");
        return;
    }
    const int n = kPictures;
    std::vector<std::vector<uint8_t>> files;
    for (int index : demo.pictures) {
        files.emplace_back(size_t(demo.archive->entry(index).size));
        demo.archive->readEntry(index, files.back().data());
    }
    std::vector<std::vector<uint8_t>> buffers(static_cast<size_t>(n));
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            PlainDecode(files[next++ % files.size()], TaskSide(n, i), buffers[size_t(i)]);
        benchmark::DoNotOptimize(buffers.data());
    }
}
BENCHMARK(BM_TaskPrepOurs<1>)->Name("BM_TaskPrep/ours/1pic")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskPrepPeer<1>)->Name("BM_TaskPrep/peer/1pic")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskPrepOurs<2>)->Name("BM_TaskPrep/ours/2pic")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskPrepPeer<2>)->Name("BM_TaskPrep/peer/2pic")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskPrepOurs<3>)->Name("BM_TaskPrep/ours/3pic")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskPrepPeer<3>)->Name("BM_TaskPrep/peer/3pic")->Unit(benchmark::kMicrosecond);

void BM_Card512Ours(benchmark::State& state) {
    const std::vector<uint8_t>& file = Demo(true);
    platform::RgbaImage img;
    for (auto _ : state) {
        img = platform::DecodeJpeg(file.data(), file.size());
        benchmark::DoNotOptimize(img.pixels.data());
    }
}
void BM_Card512Peer(benchmark::State& state) {
    const std::vector<uint8_t>& file = Demo(true);
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        PlainDecode(file, 0, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_Card512Ours)->Name("BM_Card512/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Card512Peer)->Name("BM_Card512/peer")->Unit(benchmark::kMicrosecond);

// The three pictures of one task, decoded with the hint of the layout at this client size.
void BM_ThreeCameraPictures(benchmark::State& state) {
    const int hint = LayoutSide(int(state.range(0)), int(state.range(1)));
    platform::RgbaImage img;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& file : Cameras()) {
            img = platform::DecodeJpeg(file.data(), file.size(), hint);
            benchmark::DoNotOptimize(img.pixels.data());
        }
    }
    Report(state, img, hint, Cameras()[0].size());
}
BENCHMARK(BM_ThreeCameraPictures)
    ->Args({1920, 1080})
    ->Args({1024, 768})
    ->Args({800, 600})
    ->Unit(benchmark::kMillisecond);

// The same three files through our decoder at full size (no hint).
void BM_ThreeCameraPicturesFullSize(benchmark::State& state) {
    platform::RgbaImage img;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& file : Cameras()) {
            img = platform::DecodeJpeg(file.data(), file.size());
            benchmark::DoNotOptimize(img.pixels.data());
        }
    }
    Report(state, img, 0, Cameras()[0].size());
}
BENCHMARK(BM_ThreeCameraPicturesFullSize)->Unit(benchmark::kMillisecond);

// The same three files through libjpeg-turbo alone: full size, RGB rows into one buffer,
// nothing of ours around it.
void BM_ThreeCameraPicturesPlainLibjpeg(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& file : Cameras()) {
            jpeg_decompress_struct cinfo{};
            jpeg_error_mgr jerr{};
            cinfo.err = jpeg_std_error(&jerr);
            jpeg_create_decompress(&cinfo);
            jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
            jpeg_read_header(&cinfo, TRUE);
            cinfo.out_color_space = JCS_RGB;
            jpeg_start_decompress(&cinfo);
            const size_t stride = size_t(cinfo.output_width) * 3;
            pixels.resize(stride * cinfo.output_height);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            jpeg_finish_decompress(&cinfo);
            jpeg_destroy_decompress(&cinfo);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}
BENCHMARK(BM_ThreeCameraPicturesPlainLibjpeg)->Unit(benchmark::kMillisecond);

// One camera picture at each scale the decoder uses (M/8 for M = 1, 2, 4, 8).
void BM_CameraAtScale(benchmark::State& state) {
    const int m = int(state.range(0));
    const int hint = (1200 * m + 7) / 8; // the height at M/8: picks exactly that scale
    const std::vector<uint8_t>& file = Cameras()[0];
    platform::RgbaImage img;
    for (auto _ : state) {
        img = platform::DecodeJpeg(file.data(), file.size(), hint);
        benchmark::DoNotOptimize(img.pixels.data());
    }
    Report(state, img, hint, file.size());
    state.counters["scale_num"] = platform::JpegScaleFor(1600, 1200, hint);
}
BENCHMARK(BM_CameraAtScale)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
