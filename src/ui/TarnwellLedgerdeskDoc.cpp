/*
 * Keeps the document's path name. New clears it and open records it. Save creates an empty file
 * under a temporary name and renames it over the target, recording the path only after the rename
 * succeeds.
 */
#include "TarnwellLedgerdeskDoc.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

bool CTarnwellLedgerdeskDoc::OnNewDocument() {
    m_strPathName.clear();
    return true;
}

bool CTarnwellLedgerdeskDoc::OnOpenDocument(const std::wstring& path) {
    m_strPathName = path;
    return true;
}

bool CTarnwellLedgerdeskDoc::OnSaveDocument(const std::wstring& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temporary = target;
    // For example, "out.mdb" with process id 4321 gets the temporary name "out.mdb.saving-4321".
    temporary += ".saving-" + std::to_string(getpid());
    // "x": a file that happens to carry the temporary name is never touched.
    std::FILE* out = std::fopen(temporary.c_str(), "wbx");
    if (out == nullptr || std::fclose(out) != 0) {
        return false;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    m_strPathName = path;
    return true;
}
