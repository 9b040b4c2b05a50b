#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Raised by File when the operating system refuses an operation. Carries the
// path the file was opened on and the errno value of the failing call.
class FileException : public std::runtime_error {
public:
    FileException(std::wstring path, int error, const std::string& operation);

    const std::wstring& Path() const { return m_path; }
    int Error() const { return m_error; }

private:
    std::wstring m_path;
    int m_error;
};

} // namespace platform
