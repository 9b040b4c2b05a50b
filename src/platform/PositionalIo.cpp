/*
 * Loops pread and pwrite so callers get whole transfers at given offsets, leaving the descriptor's
 * own file position alone; failures come back as errno values, which StagedFile turns into
 * exceptions.
 */
#include "PositionalIo.h"

#include <cerrno>
#include <limits>
#include <unistd.h>

namespace platform {

namespace {
// The largest offset off_t can hold; every unsigned offset is checked against it before the cast.
constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
}

int ReadFully(int fd, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (offset > kMaxOffset) {
        return 0; // beyond anything a file can hold: nothing to read
    }
    auto* out = static_cast<unsigned char*>(buffer);
    while (got < count) {
        const ssize_t n = ::pread(fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // got keeps the count of bytes read before the failure.
            return errno;
        }
        if (n == 0) {
            break; // end of file
        }
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteFully(int fd, std::uint64_t offset, const void* data, std::size_t count) {
    // A write whose end would pass that limit fails before any byte is written.
    if (offset > kMaxOffset - count) {
        return EFBIG;
    }
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace platform
