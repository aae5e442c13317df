#pragma once
// The real host in a temporary folder as it ships (ostrelka-host, kyr_Quimbel.so and
// libplatform.so side by side, a kyr_Quimbel.dat packed with quimbel-pack), run on a script
// with its output caught. Every run has a processor and a wall-clock limit, so that a host that
// hangs ends as a failed run instead of a test that never returns.
#include <map>
#include <string>
#include <vector>

#include "tests/support/HostInstall.h"

namespace randomtest {

namespace fs = std::filesystem;

using HostRun = testsupport::ChildRun;

class HostInstall : public testsupport::HostInstall {
public:
    // Files of the material folder (relative UTF-8 path -> bytes), packed into the archive;
    // throws when the packer fails. packArgs go to quimbel-pack create after its folder and
    // archive (--raw keeps broken media).
    explicit HostInstall(const std::map<std::string, std::string>& material,
                         const std::vector<std::string>& packArgs = {});
};

using testsupport::SilentWav;

} // namespace randomtest
