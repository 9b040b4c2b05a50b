/*
 * Creates a uniquely named scratch folder with mkdtemp, writes and reads files in it, and removes
 * it with everything inside when the object is destroyed.
 */
#include "TempDir.h"

#include "platform/PathRules.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
    std::string pattern = (base / "tarnwell-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a mutable string
    // that then becomes the path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::wstring TempDir::File(std::string_view name) const {
    return platform::FromNativePath((m_path / std::string(name)).string());
}

std::wstring TempDir::Write(std::string_view name, const std::string& bytes) const {
    const std::filesystem::path path = m_path / std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return platform::FromNativePath(path.string());
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::filesystem::path FixturesDir() {
    // The fixtures folder comes from a compile-time macro.
    return std::filesystem::path(TARNWELL_FIXTURES_DIR);
}

} // namespace testsupport
