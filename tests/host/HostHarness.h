#pragma once
// A host installation in a temporary folder, as a therapy program ships it: ostrelka-host,
// kyr_Quimbel.so and libplatform.so side by side, a kyr_Quimbel.dat built with quimbel-pack
// from material the test writes, and the host run on a script with its output caught.
#include "tests/support/ChildProcess.h"
#include "tests/support/DateTimeValue.h"
#include "tests/support/HostInstall.h"
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hosttest {

namespace fs = std::filesystem;
using nlohmann::json;

struct HostRun {
    int exit = -1;           // the exit code; -1 when the host did not exit normally
    std::string out, err;    // standard output and standard error, raw
    std::vector<json> lines; // standard output, one parsed JSON value per line

    // The values of every output line of that kind ({"session": ...} -> its value), in order.
    std::vector<json> All(const std::string& kind) const;
    // The only line of that kind; fails the test when there is not exactly one.
    json One(const std::string& kind) const;
    // The kinds of the output lines in order ("info", "init", ...).
    std::vector<std::string> Kinds() const;
};

// Files of a material folder: relative UTF-8 path -> bytes.
using Files = std::map<std::string, std::string>;

class HostFolder {
public:
    HostFolder();  // a fresh folder with the three binaries copied in
    ~HostFolder(); // removes it
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    const fs::path& Root() const { return m_install.Root(); } // holds scripts, captures, material
    const fs::path& Bin() const { return m_install.Bin(); }   // the host's own folder
    fs::path LogFolder() const { return Bin() / "Log" / "kyr_Quimbel"; }
    fs::path Archive() const { return Bin() / "kyr_Quimbel.dat"; }

    // Writes the files below Root()/material and packs them into Archive() with quimbel-pack.
    void BuildArchive(const Files& files);

    // Writes the script and runs the host on it with these extra arguments.
    HostRun Run(const std::string& script, const std::vector<std::string>& args = {});
    // Runs the host with exactly these arguments.
    HostRun RunArgs(const std::vector<std::string>& args);

private:
    testsupport::HostInstall m_install;
};

using testsupport::ReadFile;
using testsupport::WriteFile;

// Windows-1250 bytes to UTF-8; fails the test on a byte the code page does not define.
std::string Cp1250ToUtf8(const std::string& bytes);

using testsupport::SilentWav;

// The control of that name in a dump of a form's controls; nullptr when there is none.
const json* FindControl(const json& dump, const std::string& name);
// The same control as a value; fails the test when it is missing.
json Control(const json& dump, const std::string& name);

using testsupport::DateTimeValue;

// A two-item material of the general sentences at level 1: the smallest session that ends.
inline Files TwoItems() {
    return {{"Quimbel.txt", "PDST 1 1 3 Ala ma kota.\n"
                            "PDST 1 1 2 Ala ma psa.\n"}};
}

} // namespace hosttest
