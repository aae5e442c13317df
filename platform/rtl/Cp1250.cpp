/*
 * Converts strings between UTF-8 and Windows-1250 at run time, using two tables built on first use
 * from the code page array. Incoming UTF-8 is decoded step by step and looked up in the reverse
 * table, while outgoing text copies ready-made byte sequences. ASCII bytes skip both tables.
 */
#include "platform/rtl/Cp1250.h"

namespace platform {
namespace {

// Reverse table for the two-byte-or-more UTF-8 range that Windows-1250 covers:
// built once, code point -> byte, 0 for none.
struct ReverseTable {
    // Zero can mean "none" because stored bytes are 0x80 or above.
    unsigned char latin[0x180 - 0x80]{}; // U+0080 ... U+017F
    ReverseTable() {
        for (int i = 0; i < 128; ++i) {
            const char32_t cp = kCp1250High[i];
            // For example byte 0xB9 is U+0105, so latin[0x85] becomes 0xB9.
            if (cp >= 0x80 && cp < 0x180) latin[cp - 0x80] = static_cast<unsigned char>(0x80 + i);
        }
    }
    int Lookup(char32_t cp) const {
        if (cp < 0x80) return static_cast<int>(cp);
        if (cp < 0x180) return latin[cp - 0x80] ? latin[cp - 0x80] : -1;
        return Cp1250FromCodePoint(cp); // the few punctuation marks of U+02xx and U+20xx
    }
};

const ReverseTable& Reverse() {
    static const ReverseTable table;
    return table;
}

// Three bytes are enough, since the code page array holds 16-bit values. U+0105 gives C4 85.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

AnsiString Utf8ToCp1250(std::string_view utf8) {
    AnsiString out;
    // Each step consumes at least one byte and appends exactly one, so the result never outgrows
    // the input.
    out.reserve(utf8.size());
    const ReverseTable& table = Reverse();
    while (!utf8.empty()) {
        const auto b = static_cast<unsigned char>(utf8[0]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            utf8.remove_prefix(1);
            continue;
        }
        const Utf8Step step = DecodeUtf8(utf8);
        if (step.length == 0) {
            out += '?';
            // Decoding resumes at the very next byte, so a three-byte sequence cut short after two
            // gives two question marks.
            utf8.remove_prefix(1);
            continue;
        }
        const int mapped = table.Lookup(step.codePoint);
        out += mapped < 0 ? '?' : static_cast<char>(mapped);
        utf8.remove_prefix(step.length);
    }
    return out;
}

std::string Cp1250ToUtf8(std::string_view cp1250) {
    // Each byte's UTF-8 form, made once: this runs for every text that is drawn.
    struct Forward {
        char bytes[256][3];
        unsigned char length[256];
        Forward() {
            for (int b = 0; b < 256; ++b) {
                std::string u;
                AppendUtf8(u, Cp1250ToCodePoint(static_cast<unsigned char>(b)));
                length[b] = static_cast<unsigned char>(u.size());
                for (std::size_t k = 0; k < u.size(); ++k)
                    bytes[b][k] = u[k];
            }
        }
    };
    static const Forward table;
    // Sized for the worst case, such as 0x80, which becomes E2 82 AC; the unused tail is cut off
    // at the end.
    std::string out(cp1250.size() * 3, '\0');
    std::size_t n = 0;
    for (char c : cp1250) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out[n++] = c;
            continue;
        }
        for (unsigned k = 0; k < table.length[b]; ++k)
            out[n++] = table.bytes[b][k];
    }
    out.resize(n);
    return out;
}

} // namespace platform
