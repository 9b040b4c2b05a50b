#pragma once

#include "BlockCache.h"
#include "platform/File.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

// The memo file beside a table (.FPT or .DBT), as one reader holds it: looked
// for when the reader opens its table, under the name formed from the table's
// path and then with the extension in any letter case; opened once, read-only
// and exclusive, and kept open for the reader's life. Every reading of memos,
// text or raw blocks, goes through this one handle, so the exclusive lock
// keeps other programs out but never the reader itself. A memo file that was
// missing is looked for again when a memo is wanted.
//
// All reads are positional; several threads may read at once.
class MemoFile {
public:
    explicit MemoFile(std::wstring extension);
    virtual ~MemoFile() = default;
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    // The memo path for a table: the table's file name up to its last '.'
    // (only a '.' of the file name itself counts, never one in a folder
    // name), or the whole file name when it has none, followed by extension.
    static std::wstring FormMemoPath(const std::wstring& tablePath, const std::wstring& extension);
    // Where the file name's extension begins: the index of its last '.'
    // (never one in a folder name); npos for a name without one.
    static std::size_t ExtensionDot(const std::wstring& path);

    // Forms the memo path beside tablePath (MemoPathFor) and opens the file
    // when it exists.
    void Attach(const std::wstring& tablePath);
    // Closes the file and forgets the table.
    void Detach();

    // The path formed from the table path (the file may exist in another case).
    const std::wstring& GetFormedPath() const { return m_formedPath; }

    // True when the memo file is open; a missing file is looked for again
    // (at once when its folder changed since the last look, else every
    // couple of seconds).
    bool EnsureOpen();

    // The open memo file's length, taken when it was opened. Requires EnsureOpen().
    std::uint64_t GetLength() const { return m_length; }
    // Reads count bytes at offset; bytes beyond the end of the file are
    // zeros. Requires EnsureOpen(). Raises platform::FileException on a
    // failing read.
    void Read(std::uint64_t offset, void* out, std::size_t count);
    // The open handle itself, for readers that need the raw file.
    const platform::File& Handle() const { return m_file; }

protected:
    // The memo path Attach looks for beside tablePath: FormMemoPath with the
    // extension this memo file was made with.
    virtual std::wstring MemoPathFor(const std::wstring& tablePath) const;

private:
    bool TryOpen(); // with m_mutex held

    const std::wstring m_extension;
    std::wstring m_formedPath;
    platform::File m_file;
    std::uint64_t m_length = 0;
    BlockCache m_cache;
    std::atomic<bool> m_open{false};
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastLook;
    std::filesystem::file_time_type m_folderTimeAtLastLook;
};
