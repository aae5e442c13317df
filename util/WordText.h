#pragma once
// Small word helpers shared by the syllable splitter, the material loader and the task setup.
#include "platform/rtl/AnsiString.h"

// The punctuation that may close a word of the material: ".", "!", "," and "?".
bool IsTrailingMark(char c);

// The word without its closing ".", "!", "," and "?" characters, removed repeatedly from the end.
AnsiString StripTrailingMarks(const AnsiString& word);

#include <vector>

// The letter units of a missing word as the exercise window fills its letter cells, left to
// right: "sz", "cz", "rz", "ch", "dź", "dż" and "dz" (in any letter case) make one unit of two
// characters, every other character a unit of its own. Pass the word without its closing marks.
std::vector<AnsiString> LetterUnits(const AnsiString& word);
