#pragma once
// The module's 8-bit string: Windows-1250 bytes in a std::string.
//
// Comparison is already ordinal over unsigned bytes: char_traits<char>::lt and compare()
// compare as unsigned char, so "\xB9" (ą) sorts after "z" and a prefix sorts before the
// longer text. Never use locale collation for module strings.
#include <string>

using AnsiString = std::string;
