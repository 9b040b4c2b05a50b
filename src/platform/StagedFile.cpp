/*
 * Backs StagedFile with a descriptor on a uniquely named temporary file beside the target. Create
 * must come first; WriteAt and ReadAt then work on the open descriptor, and Commit syncs, renames
 * and closes it. m_kept marks a temporary that a failed Commit leaves on disk, which Discard, and
 * so the destructor, leaves in place.
 */
#include "StagedFile.h"

#include "FileException.h"
#include "PathRules.h"
#include "PositionalIo.h"
#include "RenameNoReplace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool Exists(const std::string& native) {
    struct stat st {};
    // lstat, so a dangling symbolic link at the target also counts as taken.
    return ::lstat(native.c_str(), &st) == 0;
}

} // namespace

StagedFile::~StagedFile() {
    Discard();
}

void StagedFile::Fail(int error, const char* operation) const {
    throw FileException(m_target, error, operation);
}

void StagedFile::Create(const std::wstring& targetPath) {
    // A second Create first closes and removes the previous temporary unless a failed Commit kept
    // it.
    Discard();
    m_kept = false;
    m_temporary.clear();
    m_target = targetPath;
    const std::string native = ToNativePath(targetPath);
    if (Exists(native)) {
        Fail(EEXIST, "Create");
    }
    // A fresh name beside the target, created exclusively and with the
    // permissions any new file gets (0666 less the umask).
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        char suffix[40];
        // The process id, a process-wide counter and a random word keep names from clashing across
        // threads and processes, e.g. orders.dbf.tmp-4242-0-1a2b3c4d.
        std::snprintf(suffix, sizeof suffix, ".tmp-%d-%u-%08x", static_cast<int>(::getpid()), counter++,
                      random());
        const std::string name = native + suffix;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = FromNativePath(name);
            return;
        }
        // O_EXCL turns a name clash into EEXIST, which tries a fresh name; up to 101 names are
        // tried, and any other error throws at once.
        if (errno != EEXIST || attempt >= 100) {
            Fail(errno, "Create");
        }
    }
}

void StagedFile::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
    if (m_fd < 0) {
        Fail(EBADF, "Write");
    }
    if (const int error = WriteFully(m_fd, offset, data, count); error != 0) {
        Fail(error, "Write");
    }
}

std::size_t StagedFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (m_fd < 0) {
        Fail(EBADF, "Read");
    }
    std::size_t got = 0;
    if (const int error = ReadFully(m_fd, offset, buffer, count, got); error != 0) {
        Fail(error, "Read");
    }
    return got;
}

void StagedFile::Commit() {
    if (m_fd < 0) {
        Fail(EBADF, "Commit");
    }
    // The data reaches disk before the name appears, so the target never names a partly flushed
    // file.
    if (::fsync(m_fd) != 0) {
        Fail(errno, "Commit");
    }
    const int error = RenameNoReplace(ToNativePath(m_temporary), ToNativePath(m_target));
    ::close(m_fd);
    m_fd = -1;
    if (error != 0) {
        m_kept = true;
        Fail(error, "Commit");
    }
    m_temporary.clear();
}

void StagedFile::Discard() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty() && !m_kept) {
        ::unlink(ToNativePath(m_temporary).c_str());
        m_temporary.clear();
    }
}

} // namespace platform
