/*
 * Gives each fuzz process one folder, made on first use and removed at normal exit, where inputs
 * become files whose paths come back as wide text.
 */
#include "ScratchFolder.h"

#include "platform/PathRules.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport {

ScratchFolder& ScratchFolder::Instance() {
    static ScratchFolder folder;
    return folder;
}

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    // Given the error code, a failing check yields false and falls back to the temporary folder
    // instead of throwing.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tarnwell-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so afterwards pattern names the new folder; if it fails,
    // the target aborts.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::wstring ScratchFolder::Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    const std::string path = (m_path / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so this loops until all are written, aborting on an
    // error or a zero return.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            std::perror(path.c_str());
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return platform::FromNativePath(path);
}

// Names a file in the folder without creating it.
std::wstring ScratchFolder::Path(const std::string& name) const {
    return platform::FromNativePath((m_path / name).string());
}

} // namespace fuzzsupport
