// platform::OpenFile: fopen with the path mapped, and text mode as the module expects it:
// a stream that writes every "\n" as "\r\n" and reads "\r\n" back as "\n".
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/rtl/SysUtils.h"

namespace {

// Opens files by Windows-1250 path and, for modes with a 't', lays a line-break translating stream
// over a binary one. OpenFile passes the inner FILE in a cookie to fopencookie; the caller then
// uses ordinary stdio calls, which reach the Text* callbacks. Closing the outer stream closes the
// inner one and frees the cookie.
struct TextCookie {
    FILE* inner;
};

ssize_t TextRead(void* cookie, char* buf, size_t size) {
    FILE* f = static_cast<TextCookie*>(cookie)->inner;
    size_t n = 0;
    while (n < size) {
        int c = getc(f);
        if (c == EOF) break;
        if (c == '\r') {
            // Looks one byte ahead on the inner stream, so a pair split across two reads still
            // joins. A lone "\r" is kept and the byte after it pushed back.
            const int next = getc(f);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, f);
        }
        buf[n++] = static_cast<char>(c);
    }
    // Bytes already read are delivered before an error is reported; 0 means end of file.
    if (n == 0 && ferror(f)) return -1;
    return static_cast<ssize_t>(n);
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
    FILE* f = static_cast<TextCookie*>(cookie)->inner;
    size_t from = 0;
    while (from < size) {
        const void* nl = std::memchr(buf + from, '\n', size - from);
        const size_t stop = nl ? static_cast<size_t>(static_cast<const char*>(nl) - buf) : size;
        if (stop > from && fwrite(buf + from, 1, stop - from, f) != stop - from) return 0;
        if (!nl) break;
        if (fwrite("\r\n", 1, 2, f) != 2) return 0;
        from = stop + 1;
    }
    // Counts the caller's bytes, not those written: "a\nb" returns 3 although 4 went out.
    return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* pos, int whence) {
    FILE* f = static_cast<TextCookie*>(cookie)->inner;
    if (fseeko(f, *pos, whence) != 0) return -1;
    *pos = ftello(f);
    return 0;
}

int TextClose(void* cookie) {
    auto* c = static_cast<TextCookie*>(cookie);
    const int r = fclose(c->inner);
    delete c;
    return r;
}

} // namespace

namespace platform {

FILE* OpenFile(const AnsiString& path, const char* mode) {
    if (!mode || path.empty()) return nullptr;
    std::string plain;
    bool text = false;
    for (const char* m = mode; *m; ++m) {
        if (*m == 't')
            text = true;
        else
            plain += *m;
    }
    const std::string osPath = ToOsPath(path);
    if (!text) return std::fopen(osPath.c_str(), plain.c_str());
    // The inner stream is binary: our cookie does the line-break work.
    std::string innerMode;
    // Drops any 'b' so that it is added just once: "rt" opens the inner stream as "rb" and the
    // outer as "r".
    for (char c : plain)
        if (c != 'b') innerMode += c;
    FILE* inner = std::fopen(osPath.c_str(), (innerMode + "b").c_str());
    if (!inner) return nullptr;
    auto* cookie = new TextCookie{inner};
    cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
    FILE* f = fopencookie(cookie, innerMode.c_str(), io);
    // Without an outer stream TextClose will not run, so both resources are released here.
    if (!f) {
        std::fclose(inner);
        delete cookie;
    }
    return f;
}

} // namespace platform
