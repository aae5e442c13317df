#pragma once
// First syllable of a Polish word, for the first-syllable hint.
#include "platform/rtl/AnsiString.h"

// Splits the word into phonemes by a fixed table of letters and letter groups and returns the
// texts of the phonemes of its first syllable, in upper case. Trailing ".", "!", "," and "?"
// are ignored. A character the table does not know is reported in a message box (caption
// "nieznana głoska...", text the rest of the word) and ends the split: the result is then the
// first syllable of the phonemes found before it. An empty word gives an empty result.
AnsiString FirstSyllable(const AnsiString& word);
