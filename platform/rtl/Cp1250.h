#pragma once
// Windows-1250 <-> UTF-8, and the "..."_pl literal that turns UTF-8 source text into
// Windows-1250 bytes at compile time.
//
// The five bytes the code page leaves undefined (0x81 0x83 0x88 0x90 0x98) map to their C1
// code points U+0081 ... U+0098, so every one of the 256 bytes survives a round trip.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/rtl/AnsiString.h"

namespace platform {

// Code points of the bytes 0x80 ... 0xFF.
inline constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// The byte for a code point, or -1 when Windows-1250 has none.
constexpr int Cp1250FromCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i)
        if (kCp1250High[i] == cp) return 0x80 + i;
    return -1;
}

constexpr char32_t Cp1250ToCodePoint(unsigned char b) {
    return b < 0x80 ? char32_t(b) : char32_t(kCp1250High[b - 0x80]);
}

// One step of strict UTF-8 decoding: `length` 0 means the byte at `s` starts no valid
// sequence (stray continuation, overlong form, surrogate, above U+10FFFF, cut short).
struct Utf8Step {
    char32_t codePoint;
    std::size_t length;
};

constexpr Utf8Step DecodeUtf8(std::string_view s) {
    if (s.empty()) return {0, 0};
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len = 0;
    char32_t cp = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else
        return {0, 0};
    if (s.size() < len) return {0, 0};
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

// Code points with no Windows-1250 byte become '?', and so does every byte of invalid UTF-8.
AnsiString Utf8ToCp1250(std::string_view utf8);
// The full code page; never fails.
std::string Cp1250ToUtf8(std::string_view cp1250);

namespace detail {

template <std::size_t N> struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = s[i];
    }
    constexpr std::string_view View() const { return {bytes, N - 1}; }
};

// Deliberately not constexpr: reaching it while a literal is converted stops the build,
// and its name says why.
void literal_is_not_valid_utf8_or_has_a_character_outside_windows_1250();

template <std::size_t N> consteval std::size_t Cp1250LiteralLength(const Utf8Literal<N>& lit) {
    std::string_view s = lit.View();
    std::size_t n = 0;
    while (!s.empty()) {
        const Utf8Step step = DecodeUtf8(s);
        if (step.length == 0 || Cp1250FromCodePoint(step.codePoint) < 0)
            literal_is_not_valid_utf8_or_has_a_character_outside_windows_1250();
        s.remove_prefix(step.length);
        ++n;
    }
    return n;
}

template <Utf8Literal S> struct Cp1250Literal {
    static constexpr std::size_t length = Cp1250LiteralLength(S);
    static constexpr std::array<char, length + 1> value = [] {
        std::array<char, length + 1> out{};
        std::string_view s = S.View();
        std::size_t i = 0;
        while (!s.empty()) {
            const Utf8Step step = DecodeUtf8(s);
            out[i++] = static_cast<char>(Cp1250FromCodePoint(step.codePoint));
            s.remove_prefix(step.length);
        }
        out[i] = '\0';
        return out;
    }();
};

} // namespace detail
} // namespace platform

// "Właściwości: "_pl: a NUL-terminated Windows-1250 copy of a UTF-8 literal, made by the
// compiler. A character Windows-1250 cannot hold is a compile error.
template <platform::detail::Utf8Literal S> constexpr const char* operator""_pl() {
    return platform::detail::Cp1250Literal<S>::value.data();
}
