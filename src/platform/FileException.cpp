/*
 * Builds the message from operation, native path and strerror text, and keeps the wide path and
 * errno.
 */
#include "FileException.h"

#include "PathRules.h"

#include <cstring>

namespace platform {

FileException::FileException(std::wstring path, int error, const std::string& operation)
    : std::runtime_error(operation + " failed on '" + ToNativePath(path) + "': " + std::strerror(error)),
      m_path(std::move(path)), m_error(error) {}

} // namespace platform
