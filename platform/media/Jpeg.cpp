// JPEG decoding through libjpeg(-turbo).
//
// libjpeg reports errors through a callback that must not return; its default one ends the
// process. Ours longjmps back into DecodeInto, the only function that calls setjmp, whose
// frame holds nothing that needs a destructor; C++ objects live in the caller and are
// handled normally once the error has become an exception.
#include "platform/media/Jpeg.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/rtl/SysUtils.h"

namespace platform {
namespace {

// A progressive file can hold any number of scans, each re-reading the coefficients;
// real files have around ten. A forged one with thousands costs minutes, so stop early.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub; // first, so that a j_common_ptr->err can be cast back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (level -1) are how libjpeg reports corrupt or truncated data, which it would
// otherwise paint grey and carry on. A broken picture must fail at load, so they are errors.
void EmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "too many scans");
        std::longjmp(err->jump, 1);
    }
}

struct Session {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    const char* refusal = nullptr; // our own reason to stop, when libjpeg found nothing wrong
};

uint8_t Mul255(unsigned a, unsigned b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// The side libjpeg gives a dimension scaled by m / 8 (it rounds up).
unsigned ScaledSide(unsigned side, int m) {
    return unsigned((uint64_t(side) * unsigned(m) + 7) / 8);
}

// Returns false with a message in s.err.message or s.refusal. row is caller-owned scratch.
bool DecodeInto(Session& s, const uint8_t* data, size_t size, int sizeHint, RgbaImage& out,
                std::vector<uint8_t>& row) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = ErrorExit;
    s.err.pub.emit_message = EmitMessage;
    s.err.pub.output_message = OutputMessage;
    s.err.message[0] = '\0';
    if (setjmp(s.err.jump)) return false;

    jpeg_create_decompress(&cinfo);
    s.progress.progress_monitor = Progress;
    cinfo.progress = &s.progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(kMaxImageSide) ||
        cinfo.image_height > unsigned(kMaxImageSide) ||
        int64_t(cinfo.image_width) * cinfo.image_height > kMaxImagePixels) {
        s.refusal = "picture too large";
        return false;
    }

    const bool fourChannel = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Colour comes out as the bytes of our opaque 0xAARRGGBB pixels, straight into the picture.
    cinfo.out_color_space = fourChannel                                  ? JCS_CMYK
                            : std::endian::native == std::endian::little ? JCS_EXT_BGRA
                                                                         : JCS_EXT_ARGB;
    cinfo.scale_num = unsigned(JpegScaleFor(int(cinfo.image_width), int(cinfo.image_height), sizeHint));
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);

    if (cinfo.output_components != 4) {
        s.refusal = "unexpected colour layout";
        return false;
    }
    // Files with an Adobe marker store CMYK inverted (0 = full ink), which is nearly all of them.
    const bool inverted = cinfo.saw_Adobe_marker;
    const unsigned width = cinfo.output_width;
    const unsigned height = cinfo.output_height;
    if (fourChannel) row.resize(size_t(width) * 4);
    out.width = int(width);
    out.height = int(height);
    // Allocated once at the size the header gives, within the caps checked above, and never
    // zero-filled: memory is only touched as rows are decoded, so a cut file that claims
    // millions of pixels fails before it costs more than the rows it really holds.
    out.pixels.resize(size_t(width) * height);
    constexpr unsigned kRowsPerRead = 16;

    while (cinfo.output_scanline < height) {
        const unsigned y = cinfo.output_scanline;
        const unsigned n = fourChannel ? 1 : std::min(kRowsPerRead, height - y);
        JSAMPROW rows[kRowsPerRead];
        for (unsigned k = 0; k < n; ++k)
            rows[k] = fourChannel ? row.data()
                                  : reinterpret_cast<JSAMPROW>(out.pixels.data() + size_t(y + k) * width);
        if (jpeg_read_scanlines(&cinfo, rows, n) == 0) {
            s.refusal = "no scanline";
            return false;
        }
        if (!fourChannel) continue;
        uint32_t* dst = out.pixels.data() + size_t(y) * width;
        const uint8_t* src = row.data();
        for (unsigned x = 0; x < width; ++x, src += 4) {
            unsigned c = src[0], m = src[1], yy = src[2], k = src[3];
            if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
            dst[x] = PackOpaque(Mul255(c, k), Mul255(m, k), Mul255(yy, k));
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

int JpegScaleFor(int width, int height, int sizeHint) {
    if (sizeHint <= 0 || width <= 0 || height <= 0) return 8;
    const unsigned wantW = unsigned(std::min(width, sizeHint));
    const unsigned wantH = unsigned(std::min(height, sizeHint));
    // Only these scales have the decoder's SIMD inverse DCT; 3/8, 5/8, 3/4 and 7/8 run in plain
    // C and cost more than the next of these that is larger (7/8 more than the full size).
    for (int m : {1, 2, 4})
        if (ScaledSide(unsigned(width), m) >= wantW && ScaledSide(unsigned(height), m) >= wantH) return m;
    return 8;
}

RgbaImage DecodeJpeg(const uint8_t* data, size_t size, int sizeHint) {
    if (data == nullptr || size == 0) throw EInvalidGraphic("JPEG error: empty data");
    Session s{};
    RgbaImage out;
    std::vector<uint8_t> row;
    const bool ok = DecodeInto(s, data, size, sizeHint, out, row);
    jpeg_destroy_decompress(&s.cinfo);
    if (!ok) {
        std::string why = s.refusal ? s.refusal : s.err.message;
        throw EInvalidGraphic("JPEG error: " + why);
    }
    return out;
}

} // namespace platform
