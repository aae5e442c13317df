/*
 * Reads a whole script into memory, cuts it into numbered lines of verb and rest, and offers the
 * helpers that take the rest apart. Size and read errors throw before any line is handed out, so a
 * caller gets the complete script or nothing. The number parsers return nullopt instead of
 * throwing and accept a text only when all of it was used.
 */
#include "host/ScriptLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace host {

// Two blanks in a row are not merged: "3  5" with count 2 gives "3" and " 5", and with count 3 it
// gives "3", "" and "5". Too few words give a shorter list, so callers check the size.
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
    // Read at most one byte past the cap: a device or a pipe that never ends is refused, not
    // kept in memory.
    std::string whole;
    char chunk[1 << 16];
    while (whole.size() <= kMaxScriptBytes) {
        in.read(chunk, sizeof chunk);
        // A short last chunk sets the stream's fail state but still has a positive gcount, so it
        // is kept; the next read yields 0 and ends the loop.
        if (in.gcount() <= 0) break;
        whole.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // A folder opens like a file but cannot be read: not an empty script.
    if (in.bad()) throw std::runtime_error("cannot read the script file " + path);
    if (whole.size() > kMaxScriptBytes)
        throw std::runtime_error("the script file " + path + " is larger than " +
                                 std::to_string(kMaxScriptBytes) + " bytes");
    std::vector<ScriptLine> lines;
    int number = 0;
    for (size_t at = 0; at < whole.size();) {
        size_t end = whole.find('\n', at);
        if (end == std::string::npos) end = whole.size();
        std::string text = whole.substr(at, end - at);
        at = end + 1;
        // Counted before blank lines and comments are skipped, so the number matches what an
        // editor shows.
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() > kMaxScriptLineBytes)
            throw std::runtime_error("line " + std::to_string(number) + " of the script file " + path +
                                     " is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        // Editors on other systems start a UTF-8 file with a byte order mark.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        ScriptLine line;
        line.number = number;
        line.text = text;
        // Only a space ends the verb, though tabs may stand before it: "  plan 3 20" gives the
        // verb "plan" and the rest "3 20".
        size_t blank = text.find(' ', first);
        if (blank == std::string::npos) {
            line.verb = text.substr(first);
        } else {
            line.verb = text.substr(first, blank - first);
            line.rest = text.substr(blank + 1);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<double> ParseSeconds(const std::string& text) {
    // The character test keeps out signs, exponents, hexadecimal and "inf", which strtod would
    // take. What it lets through, such as "1.2.3" or ".", fails the end test below.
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
    // strtol skips leading blanks and takes a sign, so " 5" and "-3" pass, while "12x" stops early
    // and is refused. The range test matters where long is wider than int.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace host
