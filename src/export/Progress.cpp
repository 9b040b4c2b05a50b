/*
 * Forwards the two progress calls to the notify target's Send, checking for a null target on each
 * call.
 */
#include "Progress.h"

#include "platform/Messages.h"

namespace exporting {

void WriterProgress::Init(std::int64_t rangeEnd) const {
    if (m_target != nullptr) {
        m_target->Send(platform::WM_PROGRESS_INIT, 0, static_cast<std::intptr_t>(rangeEnd));
    }
}

void WriterProgress::Pos(std::int64_t position) const {
    if (m_target != nullptr) {
        m_target->Send(platform::WM_PROGRESS_POS, static_cast<std::uintptr_t>(position), 0);
    }
}

} // namespace exporting
