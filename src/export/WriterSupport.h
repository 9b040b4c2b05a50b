#pragma once

#include <string>

struct SaveResult;

namespace engine {
class Database;
class EngineError;
} // namespace engine

// Small things the three writers share.
namespace exporting {

// An engine's message (UTF-8) as wide text.
std::wstring Widen(const char* text);

// The folder part of a path: up to, not including, its last separator; "."
// (the current folder) when it has none; "/" for a file in the root folder.
std::wstring FolderOf(const std::wstring& path);

// folder, a separator unless folder ends with one, and name.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// Closes a database whose writer is giving up; a failure to close is not
// reported (the writer reports why it gave up).
void CloseQuietly(engine::Database& database);

// Whether an engine error says that the file could not be written (no
// space, a refused write), rather than that one value or row was refused:
// no later record could be kept either.
bool IsWriteFailure(const engine::EngineError& error);

// After a writer gave up: the output files that are not there (the engine
// keeps nothing of a file it could not finish) leave the result, and when
// the main one is gone, no record was written.
void ForgetLostOutputs(SaveResult& result);

} // namespace exporting
