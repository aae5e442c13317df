// The peer of `quimbel-pack check`: a plain checker that reads every entry of an archive,
// decodes every JPEG with libjpeg-turbo and reads the headers of every WAV and BMP, and
// nothing more. Prints the counts; exits 1 when something did not decode.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "archive/ResDatFile.h"

namespace {

// Walks the archive named on the command line and tests each entry whose name ends in a known
// picture or sound suffix. main reads the entry into one reused buffer and passes it to
// DecodeJpeg, WavHeader or BmpHeader; the first decodes pixels, the other two only look at
// signatures. A libjpeg error comes back to DecodeJpeg as a jump through JpegError, so a broken
// picture is counted and the walk goes on.
struct JpegError {
    // Must stay the first member: error_exit casts the library's pointer to it back to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

bool DecodeJpeg(const std::vector<unsigned char>& bytes) {
    jpeg_decompress_struct info;
    JpegError error;
    std::vector<unsigned char> pixels; // before the jump point: longjmp skips no destructor
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's default error_exit ends the process, and a replacement must not return to the
    // library, hence the jump.
    error.manager.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
    };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    pixels.resize(size_t(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool WavHeader(const std::vector<unsigned char>& b) {
    // The size test comes first, so the comparisons, which reach byte 16, stay inside the buffer.
    return b.size() >= 44 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "WAVE", 4) == 0 && std::memcmp(b.data() + 12, "fmt ", 4) == 0;
}

bool BmpHeader(const std::vector<unsigned char>& b) {
    return b.size() >= 54 && b[0] == 'B' && b[1] == 'M';
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The length test keeps the unsigned subtraction from wrapping when s is shorter than tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
        return 2;
    }
    RESDATFILE archive(argv[1]);
    if (archive.error() != 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    int jpegs = 0, wavs = 0, bmps = 0, bad = 0;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < archive.count(); ++i) {
        const FILEENTRY& e = archive.entry(i);
        const std::string name(e.name);
        const bool jpeg = EndsWith(name, ".jpg") || EndsWith(name, ".jpeg");
        const bool wav = EndsWith(name, ".wav"), bmp = EndsWith(name, ".bmp");
        if (!jpeg && !wav && !bmp) continue;
        bytes.resize(size_t(e.size));
        if (!archive.readEntry(i, bytes.data())) {
            ++bad;
            continue;
        }
        // An entry that fails here counts under its kind and in bad; one that could not be read
        // counts in bad alone.
        const bool ok = jpeg ? DecodeJpeg(bytes) : wav ? WavHeader(bytes) : BmpHeader(bytes);
        bad += ok ? 0 : 1;
        (jpeg ? jpegs : wav ? wavs : bmps) += 1;
    }
    std::printf("%d JPEG, %d WAV, %d BMP, %d unreadable\n", jpegs, wavs, bmps, bad);
    return bad ? 1 : 0;
}
