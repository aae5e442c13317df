// Pictures with forged headers: a few bytes that claim a huge picture must fail before the
// picture's memory is taken (a bitmap) or touched (a JPEG, whose picture is allocated at the
// claimed size, within the caps, and filled only as rows decode), and wide bit-field channels
// keep their colour.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "tests/adversarial/Adversarial.h"
#include "tests/support/TestJpeg.h"

// The largest single allocation while a test watches, and how much of it was in memory (had
// been written) when it was freed; operator new of the whole test program. GCC sees the free()
// of memory from this operator new and warns of a mismatch that is none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> g_watch{false};
std::atomic<size_t> g_largest{0};
std::atomic<void*> g_largestAt{nullptr};
std::atomic<size_t> g_largestResident{0};

// Bytes of [p, p + n) whose pages are resident, by mincore.
size_t ResidentBytes(void* p, size_t n) {
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = uintptr_t(p) & ~(page - 1);
    const size_t pages = (uintptr_t(p) + n - from + page - 1) / page;
    std::vector<unsigned char> in(pages);
    if (::mincore(reinterpret_cast<void*>(from), pages * page, in.data()) != 0) return n;
    size_t resident = 0;
    for (unsigned char b : in)
        resident += (b & 1) ? page : 0;
    return resident;
}

void Freeing(void* p) {
    if (p != nullptr && g_watch.load(std::memory_order_relaxed) &&
        p == g_largestAt.load(std::memory_order_relaxed))
        g_largestResident.store(ResidentBytes(p, g_largest.load(std::memory_order_relaxed)),
                                std::memory_order_relaxed);
}
} // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    if (g_watch.load(std::memory_order_relaxed) && n > g_largest.load(std::memory_order_relaxed)) {
        g_largest.store(n, std::memory_order_relaxed);
        g_largestAt.store(p, std::memory_order_relaxed);
    }
    return p;
}
void* operator new[](size_t n) {
    return operator new(n);
}
// The library's temporary buffers ask without exceptions; they must come from here as well,
// since they go back through the operator delete below.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return operator new(n, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Freeing(p);
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Freeing(p);
    std::free(p);
}
void operator delete(void* p) noexcept {
    Freeing(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    Freeing(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    Freeing(p);
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Freeing(p);
    std::free(p);
}

namespace adv {
namespace {

class Watch {
public:
    Watch() {
        g_largest = 0;
        g_largestAt = nullptr;
        g_largestResident = 0;
        g_watch = true;
    }
    ~Watch() { g_watch = false; }
    size_t Largest() const { return g_largest; }
    // How much of the largest allocation had been written when it was freed.
    size_t LargestResident() const { return g_largestResident; }
};

Bytes BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t pixelOffset) {
    Bytes b = {'B', 'M'};
    Put32(b, 0), Put32(b, 0), Put32(b, pixelOffset);
    Put32(b, 40), Put32(b, uint32_t(width)), Put32(b, uint32_t(height));
    Put16(b, 1), Put16(b, bits), Put32(b, compression);
    for (int i = 0; i < 5; ++i)
        Put32(b, 0);
    return b;
}

// The same file with its frame header claiming width x height.
Bytes WithFrameSize(Bytes jpeg, uint16_t width, uint16_t height) {
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

TEST(ForgedPictures, HugeClaimsFailBeforeThePictureIsAllocated) {
    const Bytes jpeg = testsupport::SolidJpeg(16, 16, 0x808080);
    struct Case {
        const char* name;
        Bytes bytes;
        bool bmp;
    };
    Bytes bmp24 = BmpHeader(16384, 4096, 24, 0, 54);
    bmp24.resize(bmp24.size() + 64, 0);
    Bytes bmp8 = BmpHeader(8192, 8192, 8, 0, 54 + 8);
    Put32(bmp8, 0), Put32(bmp8, 0x00FFFFFF);
    bmp8.resize(bmp8.size() + 4096, 1);
    const Case cases[] = {
        {"24-bit bitmap, 64 bytes of pixels", bmp24, true},
        {"8-bit bitmap, a two-colour palette and 4 KB", bmp8, true},
        {"JPEG of 16 x 16 claiming 16384 x 4096", WithFrameSize(jpeg, 16384, 4096), false},
        {"JPEG claiming 8000 x 8000, cut",
         [&] {
             Bytes b = WithFrameSize(jpeg, 8000, 8000);
             b.resize(b.size() / 2);
             return b;
         }(),
         false},
    };
    for (const Case& c : cases) {
        Watch watch;
        if (c.bmp) {
            EXPECT_THROW(platform::DecodeBmp(c.bytes.data(), c.bytes.size()), EInvalidGraphic) << c.name;
            EXPECT_LT(watch.Largest(), size_t(16) << 20) << c.name;
        } else {
            EXPECT_THROW(platform::DecodeJpeg(c.bytes.data(), c.bytes.size()), EInvalidGraphic) << c.name;
            EXPECT_LE(watch.Largest(), size_t(platform::kMaxImagePixels) * 4) << c.name;
            EXPECT_LT(watch.LargestResident(), size_t(16) << 20) << c.name;
        }
    }
    // A whole picture still decodes, all of it, and its memory counts as written: the
    // measure above sees what a decoder touches.
    const platform::RgbaImage img = platform::DecodeJpeg(jpeg.data(), jpeg.size());
    EXPECT_EQ(img.pixels.size(), 256u);
    const Bytes large = testsupport::SolidJpeg(2048, 1024, 0x808080);
    {
        Watch watch;
        platform::DecodeJpeg(large.data(), large.size());
        EXPECT_GE(watch.LargestResident(), size_t(2048) * 1024 * 4);
    }
}

TEST(ForgedPictures, WideBitFieldChannelsKeepTheirColour) {
    struct Case {
        uint32_t red, green, blue;
        uint32_t pixel;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFFFFFFFE, 0, 0, 0xFFFFFFFE, 0xFFFF0000}, // 31-bit red at full
        {0xFFFFFFFE, 0, 0, 0x80000000, 0xFF800000}, // and at half
        {0x00000001, 0xFFFFFFFE, 0, 0xFFFFFFFF, 0xFFFFFF00},
        {0xFF000000, 0x00FF0000, 0x0000FF00, 0x11223344, 0xFF112233},
    };
    for (const Case& c : cases) {
        Bytes b = BmpHeader(1, 1, 32, 3, 54 + 12);
        Put32(b, c.red), Put32(b, c.green), Put32(b, c.blue);
        Put32(b, c.pixel);
        const platform::RgbaImage img = platform::DecodeBmp(b.data(), b.size());
        ASSERT_EQ(img.pixels.size(), 1u);
        EXPECT_EQ(img.pixels[0], c.expected) << std::hex << c.red << " " << c.pixel;
    }
}

} // namespace
} // namespace adv
