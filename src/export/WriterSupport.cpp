/*
 * Holds the path, message and error helpers that the writers share. FolderOf and JoinPath split
 * and join paths on the platform separator. IsWriteFailure sorts engine errors into those that
 * stop a whole save and those that refuse only one row. ForgetLostOutputs corrects a result after
 * a failure, going by which files are still on disk.
 */
#include "WriterSupport.h"

#include "dbf/SaveResult.h"

#include "engine/Database.h"
#include "engine/EngineErrors.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <filesystem>

namespace exporting {

std::wstring Widen(const char* text) {
    return platform::FromNativePath(text);
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    if (slash == std::wstring::npos) {
        return L"."; // a name alone lies in the current folder
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash); // the root keeps its separator
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    // An empty folder gives the bare name, and a folder that already ends in the separator gets no
    // second one.
    if (folder.empty() || folder.back() == platform::kPathSeparator) {
        return folder + name;
    }
    return folder + platform::kPathSeparator + name;
}

void CloseQuietly(engine::Database& database) {
    try {
        database.Close();
    } catch (const engine::EngineError&) {
        // The writer is ending with its own reason already.
    }
}

bool IsWriteFailure(const engine::EngineError& error) {
    // DAO errors count only for disk full or disk I/O, COM errors only for a general failure or a
    // denied access; any other kind of error never counts.
    if (const auto* dao = dynamic_cast<const engine::DaoError*>(&error)) {
        return dao->Code() == engine::dao::kDiskFull || dao->Code() == engine::dao::kDiskIoError;
    }
    if (const auto* com = dynamic_cast<const engine::ComError*>(&error)) {
        return com->Result() == engine::hresult::kFail || com->Result() == engine::hresult::kAccessDenied;
    }
    return false;
}

void ForgetLostOutputs(SaveResult& result) {
    const auto gone = [](const std::wstring& path) {
        std::error_code error;
        // exists reports false when it cannot check, so a path that cannot be checked is also
        // counted as gone.
        return !std::filesystem::exists(platform::ToNativePath(path), error);
    };
    // Only the first path, the main output, decides whether recordsWritten drops to 0.
    if (!result.outputPaths.empty() && gone(result.outputPaths.front())) {
        result.recordsWritten = 0;
    }
    std::erase_if(result.outputPaths, gone);
}

} // namespace exporting
