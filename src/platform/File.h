#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file opened for reading only, held exclusively: while one File holds a
// path open, a second Open of the same file fails, in this process and in
// any other that uses the same advisory lock. Reads are positional, so
// several threads can read one open File at once (ReadAt); Seek and Read keep
// a position of their own for callers that read sequentially from one thread.
// Reading at or past the end is no error: fewer bytes come back, and nothing
// is zero-filled here.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens a regular file for reading. Returns false (LastOpenError() tells
    // why) when it does not exist, cannot be read, is not a regular file or is
    // already held open by another File.
    bool Open(const std::wstring& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::wstring& GetFilePath() const { return m_path; }
    int LastOpenError() const { return m_lastOpenError; }

    // All of the following raise FileException on a file that is not open or
    // when the system call fails.
    std::uint64_t GetLength() const;
    std::uint64_t Seek(std::int64_t offsetFromStart);
    std::uint64_t GetPosition() const { return m_position; }
    std::size_t Read(void* buffer, std::size_t count);
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;

private:
    [[noreturn]] void Fail(int error, const char* operation) const;

    int m_fd = -1;
    std::uint64_t m_position = 0;
    std::wstring m_path;
    int m_lastOpenError = 0;
};

} // namespace platform
