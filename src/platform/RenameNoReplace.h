#pragma once

#include <string>

namespace platform {

// rename(2) of a native path that never replaces the target: 0 on success,
// else the errno (EEXIST when the target exists). File systems that cannot
// do that atomically get a hard link (which also refuses an existing name)
// and an unlink of the old name.
int RenameNoReplace(const std::string& from, const std::string& to);

} // namespace platform
