#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "DBF records are read as stored, little-endian");

#pragma pack(push, 1)
// The 32-byte table header exactly as stored at the start of a DBF file.
struct DbfHeader {
    std::uint8_t version;
    std::uint8_t lastUpdate[3]; // year, month, day
    std::int32_t recordCount;
    std::int16_t headerLength;
    std::int16_t recordLength;
    std::uint8_t reserved1[3];
    std::uint8_t reserved2[13];
    std::uint8_t tableFlags;
    std::uint8_t codePageMark;
    std::uint8_t reserved3[2];

    // Zeroes everything but reserved2, which keeps whatever it held.
    DbfHeader()
        : version(0), lastUpdate{}, recordCount(0), headerLength(0), recordLength(0), reserved1{},
          tableFlags(0), codePageMark(0), reserved3{} {}
};
#pragma pack(pop)

static_assert(sizeof(DbfHeader) == 32);
static_assert(offsetof(DbfHeader, recordCount) == 4 && offsetof(DbfHeader, headerLength) == 8 &&
              offsetof(DbfHeader, recordLength) == 10 && offsetof(DbfHeader, tableFlags) == 28 &&
              offsetof(DbfHeader, codePageMark) == 29);
