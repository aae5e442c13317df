/*
 * Holds the process's one backend, made by the registered factory on first use or installed by a
 * caller. Observers run only once the new backend is in place, so one that calls CurrentBackend
 * gets it instead of starting another creation.
 */
#include "platform/win/Backend.h"

#include <stdexcept>

namespace platform {

namespace {
struct Registry {
    std::unique_ptr<Backend> installed;
    BackendFactory factory;
    std::vector<std::function<void()>> observers;
};

// Never destroyed: controls may still report to the backend while images unload at exit.
Registry& R() {
    static auto* registry = new Registry;
    return *registry;
}

void Changed() {
    for (const auto& observer : R().observers)
        observer();
}
} // namespace

Backend& CurrentBackend() {
    Registry& r = R();
    if (!r.installed) {
        if (!r.factory) throw std::logic_error("no backend installed and no default backend registered");
        r.installed = r.factory();
        Changed();
    }
    return *r.installed;
}

std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> backend) {
    Registry& r = R();
    std::unique_ptr<Backend> old = std::move(r.installed);
    r.installed = std::move(backend);
    // Null tells nobody yet: the observers run when CurrentBackend makes the default. The old
    // backend stays alive through these calls, as the caller receives it.
    if (r.installed) Changed();
    return old;
}

void SetDefaultBackendFactory(BackendFactory factory) {
    R().factory = std::move(factory);
}

void AddBackendChangeObserver(std::function<void()> observer) {
    R().observers.push_back(std::move(observer));
}

} // namespace platform
