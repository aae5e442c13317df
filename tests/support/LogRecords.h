#pragma once
// The records of a module log file: "hh:mm:ss > text" lines in Windows-1250, CRLF or LF.
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/Cp1250.h"

namespace testsupport {

// The texts of the records in UTF-8, their time stamps removed; lines of another form are left out.
inline std::vector<std::string> LogRecordTexts(const std::string& logBytes) {
    std::vector<std::string> out;
    std::istringstream lines(logBytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 11 && line.compare(8, 3, " > ") == 0)
            out.push_back(platform::Cp1250ToUtf8(line.substr(11)));
    }
    return out;
}

} // namespace testsupport
