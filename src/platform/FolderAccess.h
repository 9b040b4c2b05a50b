#pragma once

#include <string>

namespace platform {

// Whether a new file can be made in the folder right now. The answer comes
// from making (and at once removing) a small empty file there, so a folder on
// a read-only mount, one the user lacks the rights for, or a system folder
// that takes no files all count as not writable, whoever runs the program.
// False for "" and for a path that names no folder.
bool CanCreateFilesIn(const std::wstring& folder);

} // namespace platform
