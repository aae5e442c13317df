#include "tools/pack/PackText.h"

#include <cstdio>
#include <string_view>

#include "platform/rtl/Cp1250.h"
#include "tools/pack/PackCommands.h"

namespace {

// Converts as much as can be converted; stops at the first byte that cannot be, and reports
// its position (the offset into the input).
bool ConvertStrict(std::string_view in, AnsiString& out, size_t& failedAt, bool& notUtf8) {
    out.clear();
    out.reserve(in.size());
    size_t pos = 0;
    while (pos < in.size()) {
        const platform::Utf8Step step = platform::DecodeUtf8(in.substr(pos));
        if (step.length == 0) {
            failedAt = pos;
            notUtf8 = true;
            return false;
        }
        const int byte = platform::Cp1250FromCodePoint(step.codePoint);
        if (byte < 0) {
            failedAt = pos;
            notUtf8 = false;
            return false;
        }
        out.push_back(static_cast<char>(byte));
        pos += step.length;
    }
    return true;
}

} // namespace

AnsiString PathForArchive(const std::string& utf8Path) {
    AnsiString path;
    if (!ConvertUtf8Name(utf8Path, path))
        throw CPackError("the path '" + utf8Path +
                         "' has characters that Windows-1250 cannot hold; rename or move the file");
    return path;
}

bool ConvertUtf8Text(const std::string& utf8, AnsiString& out, std::string& problem) {
    std::string_view in = utf8;
    size_t skipped = 0;
    if (in.substr(0, 3) == "\xEF\xBB\xBF") {
        in.remove_prefix(3);
        skipped = 3;
    }
    size_t failedAt = 0;
    bool notUtf8 = false;
    if (ConvertStrict(in, out, failedAt, notUtf8)) return true;
    const size_t offset = failedAt + skipped;
    size_t line = 1, lineStart = skipped; // the mark is no column of the first line
    for (size_t i = 0; i < offset; ++i)
        if (utf8[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    // Columns count characters, not bytes.
    size_t column = 1;
    for (size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++column;
    problem = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
              (notUtf8 ? "not valid UTF-8" : "a character that Windows-1250 cannot hold");
    return false;
}

bool ConvertUtf8Name(const std::string& utf8, AnsiString& out) {
    size_t failedAt = 0;
    bool notUtf8 = false;
    return ConvertStrict(utf8, out, failedAt, notUtf8);
}

std::string Utf8(const AnsiString& cp1250) {
    return platform::Cp1250ToUtf8(cp1250);
}

namespace {

// The byte length of a C0, DEL or C1 control at text[i] (UTF-8), and its code point; 0 if none.
size_t ControlAt(const std::string& text, size_t i, unsigned& code) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
        code = c;
        return 1;
    }
    if (c == 0xC2 && i + 1 < text.size()) {
        const unsigned char d = static_cast<unsigned char>(text[i + 1]);
        if (d >= 0x80 && d <= 0x9F) {
            code = d;
            return 2;
        }
    }
    return 0;
}

std::string Escaped(const std::string& text, bool keepLineBreaks, bool json) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned code = 0;
        const size_t n = ControlAt(text, i, code);
        if (n == 0 || (keepLineBreaks && code == '\n')) {
            out += text[i++];
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, json || code >= 0x80 ? "\\u%04x" : "\\x%02X", code);
        out += escape;
        i += n;
    }
    return out;
}

} // namespace

std::string Printable(const std::string& utf8, bool keepLineBreaks) {
    return Escaped(utf8, keepLineBreaks, false);
}

std::string JsonPrintable(const std::string& json) {
    // Outside strings a dump holds only line breaks and spaces, which are kept.
    return Escaped(json, true, true);
}
