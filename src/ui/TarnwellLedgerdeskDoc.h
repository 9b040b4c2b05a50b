#pragma once

#include <string>

// The document behind the main window. It holds no data: opening a file as
// the document reads nothing from it, and saving writes an empty file.
class CTarnwellLedgerdeskDoc {
public:
    bool OnNewDocument();
    bool OnOpenDocument(const std::wstring& path);
    // Writes the (empty) document to path, whole or not at all.
    bool OnSaveDocument(const std::wstring& path);

    const std::wstring& GetPathName() const { return m_strPathName; }

private:
    std::wstring m_strPathName;
};
