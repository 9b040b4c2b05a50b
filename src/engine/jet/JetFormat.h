#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::jet {

// Fixed sizes and limits of the Jet 4 database format.
inline constexpr std::size_t kPageSize = 4096;
using Page = std::array<std::uint8_t, kPageSize>;

inline constexpr std::uint8_t kPageData = 0x01;
inline constexpr std::uint8_t kPageTableDefinition = 0x02;
inline constexpr std::uint8_t kPageUsageBitmap = 0x05;

// Present in every table definition and column descriptor Access writes.
inline constexpr std::uint32_t kDefinitionMark = 0x0659;

inline constexpr std::size_t kDataPageHeader = 14;  // type, 1, free space, owner, 0, row count
inline constexpr std::size_t kMaxRowSize = 4060;    // the widest row Jet stores
inline constexpr std::size_t kMaxRowsPerPage = 255; // a row pointer keeps the row index in one byte
inline constexpr std::size_t kMaxColumns = 255;
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxTextLength = 255; // characters of a Text column
inline constexpr std::size_t kMaxIndexColumns = 10;

// Long values (Memo, OLE Object) kept off the row.
inline constexpr std::size_t kLongValueHeader = 12;
inline constexpr std::size_t kMaxInlineLongValue = 64;   // inlined only when the row has room
inline constexpr std::size_t kMaxSingleLongValue = 4076; // one row on a long-value page
inline constexpr std::size_t kMaxChainChunk = 4072;      // each chained row carries a 4-byte link first
inline constexpr std::size_t kMaxLongValue = 0xFFFFFF;   // the row keeps the length in 24 bits
inline constexpr std::size_t kMaxCompressedMemoChars = 1024;

inline constexpr std::uint32_t kMaxPages = 524288; // 2 GB

// Usage maps: an inline bitmap covers 512 pages; a reference map points at
// up to 17 bitmap pages of 4092 bytes each.
inline constexpr std::size_t kUsageMapRowSize = 69;
inline constexpr std::uint32_t kInlineMapPages = 64 * 8;
inline constexpr std::uint32_t kBitmapPagePages = (kPageSize - 4) * 8;
inline constexpr std::size_t kReferenceMapEntries = 17;

// A row pointer: page number in the upper three bytes, row index in the low byte.
constexpr std::uint32_t RowPointer(std::uint32_t page, std::uint32_t row) {
    return page << 8 | (row & 0xFF);
}
constexpr std::uint32_t PointerPage(std::uint32_t pointer) {
    return pointer >> 8;
}
constexpr std::uint32_t PointerRow(std::uint32_t pointer) {
    return pointer & 0xFF;
}

} // namespace engine::jet
