#pragma once
// Parameter lists: key=value pairs gathered from the settings panel, and their one-line text.
#include <list>
#include <utility>

#include "platform/rtl/AnsiString.h"

// first = key, second = value; neither is checked or escaped.
using PARAM = std::pair<AnsiString, AnsiString>;
// Duplicate keys are allowed.
using LPAR = std::list<PARAM>;

// Sorts the list in place by key (ordinal, unsigned bytes, a prefix first; values play no part)
// and replaces text with "key=value; " for every pair, the last one included.
void ParlistToString(LPAR& list, AnsiString& text);
