#pragma once
// How quimbel-pack speaks of the directory records the reader refused, and of names the
// directory holds more than once.
#include <string>
#include <vector>

#include "archive/ResDatFile.h"

// Records a refusal costs: the directory ends at a record that does not fit, so that one and
// every record after it are lost; an entry refused for its data costs only itself.
int RecordsLost(const RESDATFILE& archive, const RESDATREJECT& refusal);

// One line in UTF-8, e.g. "records 12420 to 99999 (87580 records, the first \"12420\") left out:
// directory record runs past the 262144-byte directory window".
std::string RefusalText(const RESDATFILE& archive, const RESDATREJECT& refusal);

// Lower-cased names found more than once in the directory, each once, in directory order: the
// module finds one of them, which one is not fixed.
std::vector<AnsiString> DuplicateNames(const RESDATFILE& archive);
