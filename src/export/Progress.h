#pragma once

#include "platform/NotifyTarget.h"

#include <cstdint>

namespace exporting {

// The progress messages a writer sends to the reader's notify target:
// WM_PROGRESS_INIT (wParam 0, lParam the end of the range) and
// WM_PROGRESS_POS (wParam the position, lParam 0). Nothing is sent when the
// reader has no target.
class WriterProgress {
public:
    explicit WriterProgress(platform::NotifyTarget* target) : m_target(target) {}

    void Init(std::int64_t rangeEnd) const;
    void Pos(std::int64_t position) const;

private:
    platform::NotifyTarget* m_target;
};

} // namespace exporting
