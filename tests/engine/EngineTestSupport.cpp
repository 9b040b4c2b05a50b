/*
 * Helpers the engine tests share: running the Python reader on a written table and splitting its
 * output into lines, snapshotting a folder's files, rebuilding the hash line that reader prints
 * for long values, hex-printing bytes, and wrapping texts and bytes as engine values.
 */
#include "EngineTestSupport.h"

#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace enginetest {

std::vector<std::string> ReadBack(const std::filesystem::path& table) {
    // The reader's stderr is merged into the pipe with 2>&1, so its error messages land among the
    // returned lines.
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" TARNWELL_CROSSCHECK_DIR
                                "/dbf_readback.py' '" +
                                table.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"ERROR cannot run python3"};
    }
    std::string output;
    std::array<char, 65536> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on '\n' with no empty last line: "a\nb" gives "a" and "b", and "a\n" gives only "a",
    // because start then equals the size; empty output gives no lines at all.
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    // A failed run keeps whatever the reader printed, with an ERROR line put in front of it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        lines.insert(lines.begin(), "ERROR the reader failed");
    }
    return lines;
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = testsupport::ReadWholeFile(entry.path());
    }
    return contents;
}

std::string LongValueLine(const std::string& bytes) {
    // This is a 64-bit FNV-1a hash over the raw bytes. It is printed as 16 zero-padded hex digits
    // after the byte count, so five bytes give "fnv:5:" followed by the digits.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char byte : bytes) {
        hash = (hash ^ byte) * 0x100000001B3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "fnv:" + std::to_string(bytes.size()) + ":" + hex;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        // The high nibble comes first, so 0x3C gives "3c".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

engine::Value Text(const std::wstring& text) {
    return engine::Value::MakeText(text);
}

engine::Value Bytes(std::vector<std::uint8_t> bytes) {
    return engine::Value::MakeBytes(std::move(bytes));
}

} // namespace enginetest
