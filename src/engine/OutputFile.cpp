/*
 * Wraps a POSIX file descriptor for the engine's writes: offset-based reads and writes through
 * pread and pwrite, an exclusive flock, and lengths taken from fstat. A new file is created under
 * a random name with O_EXCL, so it never opens a file that already exists. Commit makes the data
 * durable with fsync and then gives the file its final name with a rename that does not replace.
 * The m_created and m_temporary flags decide what the destructor, Remove and a move assignment
 * delete.
 */
#include "OutputFile.h"

#include "platform/PathRules.h"
#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

// strerror supplies the text after the operation's name.
std::string Describe(int error, const std::string& operation) {
    return operation + ": " + std::strerror(error);
}

} // namespace

OutputFileError::OutputFileError(int error, const std::string& operation)
    : EngineError(Describe(error, operation)), m_error(error) {}

OutputFile::~OutputFile() {
    // Only a file still under its temporary name is deleted here; a committed file is only closed.
    if (m_temporary) {
        Remove();
    }
    Close();
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_created(std::exchange(other.m_created, false)), m_temporary(std::exchange(other.m_temporary, false)) {
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The file this object held is disposed of first, as the destructor would, before the
        // other's state is taken over.
        if (m_temporary) {
            Remove();
        }
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_created = std::exchange(other.m_created, false);
        m_temporary = std::exchange(other.m_temporary, false);
    }
    return *this;
}

OutputFile OutputFile::CreateTemporary(const std::wstring& folder) {
    // Each thread has its own generator, seeded once from random_device.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring base = folder;
    // A separator is added only when needed; an empty folder gives a name relative to the current
    // directory.
    if (!base.empty() && base.back() != platform::kPathSeparator) {
        base += platform::kPathSeparator;
    }
    // Up to 100 names are tried. Only EEXIST leads to another try, and any other open error is
    // raised at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = L".tarnwell-";
        for (int i = 0; i < 10; ++i) {
            name += static_cast<wchar_t>(digits[random() % 36]);
        }
        const std::wstring path = base + name + L".tmp";
        const int fd =
            ::open(platform::ToNativePath(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            throw OutputFileError(errno, "cannot create a file in the folder");
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        OutputFile file;
        file.m_fd = fd;
        file.m_path = path;
        file.m_created = true;
        file.m_temporary = true;
        return file;
    }
    throw OutputFileError(EEXIST, "cannot find a free temporary name");
}

OutputFile OutputFile::OpenExisting(const std::wstring& path) {
    // There is no O_CREAT, so a missing file fails here and its errno, such as ENOENT, is
    // reported.
    const int fd = ::open(platform::ToNativePath(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        throw OutputFileError(errno, "cannot open the table for writing");
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Any file that is not regular, not just a directory, is reported as EISDIR.
        throw OutputFileError(EISDIR, "not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which could change it.
        const int error = errno;
        ::close(fd);
        throw OutputFileError(error, "the table is held open elsewhere");
    }
    OutputFile file;
    file.m_fd = fd;
    // m_created stays false, so Remove never unlinks a table that was opened this way.
    file.m_path = path;
    return file;
}

void OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // pwrite may write less than asked, so the loop continues from where it stopped and retries
    // after EINTR. A size of 0 writes nothing.
    while (size > 0) {
        const ssize_t written = ::pwrite(m_fd, bytes, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw OutputFileError(errno, "write failed");
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
}

std::size_t OutputFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
    char* bytes = static_cast<char*>(data);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::pread(m_fd, bytes + total, size - total, static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw OutputFileError(errno, "read failed");
        }
        // At end of file the loop stops and the short count is returned, so callers compare it
        // with what they asked for.
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::uint64_t OutputFile::Length() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        throw OutputFileError(errno, "cannot read the file length");
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void OutputFile::Truncate(std::uint64_t length) {
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        throw OutputFileError(errno, "cannot restore the file length");
    }
}

void OutputFile::Commit(const std::wstring& finalPath) {
    // The data reaches the disk before the name appears, so a file under its final name is never
    // one whose contents were not flushed.
    if (::fsync(m_fd) != 0) {
        throw OutputFileError(errno, "cannot flush the file");
    }
    // RenameNoReplace returns an errno value, where 0 means success.
    if (const int error =
            platform::RenameNoReplace(platform::ToNativePath(m_path), platform::ToNativePath(finalPath))) {
        throw OutputFileError(error, "cannot give the file its name");
    }
    m_path = finalPath;
    // m_created stays true, so Remove can still delete the committed file.
    m_temporary = false;
}

void OutputFile::Remove() {
    // Only files this object created are unlinked; the flags are cleared either way, so a second
    // call does nothing.
    if (m_created && !m_path.empty()) {
        ::unlink(platform::ToNativePath(m_path).c_str());
    }
    m_created = false;
    m_temporary = false;
    Close();
}

// Can be called more than once; m_fd returns to -1.
void OutputFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace engine
