/*
 * Finds a word's first syllable in two passes: the upper-cased word is cut into phonemes from the
 * table, then the positions of the first two vowel phonemes decide how many are joined. An unknown
 * character stops the cutting, and the second pass works on what was collected.
 */
#include "util/Syll.h"

#include <cstddef>
#include <vector>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "util/ModuleMessageBox.h"
#include "util/WordText.h"

namespace {

struct Phoneme {
    const char* text; // upper case, Windows-1250
    bool vowel;
};

// Searched in this order and the last match wins, so every two-letter group (all behind the
// single letters) beats the letter it starts with.
const Phoneme kPhonemes[] = {
    {"A", true},     {"B", false},    {"C", false},    {"D", false},    {"E", true},      {"F", false},
    {"G", false},    {"H", false},    {"I", true},     {"J", false},    {"K", false},     {"L", false},
    {"Ł"_pl, false}, {"M", false},    {"N", false},    {"O", true},     {"P", false},     {"R", false},
    {"S", false},    {"T", false},    {"U", true},     {"W", false},    {"Y", true},      {"Z", false},
    {"Ą"_pl, true},  {"Ć"_pl, false}, {"Ę"_pl, true},  {"Ń"_pl, false}, {"Ś"_pl, false},  {"Ó"_pl, true},
    {"Ż"_pl, false}, {"Ź"_pl, false}, {"CZ", false},   {"DZ", false},   {"DŻ"_pl, false}, {"DŹ"_pl, false},
    {"CH", false},   {"SZ", false},   {"RZ", false},   {"IA", true},    {"IE", true},     {"IO", true},
    {"IU", true},    {"IĄ"_pl, true}, {"IĘ"_pl, true}, {"IÓ"_pl, true}, {"AU", true},
};
static_assert(std::size(kPhonemes) == 47);

} // namespace

AnsiString FirstSyllable(const AnsiString& word) {
    const AnsiString w = StripTrailingMarks(word);
    // pos indexes both strings, so upper must keep the length of w; w supplies the original letter
    // case for the message.
    const AnsiString upper = AnsiUpperCase(w);

    std::vector<const Phoneme*> phonemes;
    size_t pos = 0;
    while (pos < upper.size()) {
        const Phoneme* chosen = nullptr;
        size_t chosenLength = 0;
        for (const Phoneme& p : kPhonemes) {
            const AnsiString text = p.text;
            // Near the end compare sees only the remaining bytes, so a two-letter group cannot
            // match a lone last letter.
            if (upper.compare(pos, text.size(), text) == 0) {
                chosen = &p;
                chosenLength = text.size();
            }
        }
        if (!chosen) {
            ModuleMessageBox(w.substr(pos), "nieznana głoska..."_pl);
            break;
        }
        phonemes.push_back(chosen);
        pos += chosenLength;
    }

    size_t take = phonemes.size();
    // Stays at the phoneme count when no vowel is found; the second search then does not run and
    // every phoneme is kept, as with a single vowel.
    size_t first = phonemes.size();
    for (size_t i = 0; i < phonemes.size(); ++i) {
        if (phonemes[i]->vowel) {
            first = i;
            break;
        }
    }
    // MATKA has vowels at 1 and 4, distance 3, so take is 3: "MAT". MAMA has them at 1 and 3,
    // distance 2, so take is 2: "MA".
    for (size_t i = first + 1; i < phonemes.size(); ++i) {
        if (phonemes[i]->vowel) {
            // Two or more consonants between the vowels: one of them closes the first syllable.
            take = (i - first > 2) ? first + 2 : first + 1;
            break;
        }
    }

    AnsiString result;
    for (size_t i = 0; i < take; ++i)
        result += phonemes[i]->text;
    return result;
}
