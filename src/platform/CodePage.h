#pragma once

#include <string>
#include <string_view>

namespace platform {

// The process code page: the stand-in for the Windows ANSI code page through
// which field bytes, names and memo texts become text. Its default is the
// Windows ANSI code page of the user's locale language, as Windows picks it;
// the settings can change it.
//
// Bytes that the code page cannot map never vanish: an unassigned byte of a
// single-byte code page 0x80-0x9F becomes the C1 control of the same number
// (as Windows maps them), any other unmappable byte becomes U+F700 + byte, and
// FromWide turns both back into the byte. Characters that the code page
// cannot encode become '?'.
class CodePage {
public:
    // Windows ANSI code page for a POSIX locale name such as "ru_RU.UTF-8".
    static int DefaultForLocaleName(std::string_view localeName);
    // The same for the user's environment (LC_ALL, LC_CTYPE, LANG).
    static int DefaultForEnvironment();

    // Windows code page numbers: the ANSI and OEM pages (437, 850, 1252, 932,
    // ...), 65001 (UTF-8), 28591-28605 (ISO 8859), 20866 and 21866 (KOI8).
    static bool IsSupported(int codePage);
    // Returns false and keeps the current page when codePage is not supported.
    static bool SetProcessCodePage(int codePage);
    static int GetProcessCodePage();

    // Whether the page reads each of the bytes 0x00-0x7F, standing alone, as
    // the character of the same number: true for the ANSI, ISO and
    // multi-byte pages, false for EBCDIC and the like. On such a page a byte
    // below 0x40 is never part of a longer character (the multi-byte pages
    // take 0x40 and up as second bytes).
    static bool KeepsAscii(int codePage);
    static bool KeepsAscii(); // the process code page

    static std::wstring ToWide(std::string_view bytes);
    static std::wstring ToWide(std::string_view bytes, int codePage);
    // The same text written into out, whose room is kept: no allocation when
    // it already holds enough.
    static void ToWide(std::string_view bytes, int codePage, std::wstring& out);
    static std::string FromWide(std::wstring_view text);
    static std::string FromWide(std::wstring_view text, int codePage);
};

} // namespace platform
