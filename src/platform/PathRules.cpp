/*
 * Converts between wide paths and native UTF-8 byte paths. Bytes that are not valid UTF-8 are held
 * as U+DC80..U+DCFF, so any native name survives the round trip. Also provides existence checks
 * and a lookup that ignores ASCII case in the file extension.
 */
#include "PathRules.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

wchar_t FoldAsciiCase(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

} // namespace

std::string ToNativePath(const std::wstring& path) {
    std::string out;
    out.reserve(path.size());
    for (wchar_t wc : path) {
        const auto c = static_cast<char32_t>(wc);
        // U+DC80..U+DCFF go back to bytes 0x80..0xFF. Any other surrogate, or a value above
        // U+10FFFF, cannot be encoded and becomes U+FFFD.
        if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00); // an escaped raw byte
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

// Strict decoding: a truncated sequence, an overlong form, a surrogate or a value above U+10FFFF
// fails. The failing lead byte becomes U+DC00 + b, and decoding resumes at the next byte. Bytes
// below 0x80 are never escaped, so U+DC00..U+DC7F never comes out.
std::wstring FromNativePath(const std::string& native) {
    std::wstring out;
    out.reserve(native.size());
    const auto* s = reinterpret_cast<const unsigned char*>(native.data());
    const std::size_t n = native.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
            min = 0x10000;
        } else {
            // A lone continuation byte 0x80-0xBF, or a lead byte from 0xF8 up, is invalid at once.
            extra = -1;
        }
        bool valid = extra > 0;
        if (valid) {
            for (int k = 1; k <= extra; ++k) {
                // Running past the end of the string counts as a truncated sequence.
                if (i + static_cast<std::size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                c = (c << 6) | (s[i + k] & 0x3F);
            }
        }
        // E.g. C0 80 decodes to 0, below its minimum 0x80, so it is rejected as overlong; C0 is
        // escaped, and 80 is escaped on the next pass.
        if (valid && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out += static_cast<wchar_t>(c);
            i += static_cast<std::size_t>(extra) + 1;
        } else {
            out += static_cast<wchar_t>(0xDC00 + b);
            ++i;
        }
    }
    return out;
}

// Returns the path itself if it is a regular file. Otherwise it scans the folder for a name whose
// stem matches exactly and whose extension matches with ASCII case folded, so "data/Table.DBF"
// finds "Table.dbf" but not "table.dbf".
std::optional<std::wstring> FindFileIgnoringExtensionCase(const std::wstring& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact(ToNativePath(path));
    if (fs::is_regular_file(exact, ec)) {
        return path;
    }
    const std::size_t slash = path.rfind(kPathSeparator);
    const std::size_t dot = path.rfind(L'.');
    // A path whose last component has no dot has no extension to fold, so nothing else is tried.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) {
        return std::nullopt;
    }
    // Keeps the trailing separator of the folder, or uses "." when the path has none.
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
    // When there is no separator, slash + 1 wraps to 0, so the stem starts at the beginning of the
    // path.
    const std::wstring stem = path.substr(slash == std::wstring::npos ? 0 : slash + 1, dot - (slash + 1));
    const std::wstring extension = path.substr(dot + 1);
    const std::wstring wantedName = stem + L"." + extension;

    std::optional<std::wstring> found;
    // An iteration error ends the scan, keeping whatever match was already found.
    for (fs::directory_iterator it(ToNativePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::wstring name = FromNativePath(it->path().filename().string());
        // The length and the stem with its dot must match exactly; only the extension is compared
        // with ASCII case folded.
        if (name.size() != wantedName.size() || name.compare(0, stem.size() + 1, stem + L".") != 0) {
            continue;
        }
        bool same = true;
        for (std::size_t k = stem.size() + 1; k < name.size(); ++k) {
            if (FoldAsciiCase(name[k]) != FoldAsciiCase(wantedName[k])) {
                same = false;
                break;
            }
        }
        std::error_code typeError;
        // An error while reading the entry's type counts as no match.
        if (same && it->is_regular_file(typeError)) {
            // Several spellings may exist; take the first in name order so the
            // choice does not depend on the directory's internal order.
            const std::wstring candidate =
                (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + name;
            if (!found || candidate < *found) {
                found = candidate;
            }
        }
    }
    return found;
}

bool PathExists(const std::wstring& path) {
    // An empty path is refused before any filesystem call.
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(ToNativePath(path)), ec);
}

bool IsDirectory(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(ToNativePath(path)), ec);
}

} // namespace platform
