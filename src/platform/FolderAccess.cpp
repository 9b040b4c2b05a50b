/*
 * Decides whether a folder accepts new files by creating and then removing a probe file whose name
 * is built from the process id and a counter.
 */
#include "FolderAccess.h"

#include "PathRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace platform {

bool CanCreateFilesIn(const std::wstring& folder) {
    if (!IsDirectory(folder)) {
        return false;
    }
    // The counter and the pid keep probe names distinct across threads and processes. O_EXCL fails
    // rather than touch a file that already exists.
    static std::atomic<unsigned> counter{0};
    std::string probe = ToNativePath(folder);
    // Never empty here, because IsDirectory has already refused an empty path.
    if (probe.back() != '/') {
        probe += '/';
    }
    probe += ".tarnwell-probe-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace platform
