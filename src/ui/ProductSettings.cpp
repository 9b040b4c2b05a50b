/*
 * Each getter reads one key from the global wxConfig and returns a built-in default when the key
 * is absent or no config object exists.
 */
#include "ProductSettings.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {

wxString Setting(const wchar_t* key, const wxString& fallback) {
    wxConfigBase* settings = wxConfigBase::Get();
    return settings != nullptr ? settings->Read(key, fallback) : fallback;
}

} // namespace

wxString CProductSettings::GetWebPage() {
    // The default page is the file URL of kProgramPageFile in the folder that holds the
    // executable, made by swapping the executable's file name for that one.
    wxFileName page(wxStandardPaths::Get().GetExecutablePath());
    page.SetFullName(kProgramPageFile);
    return Setting(L"WebPage", wxFileName::FileNameToURL(page));
}

wxString CProductSettings::GetSupportMail() {
    return Setting(L"SupportMail", L"support@example.org");
}

wxString CProductSettings::GetSalesMail() {
    return Setting(L"SalesMail", L"sales@example.org");
}

wxString CProductSettings::GetNoticeLine() {
    return Setting(L"NoticeLine", L"Free software. Your damaged tables are only read, never changed.");
}
