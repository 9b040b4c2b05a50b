#pragma once

#include "engine/EngineErrors.h"

#include <functional>

namespace enginetest {

// The DAO error number the call raises; 0 when it raises none.
inline long DaoErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const engine::DaoError& e) {
        return e.Code();
    }
    return 0;
}

} // namespace enginetest
