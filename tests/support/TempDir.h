#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    // A folder under base instead of the system's temporary folder.
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The full path of a name inside the folder, as the program's wide text.
    std::wstring File(std::string_view name) const;
    // Writes bytes to a file inside the folder and returns its wide path.
    std::wstring Write(std::string_view name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

std::string ReadWholeFile(const std::filesystem::path& path);

// The folder that holds the fixture tables (tests/fixtures).
std::filesystem::path FixturesDir();

} // namespace testsupport
