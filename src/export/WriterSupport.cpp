#include "WriterSupport.h"

#include "engine/Database.h"
#include "engine/EngineErrors.h"
#include "platform/PathRules.h"

namespace exporting {

std::wstring Widen(const char* text) {
    return platform::FromNativePath(text);
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    if (slash == std::wstring::npos) {
        return L"";
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash); // the root keeps its separator
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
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

} // namespace exporting
