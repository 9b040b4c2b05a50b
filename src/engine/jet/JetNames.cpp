/*
 * Checks, compares and serializes table and column names. IsValidJetName measures length in UTF-16
 * units through ToUtf16, so a character beyond the BMP counts as two of the 64. SameJetName folds
 * case through one locale that does not depend on the process locale and is shared by every call.
 * AppendStoredName writes a byte-length prefix, then the units.
 */
#include "JetNames.h"

#include "JetFormat.h"
#include "JetText.h"
#include "LittleEndian.h"

#include <locale.h>
#include <wctype.h>

namespace engine::jet {

namespace {

// Case folding that does not depend on the process locale.
locale_t FoldingLocale() {
    // Built on the first call and kept for the process; when C.UTF-8 cannot be created, the C
    // locale is used instead.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l != static_cast<locale_t>(nullptr)
                   ? l
                   : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

} // namespace

bool IsValidJetName(std::wstring_view name) {
    if (name.empty() || ToUtf16(name).size() > kMaxNameLength || name.front() == L' ') {
        return false;
    }
    for (wchar_t ch : name) {
        if (ch < 0x20 || ch == L'.' || ch == L'!' || ch == L'`' || ch == L'[' || ch == L']') {
            return false;
        }
    }
    return true;
}

bool SameJetName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const locale_t locale = FoldingLocale();
    // Equal units skip the folding, and other units are compared upper-cased, so "abc" matches
    // "ABC"; names of different length never match.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] &&
            towupper_l(static_cast<wint_t>(a[i]), locale) != towupper_l(static_cast<wint_t>(b[i]), locale)) {
            return false;
        }
    }
    return true;
}

void AppendStoredName(std::vector<std::uint8_t>& out, std::wstring_view name) {
    const std::u16string units = ToUtf16(name);
    // The prefix counts bytes, two per unit: a name of 3 units gives 6.
    AppendU16(out, static_cast<std::uint16_t>(2 * units.size()));
    for (char16_t unit : units) {
        AppendU16(out, unit);
    }
}

} // namespace engine::jet
