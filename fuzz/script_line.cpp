// Reads arbitrary bytes as a host script and splits every line's arguments as the verbs do.
// Any crash or stray read is a finding, and so is a line that breaks the parser's promises: a
// verb that is empty or holds a blank, arguments that do not join back into the rest of the
// line, more arguments than asked for, or a number that is negative or not finite.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "host/ScriptLine.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

const std::string& ScriptPath() {
    static const std::string path = [] {
        // In memory where the system has it: a file per input on disk is most of the cost.
        std::string pattern =
            std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quimbel-fuzz-script-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

void CheckNumbers(const std::string& word) {
    if (const auto seconds = host::ParseSeconds(word)) Require(std::isfinite(*seconds) && *seconds >= 0);
    (void)host::ParseInt(word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScriptPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    std::vector<host::ScriptLine> lines;
    try {
        lines = host::ReadScript(path);
    } catch (const std::runtime_error&) {
        return 0; // a script the host refuses (too large, too long a line) is an answer
    }
    int previous = 0;
    for (const host::ScriptLine& line : lines) {
        Require(line.number > previous);
        previous = line.number;
        Require(!line.verb.empty() && line.verb.find(' ') == std::string::npos);
        Require(line.text.find('\n') == std::string::npos);
        CheckNumbers(line.verb);
        for (size_t count = 0; count <= 4; ++count) {
            const std::vector<std::string> args = host::SplitArguments(line.rest, count);
            Require(args.size() <= count);
            if (count == 0 || line.rest.empty()) {
                Require(args.empty());
                continue;
            }
            std::string joined;
            for (size_t i = 0; i < args.size(); ++i) {
                joined += (i ? " " : "") + args[i];
                CheckNumbers(args[i]);
            }
            Require(joined == line.rest);
        }
    }
    return 0;
}
