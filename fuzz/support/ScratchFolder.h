#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzzsupport {

// The readers read files, so a fuzz target writes each input into a folder of
// its own: under /dev/shm when the machine has it (no disk traffic), else the
// temporary folder. One folder per process, removed when the process ends.
class ScratchFolder {
public:
    static ScratchFolder& Instance();

    // Replaces the file's content by the bytes and returns its path as the
    // program's wide text.
    std::wstring Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    std::wstring Path(const std::string& name) const;

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    ScratchFolder();
    ~ScratchFolder();

    std::filesystem::path m_path;
};

} // namespace fuzzsupport
