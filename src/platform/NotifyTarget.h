#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The window that receives the program's messages (see Messages.h). Send
// delivers a message synchronously and returns the handler's result: called on
// the UI thread the handler runs at once; called from a worker it runs on the
// UI thread while the worker waits. Texts (captions, log lines) travel with
// the message, so no two threads ever write one string.
class NotifyTarget {
public:
    virtual ~NotifyTarget() = default;
    virtual std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                               const std::wstring& text = std::wstring()) = 0;
};

} // namespace platform
