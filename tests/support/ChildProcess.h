#pragma once
// Running the project's programs from tests: no shell (so no quoting), output caught in files,
// a processor and a wall-clock limit so that a program that hangs ends as a failed run.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

struct ChildRun {
    int exit = -1;        // exit code when the program exited normally, else -1
    int signal = 0;       // the signal that ended it, 0 when it exited
    std::string out, err; // standard output and standard error, raw
};

// Runs argv[0] with standard input from /dev/null and its output in the two files, in
// workingFolder when one is given. A sanitizer build of the child takes the project's leak
// suppressions and keeps their summary off standard error, which tests read.
ChildRun RunChild(const std::vector<std::string>& argv, const fs::path& outFile, const fs::path& errFile,
                  const fs::path& workingFolder = {});

std::string ReadFile(const fs::path& p);
// Creates the parent folders; throws when the file cannot be written.
void WriteFile(const fs::path& p, const std::string& bytes);

// A silent 16-bit mono PCM WAV at 44,100 Hz.
std::string SilentWav(unsigned frames);

} // namespace testsupport
