// Decoding the task pictures at the size they are shown. A 512 x 512 picture (the demo
// content's size) at its 1920 x 1080 and 1024 x 768 layout sizes, three camera-sized
// pictures (1600 x 1200) with the hint, and beside them a plain full-size libjpeg-turbo
// decode of the same files, which is what every picture cost before the hint.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "archive/ResDatFile.h"
#include "data/SngQuest.h"
#include "exercise/SentenceLayout.h"
#include "platform/media/Jpeg.h"
#include "platform/rtl/SysUtils.h"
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
