/*
 * Sets up a host installation through the base class, then packs the material and adds the folder
 * the tests pass for screenshots.
 */
#include "HostProcess.h"

#include <stdexcept>

namespace randomtest {

HostInstall::HostInstall(const std::map<std::string, std::string>& material,
                         const std::vector<std::string>& packArgs)
    : testsupport::HostInstall("quimbel-random", {OSTRELKA_HOST_PATH, QUIMBEL_MODULE_PATH,
                                                  PLATFORM_LIBRARY_PATH, QUIMBEL_PACK_PATH}) {
    const HostRun packed = Pack(material, packArgs);
    // The base is complete by now, so unwinding from this throw runs its destructor.
    if (packed.exit != 0) throw std::runtime_error("quimbel-pack failed: " + packed.err);
    fs::create_directories(Root() / "shots");
}

} // namespace randomtest
