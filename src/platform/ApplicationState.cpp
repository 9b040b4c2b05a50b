/*
 * Keeps the installed ApplicationState in an atomic pointer, and theAppState falls back to a
 * static default while none is installed.
 */
#include "ApplicationState.h"

#include "PathRules.h"

namespace platform {

namespace {

std::atomic<ApplicationState*> g_installed{nullptr};

ApplicationState& DefaultState() {
    static ApplicationState state;
    return state;
}

} // namespace

std::wstring ApplicationState::GetFileNameFromPath(const std::wstring& path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::wstring::npos) {
        return L"";
    }
    return path.substr(slash + 1);
}

void ApplicationState::Install() {
    g_installed.store(this);
}

ApplicationState::~ApplicationState() {
    ApplicationState* self = this;
    // The pointer is cleared only while it still points to this instance, so destroying an older
    // instance leaves a newer one installed.
    g_installed.compare_exchange_strong(self, nullptr);
}

ApplicationState& theAppState() {
    ApplicationState* installed = g_installed.load();
    return installed != nullptr ? *installed : DefaultState();
}

} // namespace platform
