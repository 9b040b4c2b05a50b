#pragma once

#include <string>

namespace engine {
class Database;
}

// Small things the three writers share.
namespace exporting {

// An engine's message (UTF-8) as wide text.
std::wstring Widen(const char* text);

// The folder part of a path: up to, not including, its last separator; ""
// when it has none; "/" for a file in the root folder.
std::wstring FolderOf(const std::wstring& path);

// folder, a separator unless folder ends with one, and name.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// Closes a database whose writer is giving up; a failure to close is not
// reported (the writer reports why it gave up).
void CloseQuietly(engine::Database& database);

} // namespace exporting
