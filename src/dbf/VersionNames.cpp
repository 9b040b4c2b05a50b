/*
 * Maps a table's version byte to its display text and, from the same byte, picks the reader class;
 * IsKnownVersion is derived from the text lookup rather than from a list of its own.
 */
#include "VersionNames.h"

namespace {

constexpr wchar_t kUnknownVersionText[] = L"Unknown File Version";

} // namespace

std::wstring GetVersionText(int version) {
    switch (version) {
    case 0x02:
        return L" FoxBASE";
    case 0x03:
        return L"FoxBASE+/Dbase III plus, no memo";
    case 0x30:
        return L"Visual FoxPro";
    case 0x31:
        return L"Visual FoxPro, auto increment enabled";
    case 0x32:
        return L"Visual FoxPro with field type Varchar or Var binary";
    case 0x43:
        return L"dBASE IV SQL table files, no memo";
    case 0x63:
        return L"dBASE IV SQL system files, no memo";
    case 0x83:
        return L"FoxBASE+/dBASE III PLUS, with memo";
    case 0x8B:
        return L"dBASE IV with memo";
    case 0xCB:
        return L"dBASE IV SQL table files, with memo";
    case 0xF5:
        return L" FoxPro 2.x (or earlier) with memo";
    case 0xE5:
        return L"HiPer-Six format with SMT memo file";
    case 0xFB:
        return L"FoxBASE";
    default:
        return kUnknownVersionText;
    }
}

// Known means the text differs from the fallback: 0x04 reaches default, gets the fallback text,
// and so reads as unknown.
bool IsKnownVersion(int version) {
    return GetVersionText(version) != kUnknownVersionText;
}

ReaderClass ChooseReaderClass(bool headerRead, unsigned char version) {
    // When the header read failed, the version byte is ignored and FoxBASE is chosen.
    if (headerRead && (version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5)) {
        return ReaderClass::FoxPro;
    }
    return ReaderClass::FoxBASE;
}
