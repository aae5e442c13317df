/*
 * Reads the tab-separated table of answers and images into a map that is then searched by answer.
 * Read cleans and splits each line, converts the answer to Windows-1250 and lets ParseImage turn
 * the image into UTF-8 or refuse it. The first bad line throws, so a caller gets a complete table
 * or none. Read and Find lower-case answers with the same function, on which every match depends.
 */
#include "tools/content/PictureTable.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "tools/pack/PackText.h"

namespace {

// Also strips the carriage return that getline leaves on lines ending in CR LF. Blank input gives
// an empty string.
std::string TrimBlank(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The value's range sets the byte count: U+1F41F takes four, F0 9F 90 9F. The caller has already
// excluded surrogates and values above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Accepts two to six hex digits after an optional "U+". The upper limit also keeps std::stoul from
// overflowing later.
bool IsCodePointToken(const std::string& word) {
    const size_t start = word.rfind("U+", 0) == 0 || word.rfind("u+", 0) == 0 ? 2 : 0;
    const size_t digits = word.size() - start;
    if (digits < 2 || digits > 6) return false;
    for (size_t i = start; i < word.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// Code points in hexadecimal ("1F41F 1F4A7", "U+" allowed) or the emoji themselves -> UTF-8;
// empty with `why` set when refused.
std::string ParseImage(const std::string& text, std::string& why) {
    std::string out;
    std::vector<std::string> words;
    {
        std::istringstream in(text);
        for (std::string w; in >> w;)
            words.push_back(w);
    }
    // One word that is no code point makes the whole text count as literal emoji.
    bool codePoints = !words.empty();
    for (const std::string& w : words)
        codePoints = codePoints && IsCodePointToken(w);
    if (codePoints) {
        for (const std::string& w : words) {
            const unsigned long c = std::stoul(w.substr(w.size() > 2 && w[1] == '+' ? 2 : 0), nullptr, 16);
            // Six digits reach 0xFFFFFF, beyond Unicode's end, and surrogates stand for no
            // character.
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                why = "\"" + w + "\" is not a code point";
                return "";
            }
            AppendUtf8(out, char32_t(c));
        }
    } else {
        out = text;
    }
    // Letters, digits and the rest of the Latin range would be drawn as text by the font's
    // fallback: the card would spell what the patient has to find.
    std::string_view rest(out);
    // Runs for both notations, so "41" is refused just like "A". In literal text even a space
    // between two emoji is refused, while code points were joined without one.
    while (!rest.empty()) {
        const platform::Utf8Step step = platform::DecodeUtf8(rest);
        if (step.length == 0) {
            why = "the image is not UTF-8";
            return "";
        }
        if (step.codePoint < 0x2000 && step.codePoint != 0xA9 && step.codePoint != 0xAE) {
            why = "the image \"" + text +
                  "\" holds letters, digits or punctuation (emoji code points or \"neutral\")";
            return "";
        }
        rest.remove_prefix(step.length);
    }
    if (out.empty()) why = "no image given";
    return out;
}

} // namespace

CPictureTable CPictureTable::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EPictureTable("cannot read the picture table '" + file.string() + "'");
    CPictureTable table;
    std::string line;
    int number = 0;
    // Throws in every case, so the code after a call may rely on the check. It captures `number`
    // by reference and thus names the line being read.
    auto fail = [&](const std::string& why) {
        throw EPictureTable(file.string() + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        // A byte order mark would otherwise become part of the first answer or hide a leading "#".
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const std::string trimmed = TrimBlank(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) fail("no tab between the answer and its image");
        const std::string answer = TrimBlank(line.substr(0, tab));
        // A second tab ends the image and the rest is ignored: with tabs at 1 and 7, the image is
        // the 5 characters from position 2.
        const size_t tab2 = line.find('\t', tab + 1);
        const std::string image =
            TrimBlank(line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1));
        AnsiString key;
        if (answer.empty() || !ConvertUtf8Name(answer, key))
            fail("the answer is empty or has characters Windows-1250 lacks");
        key = AnsiLowerCase(key);
        CPictureRow row;
        row.line = number;
        // Matches this exact spelling; "Neutral" goes on to ParseImage and is refused for its
        // letters.
        if (image == "neutral") {
            row.neutral = true;
        } else {
            std::string why;
            row.emoji = ParseImage(image, why);
            if (row.emoji.empty()) fail(why);
            row.neutral = false;
        }
        // emplace leaves an existing row alone, so the message can name the first line. Answers
        // that differ just in letter case collide here.
        if (!table.m_rows.emplace(key, row).second)
            fail("the answer \"" + answer + "\" is in the table twice (first on line " +
                 std::to_string(table.m_rows[key].line) + ")");
    }
    return table;
}

// The pointer leads into the map, so it must not outlive the table.
const CPictureRow* CPictureTable::Find(const AnsiString& answer) const {
    const auto it = m_rows.find(AnsiLowerCase(answer));
    return it == m_rows.end() ? nullptr : &it->second;
}
