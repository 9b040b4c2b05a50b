/*
 * Works out, for a healthy table, the byte range each memo occupies in its memo file, so
 * robustness tests can tell which memos a damaged byte falls in. Of walks each record's M fields,
 * turns each pointer into a block number, and finds where that memo ends from the block's own
 * header or its end marks. Holding and EndsBefore then answer questions against the stored
 * extents. Byte reads as zero past the end of the data, so Be32 and Le32 never read beyond a short
 * file.
 */
#include "MemoLayout.h"

#include <cctype>
#include <string>

namespace testsupport {

namespace {

std::uint32_t Byte(const std::string& bytes, std::size_t offset) {
    return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0u;
}

std::uint32_t Be32(const std::string& bytes, std::size_t offset) {
    return Byte(bytes, offset) << 24 | Byte(bytes, offset + 1) << 16 | Byte(bytes, offset + 2) << 8 |
           Byte(bytes, offset + 3);
}

std::uint32_t Le32(const std::string& bytes, std::size_t offset) {
    return Byte(bytes, offset) | Byte(bytes, offset + 1) << 8 | Byte(bytes, offset + 2) << 16 |
           Byte(bytes, offset + 3) << 24;
}

// A memo pointer: four bytes little-endian, or decimal digits in a longer field.
std::size_t BlockNumber(const std::string& field) {
    // Four bytes are read as binary; any other width is read as text with blanks and other
    // non-digits skipped, so "      12" gives block 12.
    if (field.size() == 4) {
        return Le32(field, 0);
    }
    std::size_t block = 0;
    for (char c : field) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            block = block * 10 + static_cast<std::size_t>(c - '0');
        }
    }
    return block;
}

} // namespace

MemoLayout MemoLayout::Of(const TableFiles& files, const TableLayout& layout) {
    MemoLayout memo;
    const std::string& m = files.memo;
    // The kind is judged by the memo file's name: last letter t and third from last f, in any
    // case, as in .FPT; any other name, .DBT included, counts as DBT.
    memo.fpt = files.memoName.size() >= 4 &&
               std::tolower(static_cast<unsigned char>(files.memoName.back())) == 't' &&
               std::tolower(static_cast<unsigned char>(files.memoName[files.memoName.size() - 3])) == 'f';
    // FPT files store their block size big-endian at bytes 6 and 7 (0x00, 0x40 gives 64); DBT
    // blocks are taken as 512 bytes.
    memo.blockSize = memo.fpt ? (Byte(m, 6) << 8 | Byte(m, 7)) : 512;
    for (int record = 0; record < layout.recordCount; ++record) {
        for (std::size_t f = 0; f < layout.fields.size(); ++f) {
            const TableLayout::Field& field = layout.fields[f];
            if (field.type != 'M') {
                continue;
            }
            const std::size_t block =
                BlockNumber(files.table.substr(layout.RecordStart(record) + field.offset, field.length));
            if (block == 0 || block * memo.blockSize >= m.size()) {
                continue;
            }
            const std::size_t start = block * memo.blockSize;
            std::size_t end = m.size();
            if (memo.fpt) {
                // FPT blocks begin with an 8-byte header whose bytes 4 to 7 give the text length
                // big-endian, so block 3 of 64-byte blocks with length 10 spans 192 to 210.
                end = start + 8 + Be32(m, start + 4);
            } else if (Byte(m, start) == 0xFF && Byte(m, start + 1) == 0xFF) {
                end = start + Le32(m, start + 4);
            } else if (const std::size_t mark = m.find("\x1A\x1A", start); mark != std::string::npos) {
                end = mark + 2;
            }
            memo.memos.push_back({record, static_cast<int>(f), start, end});
        }
    }
    return memo;
}

std::vector<const MemoExtent*> MemoLayout::Holding(std::size_t offset) const {
    std::vector<const MemoExtent*> found;
    for (const MemoExtent& extent : memos) {
        if (offset >= extent.blockStart && offset < extent.end) {
            found.push_back(&extent);
        }
    }
    return found;
}

bool MemoLayout::EndsBefore(int record, int field, std::size_t offset) const {
    for (const MemoExtent& extent : memos) {
        if (extent.record == record && extent.field == field) {
            // Only the first extent stored for the pair is checked.
            return extent.end <= offset;
        }
    }
    return true; // no memo: an empty text, whatever the memo file holds
}

} // namespace testsupport
