#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::jet {

// The column types of a Jet 4 table, by their code in the file.
enum class JetType : std::uint8_t {
    YesNo = 0x01,
    Byte = 0x02,
    Integer = 0x03, // 16-bit
    Long = 0x04,    // 32-bit
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09, // up to 255 bytes
    Text = 0x0A,   // up to 255 characters
    OleObject = 0x0B,
    Memo = 0x0C,
};

struct JetColumn {
    std::wstring name;
    JetType type = JetType::Text;
    std::size_t size = 0; // Text: characters; Binary: bytes; ignored for the other types
    // Whether Text and Memo values may be stored in the compressed form. Jet
    // keeps the texts of its own system tables plain.
    bool compressible = true;
};

// Bytes a value takes in the fixed part of a row (0 for Yes/No, which lives
// in the null mask, and for the variable-length types).
std::size_t FixedSize(JetType type);
bool IsFixed(JetType type);
bool IsLongValue(JetType type); // Memo and OLE Object
bool IsTextual(JetType type);   // Text and Memo

} // namespace engine::jet
