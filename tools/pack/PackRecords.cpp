/*
 * Puts the reader's refusals into words and finds repeated names, working only from what the open
 * archive reports. RefusalText builds on RecordsLost, so the range it prints and the number of
 * lost records agree.
 */
#include "tools/pack/PackRecords.h"

#include <algorithm>

#include "tools/pack/PackText.h"

namespace {

bool EndsTheDirectory(TResRejectReason reason) {
    return reason == rrPastRead || reason == rrPastWindow || reason == rrUnterminatedName;
}

} // namespace

int RecordsLost(const RESDATFILE& archive, const RESDATREJECT& refusal) {
    if (!EndsTheDirectory(refusal.reason)) return 1;
    // Records count from zero: with 50 declared and record 47 refused, 47, 48 and 49 are lost. The
    // minimum of 1 covers a declared count that is not above the record's number.
    return std::max(1, archive.declaredCount() - refusal.record);
}

std::string RefusalText(const RESDATFILE& archive, const RESDATREJECT& refusal) {
    if (EndsTheDirectory(refusal.reason) && refusal.record == 0 && archive.declaredCount() == 0)
        return "the file is shorter than the 4-byte entry count: no directory";
    const int lost = RecordsLost(archive, refusal);
    const std::string name = refusal.name.empty() ? "" : "\"" + Utf8(refusal.name) + "\"";
    std::string which = "record " + std::to_string(refusal.record);
    if (lost > 1)
        which = "records " + std::to_string(refusal.record) + " to " +
                std::to_string(refusal.record + lost - 1) + " (" + std::to_string(lost) + " records" +
                (name.empty() ? "" : ", the first " + name) + ")";
    else if (!name.empty())
        which += " (" + name + ")";
    return which + " left out: " + ResRejectReasonText(refusal.reason);
}

std::vector<AnsiString> DuplicateNames(const RESDATFILE& archive) {
    // The directory is sorted: equal names stand side by side.
    std::vector<AnsiString> names;
    const RESDATFILEHDR& d = archive.directory();
    // Starting at 1 leaves an empty directory alone, and the check of the last name added reports
    // three equal names once.
    for (size_t i = 1; i < d.size(); ++i)
        if (d[i].name == d[i - 1].name && (names.empty() || names.back() != d[i].name))
            names.push_back(d[i].name);
    return names;
}
