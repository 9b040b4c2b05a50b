#pragma once

#include "EngineErrors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// A failure of the file system while the engine writes. Carries errno.
class OutputFileError : public EngineError {
public:
    OutputFileError(int error, const std::string& operation);
    int Error() const { return m_error; }

private:
    int m_error;
};

// A file the engine writes, held with an exclusive lock (the same advisory
// lock platform::File takes, so a table open in a reader cannot be written).
// A new file starts under a temporary name in its target folder and only
// gets its real name at Commit, which never replaces an existing file.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile(); // a temporary file that was never committed is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    // A new, empty file with a temporary name in `folder`.
    static OutputFile CreateTemporary(const std::wstring& folder);
    // An existing regular file opened for reading and writing. Raises
    // OutputFileError with EWOULDBLOCK when another holds it open.
    static OutputFile OpenExisting(const std::wstring& path);

    bool IsOpen() const { return m_fd >= 0; }
    const std::wstring& Path() const { return m_path; }

    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
    std::uint64_t Length() const;
    void Truncate(std::uint64_t length);

    // Flushes to disk and gives the temporary file its final name; raises
    // OutputFileError with EEXIST when a file of that name exists.
    void Commit(const std::wstring& finalPath);
    // Removes a file that this object created, committed or not (undoing a
    // Commit when its sibling could not be committed), and closes it.
    void Remove();
    void Close();

private:
    int m_fd = -1;
    std::wstring m_path;
    bool m_created = false;   // made by CreateTemporary
    bool m_temporary = false; // still under its temporary name
};

} // namespace engine
