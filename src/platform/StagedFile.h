#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A new file that appears whole or not at all. Create makes a temporary file
// beside the target (same folder, so the final rename stays on one file
// system); writes and reads are positional; Commit flushes it to disk and
// renames it to the target name, refusing to replace anything that exists by
// then. A file dropped without Commit is removed.
//
// Failures raise FileException with the errno of the failing call; an
// existing target gives EEXIST, at Create and at Commit.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void Create(const std::wstring& targetPath);
    bool IsOpen() const { return m_fd >= 0; }
    const std::wstring& TargetPath() const { return m_target; }
    const std::wstring& TemporaryPath() const { return m_temporary; }

    void WriteAt(std::uint64_t offset, const void* data, std::size_t count);
    // Fewer bytes come back only at the end of what was written.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;

    // When the rename fails the temporary file is kept (nothing written is
    // lost) and TemporaryPath() names it.
    void Commit();
    // Closes and removes the temporary file (not one kept by a failed
    // Commit). Never raises.
    void Discard() noexcept;

private:
    [[noreturn]] void Fail(int error, const char* operation) const;

    int m_fd = -1;
    std::wstring m_target;
    std::wstring m_temporary;
    bool m_kept = false; // a failed Commit keeps the temporary file
};

} // namespace platform
