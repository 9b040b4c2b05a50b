#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// pread and pwrite on a descriptor until the whole count is done, retrying
// after interruptions. Reading stops early only at the end of the file.
// Both return 0 on success (ReadFully also the bytes read) or the errno of
// the failing call.
int ReadFully(int fd, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got);
int WriteFully(int fd, std::uint64_t offset, const void* data, std::size_t count);

} // namespace platform
