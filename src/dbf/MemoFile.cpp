/*
 * Finds, opens and reads the memo file beside a table. Attach forms the path and makes a first
 * try; EnsureOpen retries a missing file under a double-checked lock; every read goes through a
 * block cache bound to the one file handle. m_open is read without the lock, so once the file is
 * open, EnsureOpen takes no mutex.
 */
#include "MemoFile.h"

#include "platform/PathRules.h"

#include <system_error>

namespace {

// The cache holds 8 blocks of 16 KiB, 128 KiB in all.
constexpr std::size_t kMemoBlockSize = 16 * 1024;
constexpr std::size_t kMemoBlockCount = 8;
constexpr auto kLookAgainAfter = std::chrono::seconds(2);

// For a bare file name, the folder is the current one. When the stat fails, min() is returned,
// which compares equal from look to look, so only the two-second rule brings a new look.
std::filesystem::file_time_type FolderTime(const std::wstring& path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(platform::ToNativePath(folder), ec);
    return ec ? std::filesystem::file_time_type::min() : time;
}

} // namespace

MemoFile::MemoFile(std::wstring extension)
    : m_extension(std::move(extension)), m_cache(m_file, kMemoBlockSize, kMemoBlockCount) {}

std::size_t MemoFile::ExtensionDot(const std::wstring& path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    // When the only '.' of a path lies in a folder name, it falls before nameStart, and the name
    // counts as having no extension.
    const std::size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos || dot < nameStart ? std::wstring::npos : dot;
}

std::wstring MemoFile::FormMemoPath(const std::wstring& tablePath, const std::wstring& extension) {
    const std::size_t dot = ExtensionDot(tablePath);
    if (dot == std::wstring::npos) {
        return tablePath + extension;
    }
    return tablePath.substr(0, dot) + extension;
}

std::wstring MemoFile::MemoPathFor(const std::wstring& tablePath) const {
    return FormMemoPath(tablePath, m_extension);
}

void MemoFile::Attach(const std::wstring& tablePath) {
    std::lock_guard lock(m_mutex);
    // m_open is cleared before the close, so that EnsureOpen's lock-free check stops reporting an
    // open file.
    m_open.store(false);
    m_file.Close();
    m_cache.Clear();
    m_formedPath = MemoPathFor(tablePath);
    TryOpen();
}

void MemoFile::Detach() {
    std::lock_guard lock(m_mutex);
    m_open.store(false);
    m_file.Close();
    m_cache.Clear();
    m_formedPath.clear();
}

bool MemoFile::TryOpen() {
    // Both times are taken before the search, so a file that appears during it changes the folder
    // time that the next look compares against.
    m_lastLook = std::chrono::steady_clock::now();
    m_folderTimeAtLastLook = FolderTime(m_formedPath);
    const std::optional<std::wstring> found = platform::FindFileIgnoringExtensionCase(m_formedPath);
    if (!found || !m_file.Open(*found)) {
        return false;
    }
    try {
        // The length is measured once here; GetLength later returns it without touching the file.
        m_length = m_file.GetLength();
    } catch (...) {
        m_file.Close();
        return false;
    }
    m_open.store(true);
    return true;
}

bool MemoFile::EnsureOpen() {
    if (m_open.load()) {
        return true;
    }
    std::lock_guard lock(m_mutex);
    // Checked again under the lock, since another thread may have opened the file while this one
    // waited.
    if (m_open.load()) {
        return true;
    }
    if (m_formedPath.empty()) {
        return false;
    }
    // A missing memo file is looked for again when its folder changed since
    // the last look, or changed so recently that a coarse timestamp may hide
    // it, or when the last look is a while ago: one stat per memo otherwise.
    const auto folderTime = FolderTime(m_formedPath);
    const bool stale = std::chrono::steady_clock::now() - m_lastLook >= kLookAgainAfter;
    const bool recent = folderTime > std::filesystem::file_time_type::clock::now() - kLookAgainAfter;
    if (!stale && !recent && folderTime == m_folderTimeAtLastLook) {
        return false;
    }
    return TryOpen();
}

void MemoFile::Read(std::uint64_t offset, void* out, std::size_t count) {
    m_cache.Read(offset, out, count);
}
