#pragma once
// The four commands of quimbel-pack. Paths and names arrive in UTF-8 from the command line.
// Each returns the process's exit code; a failure that ends the command raises CPackError,
// which the caller writes to standard error.
#include <stdexcept>
#include <string>

class CPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error; // message in UTF-8
};

// Exit code of a command that failed (unreadable archive, bad arguments, write failure).
inline constexpr int kPackFailure = 2;

int PackCreate(const std::string& dir, const std::string& out, bool raw);
int PackList(const std::string& archive, bool json);
// outFile empty: standard output.
int PackExtract(const std::string& archive, const std::string& name, const std::string& outFile);
// 0 when the material loaded and no line was rejected, 1 otherwise.
int PackCheck(const std::string& archive, bool json);
