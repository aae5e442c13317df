#include "util/Parlist.h"

#include <algorithm>
#include <vector>

void ParlistToString(LPAR& list, AnsiString& text) {
    std::vector<PARAM> pairs(list.begin(), list.end());
    // std::string compares as unsigned bytes, a prefix first: exactly the key order we need.
    std::sort(pairs.begin(), pairs.end(), [](const PARAM& a, const PARAM& b) { return a.first < b.first; });
    list.assign(pairs.begin(), pairs.end());

    text.clear();
    for (const PARAM& p : list) {
        text += p.first;
        text += '=';
        text += p.second;
        text += "; ";
    }
}
