/*
 * Trims closing punctuation from words and cuts words into letter units in one pass from left to
 * right.
 */
#include "util/WordText.h"

bool IsTrailingMark(char c) {
    return c == '.' || c == '!' || c == ',' || c == '?';
}

AnsiString StripTrailingMarks(const AnsiString& word) {
    // A word made only of marks brings end down to 0 and gives an empty string.
    size_t end = word.size();
    while (end > 0 && IsTrailingMark(word[end - 1]))
        --end;
    return word.substr(0, end);
}

#include <array>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

std::vector<AnsiString> LetterUnits(const AnsiString& word) {
    static const std::array<AnsiString, 7> kDigraphs = {"sz", "cz", "rz", "ch", "dź"_pl, "dż"_pl, "dz"};
    std::vector<AnsiString> units;
    size_t pos = 0;
    while (pos < word.size()) {
        size_t length = 1;
        if (pos + 1 < word.size()) {
            // Lower case serves the comparison only; units keep the word's own letters, so
            // "Szczyt" gives "Sz", "cz", "y", "t".
            const AnsiString pair = AnsiLowerCase(word.substr(pos, 2));
            for (const AnsiString& d : kDigraphs)
                if (pair == d) {
                    length = 2;
                    break;
                }
        }
        units.push_back(word.substr(pos, length));
        pos += length;
    }
    return units;
}
