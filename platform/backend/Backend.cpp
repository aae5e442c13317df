#include "platform/backend/Backend.h"

#include "platform/backend/HeadlessBackend.h"
#include "platform/vcl/Timer.h"

namespace platform {

namespace {
// Never destroyed: controls may still report to it while images unload at exit.
std::unique_ptr<Backend>& Installed() {
    static auto* backend = new std::unique_ptr<Backend>;
    return *backend;
}
} // namespace

Backend& CurrentBackend() {
    auto& b = Installed();
    if (!b) {
        b = std::make_unique<HeadlessBackend>();
        RestartTimers();
    }
    return *b;
}

std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> backend) {
    auto& b = Installed();
    std::unique_ptr<Backend> old = std::move(b);
    b = std::move(backend);
    // A new backend may bring a new clock: timer periods start from its time.
    if (b) RestartTimers();
    return old;
}

} // namespace platform
