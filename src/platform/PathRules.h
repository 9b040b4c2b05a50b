#pragma once

#include <optional>
#include <string>

namespace platform {

// The folder separator of the host. Every rule that the Windows original
// states for the backslash applies to this character.
inline constexpr wchar_t kPathSeparator = L'/';

// File names on Linux are bytes; the program keeps paths as wide text. Paths
// are encoded as UTF-8, and bytes that are not valid UTF-8 travel as the
// code points U+DC80..U+DCFF, so every name found on disk converts back to
// the same bytes.
std::string ToNativePath(const std::wstring& path);
std::wstring FromNativePath(const std::string& native);

// Tables copied from Windows keep the letter case they had there, so a file
// that the program forms by name (the memo file beside a table) may exist as
// orders.fpt or Orders.Fpt. Returns the path itself when it exists, else a
// file in the same folder whose name differs only in the case of the
// extension (the part after the last '.'), else nothing.
std::optional<std::wstring> FindFileIgnoringExtensionCase(const std::wstring& path);

// Whether anything (file or folder) exists at the path; false for "".
bool PathExists(const std::wstring& path);
// Whether the path names a folder (a link to a folder counts).
bool IsDirectory(const std::wstring& path);

} // namespace platform
