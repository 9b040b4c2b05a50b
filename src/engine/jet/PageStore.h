#pragma once

#include "JetFormat.h"

#include <cstdint>

namespace engine::jet {

// Where pages go: numbers handed out in order, pages written (and read back)
// by number. The database file implements it.
class PageStore {
public:
    virtual ~PageStore() = default;
    virtual std::uint32_t AllocatePage() = 0;
    virtual void WritePage(std::uint32_t number, const Page& page) = 0;
    virtual void ReadPage(std::uint32_t number, Page& page) const = 0;
};

} // namespace engine::jet
