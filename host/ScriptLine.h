#pragma once
// One line of a host script, split the way the script format asks: blank-separated arguments,
// the last one being the rest of the line after the single blank that follows the previous one.
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ScriptLine {
    int number = 0;   // 1-based line number in the script file
    std::string text; // the line as read (UTF-8), without its line break
    std::string verb; // first word
    std::string rest; // everything after the one blank behind the verb, exactly as it stands
};

// Splits `rest` into at most `count` arguments: the first count-1 are blank-separated words,
// the last is the remainder after the one blank that follows the previous word, untouched.
std::vector<std::string> SplitArguments(const std::string& rest, size_t count);

// The largest script and script line read; larger ones are refused before any line runs.
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr size_t kMaxScriptLineBytes = 64u << 10;

// Reads the script (UTF-8, a byte order mark allowed, LF or CR LF); skips blank lines and
// lines whose first non-blank character is '#'.
// Throws std::runtime_error when the file cannot be read or is over one of the caps.
std::vector<ScriptLine> ReadScript(const std::string& path);

// "wait 1.5" style numbers; nullopt when the text is not a plain non-negative decimal.
std::optional<double> ParseSeconds(const std::string& text);
std::optional<int> ParseInt(const std::string& text);

} // namespace host
