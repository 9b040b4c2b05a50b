/*
 * Wraps a read-only POSIX descriptor and takes an exclusive flock in Open, so a second File on the
 * same file fails while the first holds it. Reads go through ReadFully at an explicit offset. Read
 * adds a cursor that Seek sets and Read advances. After opening, failures raise FileException with
 * the path and errno; Open itself reports through LastOpenError. A move hands over the descriptor
 * and leaves the source closed at -1.
 */
#include "File.h"

#include "FileException.h"
#include "PathRules.h"
#include "PositionalIo.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

File::~File() {
    Close();
}

// Setting other's descriptor to -1 keeps its destructor from closing the file now owned here.
File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_position(other.m_position), m_path(std::move(other.m_path)),
      m_lastOpenError(other.m_lastOpenError) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_position = other.m_position;
        m_path = std::move(other.m_path);
        m_lastOpenError = other.m_lastOpenError;
    }
    return *this;
}

bool File::Open(const std::wstring& path) {
    // Closes first, so an earlier descriptor and its lock are released. The path is recorded even
    // when the open then fails, so later errors name it.
    Close();
    m_path = path;
    m_position = 0;
    const std::string native = ToNativePath(path);
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_lastOpenError = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat itself fails, st stays zeroed and the error is EINVAL.
        m_lastOpenError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    // The lock belongs to this open file description, so a second open of the
    // same file conflicts even inside this process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another holder has the lock and is reported as EBUSY.
        m_lastOpenError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_lastOpenError = 0;
    return true;
}

void File::Close() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing releases the lock
        m_fd = -1;
    }
    m_position = 0;
}

void File::Fail(int error, const char* operation) const {
    throw FileException(m_path, error, operation);
}

std::uint64_t File::GetLength() const {
    if (m_fd < 0) {
        Fail(EBADF, "GetLength");
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        Fail(errno, "GetLength");
    }
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t File::Seek(std::int64_t offsetFromStart) {
    if (m_fd < 0) {
        Fail(EBADF, "Seek");
    }
    // Negative offsets are refused. An offset past the end is accepted, and reads there just
    // return fewer bytes.
    if (offsetFromStart < 0) {
        Fail(EINVAL, "Seek");
    }
    m_position = static_cast<std::uint64_t>(offsetFromStart);
    return m_position;
}

std::size_t File::Read(void* buffer, std::size_t count) {
    const std::size_t got = ReadAt(m_position, buffer, count);
    // Advances by the bytes actually read, so a short read near the end leaves the cursor at the
    // end of what was read.
    m_position += got;
    return got;
}

std::size_t File::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (m_fd < 0) {
        Fail(EBADF, "Read");
    }
    std::size_t got = 0;
    // ReadFully returns an error number, zero on success, and stores the byte count in got.
    if (const int error = ReadFully(m_fd, offset, buffer, count, got); error != 0) {
        Fail(error, "Read");
    }
    return got;
}

} // namespace platform
