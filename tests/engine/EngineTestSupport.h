#pragma once

#include "engine/Value.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace enginetest {

// The records of a table as python3-dbfread reads them, one line each
// (tests/crosscheck/dbf_readback.py). A failing read gives one line "ERROR ...".
std::vector<std::string> ReadBack(const std::filesystem::path& table);

// What a folder holds: file name -> contents.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// The line dbf_readback.py prints for a value longer than 4096 units.
std::string LongValueLine(const std::string& bytes);

// The bytes as lower-case hex digits, two a byte.
std::string Hex(const std::vector<std::uint8_t>& bytes);

engine::Value Text(const std::wstring& text);
engine::Value Bytes(std::vector<std::uint8_t> bytes);

} // namespace enginetest
