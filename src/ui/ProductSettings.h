#pragma once

#include <wx/string.h>

// The settings that name the product's addresses and its notice line. They
// live in the program's settings (wxConfig) and fall back to neutral values:
// the web page is the program's own page that lies beside the executable.
class CProductSettings {
public:
    static wxString GetWebPage();
    static wxString GetSupportMail();
    static wxString GetSalesMail();
    static wxString GetNoticeLine();
};

// The name under which the program keeps its settings.
inline constexpr const wchar_t* kSettingsKey = L"TarnwellDBFDemov3.0";
// The program's page, shipped beside the executable.
inline constexpr const wchar_t* kProgramPageFile = L"tarnwell-dbf-repair.html";
