#pragma once

#include <atomic>
#include <string>

namespace platform {

// The state that the whole program shares: the paths the user chose and the
// process-running flag. The flag is both "a run is active" and the cancel
// request: long loops test it and leave as soon as it reads 0.
//
// The GUI's application object owns the one instance and installs it; tools
// and tests install their own. The core reaches it through theAppState().
class ApplicationState {
public:
    ApplicationState() = default;
    ApplicationState(const ApplicationState&) = delete;
    ApplicationState& operator=(const ApplicationState&) = delete;

    void SetProcessRunning(int value) { m_bProcessRunning.store(value); }
    int IsProcessRunning() const { return m_bProcessRunning.load(); }

    // The text after the last folder separator; "" when the path holds none.
    static std::wstring GetFileNameFromPath(const std::wstring& path);

    // Makes this instance the one that theAppState() returns, until another
    // is installed or this one is destroyed.
    void Install();

    ~ApplicationState();

    std::wstring m_strDbfFilePath;
    std::wstring m_strSchemaFilePath;
    std::wstring m_strSaveFolder;
    std::atomic<int> m_bProcessRunning{0};
};

// The installed instance, or a process-wide default one when none is.
ApplicationState& theAppState();

} // namespace platform
