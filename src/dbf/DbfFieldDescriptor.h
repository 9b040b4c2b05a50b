#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#pragma pack(push, 1)
// One 32-byte field descriptor exactly as stored after the table header.
struct DbfFieldDescriptor {
    char name[11]; // 8-bit text padded with zero bytes; all 11 bytes when none is zero
    char type;     // field type letter
    std::uint32_t displacement;
    std::uint8_t length;
    std::uint8_t decimalCount;
    std::uint8_t fieldFlags;
    std::uint32_t autoIncrementNext;
    std::uint8_t autoIncrementStep;
    std::uint8_t reserved[8];

    DbfFieldDescriptor() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    // The bytes the field takes in a record: `length`, and for a Character
    // field 256 x `decimalCount` more (the high byte of a long length; the
    // structure reading clears it where the table does not keep long
    // lengths, see LongCharacterFields.h).
    int FieldLength() const { return type == 'C' ? length + 256 * decimalCount : length; }

    // The name bytes before the first zero byte (at most 11).
    std::string NameBytes() const;
    // The name as text, through the process code page; "" when the first
    // name byte is zero.
    std::wstring NameText() const;
    // Replaces the 11 name bytes by the text in the process code page,
    // padded with zero bytes (cut at 11 bytes).
    void SetNameText(const std::wstring& text);
};
#pragma pack(pop)

static_assert(sizeof(DbfFieldDescriptor) == 32);
static_assert(offsetof(DbfFieldDescriptor, type) == 11 && offsetof(DbfFieldDescriptor, displacement) == 12 &&
              offsetof(DbfFieldDescriptor, length) == 16 &&
              offsetof(DbfFieldDescriptor, decimalCount) == 17 &&
              offsetof(DbfFieldDescriptor, autoIncrementNext) == 19 &&
              offsetof(DbfFieldDescriptor, autoIncrementStep) == 23 &&
              offsetof(DbfFieldDescriptor, reserved) == 24);
