#include "host/ScriptLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace host {

std::vector<std::string> SplitArguments(const std::string& rest, size_t count) {
    std::vector<std::string> args;
    if (count == 0 || rest.empty()) return args;
    size_t pos = 0;
    while (args.size() + 1 < count) {
        size_t blank = rest.find(' ', pos);
        if (blank == std::string::npos) {
            args.push_back(rest.substr(pos));
            return args;
        }
        args.push_back(rest.substr(pos, blank - pos));
        pos = blank + 1;
    }
    args.push_back(rest.substr(pos));
    return args;
}

std::vector<ScriptLine> ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the script file " + path);
    std::vector<ScriptLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Editors on other systems start a UTF-8 file with a byte order mark.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        ScriptLine line;
        line.number = number;
        line.text = text;
        size_t blank = text.find(' ', first);
        if (blank == std::string::npos) {
            line.verb = text.substr(first);
        } else {
            line.verb = text.substr(first, blank - first);
            line.rest = text.substr(blank + 1);
        }
        lines.push_back(std::move(line));
    }
    // A folder opens like a file but cannot be read: not an empty script.
    if (in.bad()) throw std::runtime_error("cannot read the script file " + path);
    return lines;
}

std::optional<double> ParseSeconds(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace host
